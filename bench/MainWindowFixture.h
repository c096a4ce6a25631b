#pragma once

#include "BenchSupport.h"
#include "CatalogGenerator.h"
#include "SilentPrompts.h"

#include "app/CatalogDataLoader.h"
#include "app/StartupSequence.h"
#include "common/CatalogSettings.h"
#include "common/DesktopShell.h"
#include "common/StartupMessages.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// The main window as a first start leaves it, offscreen: a generated catalog in the program
// folder, imported and loaded, the tree built, the window shown at 1920 x 1080. Header only: the
// window benchmarks link the widgets, the other benchmarks do not.
class MainWindowFixture {
public:
    explicit MainWindowFixture(const CatalogGeneratorOptions &catalog = {})
    {
        m_root = BenchSupport::folderOf(m_dir);
        m_programFolder = m_root + QStringLiteral("program/");
        QDir().mkpath(m_programFolder);
        writeCatalog(m_programFolder, catalog);
        const QString work = m_root + QStringLiteral("Application Data/FerrowCatalog/");
        QDir().mkpath(work);
        QFile ini(work + QStringLiteral("FerrowConfig.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write((QStringLiteral("[COMMON]\r\nPathBase=") + m_programFolder +
                       QStringLiteral("\r\nIsInputKolByWindow=1\r\n"))
                          .toUtf8());
        ini.close();
        StartupEnvironment where;
        where.env.insert(QStringLiteral("USERPROFILE"), m_root);
        where.programPath = m_programFolder + QStringLiteral("ferrow-catalog");
        m_loader.setServices(m_settings, m_messages, m_prompts);
        m_form = std::make_unique<TAppMainForm>(
            TAppMainForm::Services{m_settings, m_messages, m_prompts, m_shell, m_loader,
                                   m_loader.database(), &m_loader.groupTree()},
            where);
        m_form->resize(1920, 1080);
        m_form->show();
        QApplication::processEvents();
    }

    TAppMainForm &form() { return *m_form; }
    CatalogSettings &settings() { return m_settings; }
    CatalogDataLoader &loader() { return m_loader; }
    // A temporary folder of the fixture's own, with a trailing separator.
    const QString &root() const { return m_root; }

private:
    class NoShell : public DesktopShell {
    public:
        bool openDocument(const QString &) override { return true; }
        bool openUrl(const QString &) override { return true; }
        bool startProgram(const QString &) override { return true; }
    };

    QTemporaryDir m_dir;
    QString m_root;
    QString m_programFolder;
    CatalogSettings m_settings;
    NoStartupMessages m_messages;
    SilentPrompts m_prompts;
    NoShell m_shell;
    CatalogDataLoader m_loader;
    std::unique_ptr<TAppMainForm> m_form;
};
