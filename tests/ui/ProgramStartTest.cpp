/*
 * Drives CatalogProgram through start-up against a throwaway profile. cleanProfile points the data
 * and home folders into a TempDir, ScriptedPrompts and RecordingShell record the prompts and the
 * documents or programs the program asks for, and polling timers catch any modal window that
 * appears. The tests check the splash messages and their order, the first-run settings dialog, the
 * working folder start-up creates, the main window and its F1 help, and what happens when the
 * working folder already holds a newer copy. One test works the splash form's message line on its
 * own.
 */
#include "TestPaths.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "ui/CatalogProgram.h"
#include "ui/ConfigForm.h"
#include "ui/PriceTableModel.h"
#include "ui/SplashForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The environment starts empty, so only these two variables reach start-up and every folder it
// creates lands inside root; the second value is a program path under bin/, which is where the F1
// check expects the help file.
StartupEnvironment cleanProfile(const TempDir &root)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.file(QStringLiteral("share")));
    env.insert(QStringLiteral("HOME"), root.file(QStringLiteral("home")));
    return {env, root.file(QStringLiteral("bin/ferrow-catalog"))};
}

} // namespace

TEST(ProgramStart, CleanProfileComesUpWithSplashMessagesInOrderAndEndsOnClose)
{
    TempDir root;
    EmptyCatalogLoader loader;
    ScriptedPrompts prompts;
    RecordingShell shell;
    CatalogProgram program(cleanProfile(root), loader, &prompts, &shell);
    QStringList lines;
    // The connection's context is the splash, so the lambda goes away with it; the list records
    // every message in order, the first being the empty string start-up begins with.
    QObject::connect(&program.splash(), &TAppSplashForm::messageChanged, &program.splash(),
                     [&](const QString &line) {
                         // Each line is on the splash while start-up runs.
                         EXPECT_TRUE(program.splash().isVisible());
                         lines << line;
                     });

    // A first run opens the settings dialog once, on the first showing of the main window.
    QStringList dialogs;
    // Polls every 10 ms, records the title of whatever modal window is active and closes it; it is
    // started before start() so a dialog raised while start() or the wait below runs the event
    // loop is caught instead of blocking the test.
    QTimer firstRun;
    firstRun.setInterval(10);
    QObject::connect(&firstRun, &QTimer::timeout, &firstRun, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            dialogs << modal->windowTitle();
            modal->close();
        }
    });
    firstRun.start();
    ASSERT_TRUE(program.start());
    // qWaitFor keeps processing events, by default for up to five seconds, until the timer has
    // closed a dialog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.isEmpty(); }));
    firstRun.stop();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Настройки")});
    // The dialog was closed rather than confirmed, yet the first-run flag is still cleared.
    EXPECT_FALSE(program.settings().FirstRun);

    const QString work = root.file(QStringLiteral("share/FerrowCatalog/"));
    EXPECT_TRUE(QFileInfo(root.file(QStringLiteral("share"))).isDir());
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_TRUE(QFileInfo(work + QStringLiteral("TempPicture")).isDir());
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("FerrowConfig.ini")));
    EXPECT_EQ(lines, QStringList({QString(), QStringLiteral("Инициализация настроек..."),
                                  QStringLiteral("Инициализация данных..."),
                                  QStringLiteral("Инициализация дерева групп/подгрупп..."),
                                  QStringLiteral("ЗАПУСК...")}));
    EXPECT_FALSE(program.splash().isVisible());
    EXPECT_EQ(program.splash().objectName(), QStringLiteral("AppSplashForm"));
    EXPECT_EQ(program.splash().size(), QSize(401, 416));
    EXPECT_TRUE(program.splash().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(program.splash().windowFlags() & Qt::WindowStaysOnTopHint);

    TAppMainForm *main = program.mainForm();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ТД \"Ferrow\" Электронный каталог"));
    EXPECT_EQ(main->height(), 760);
    EXPECT_TRUE(prompts.shown.empty());

    // F1 opens the help file beside the program (the working folder has none).
    // The offscreen platform leaves the closed dialog active; a window manager would not.
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_F1);
    // The help file is looked for next to the program path given in cleanProfile, not in the
    // working folder under share.
    EXPECT_EQ(shell.openedDocuments,
              QStringList({root.file(QStringLiteral("bin/FerrowCatalog.chm"))}));

    // Queued with zero delay, the close runs only once exec() has entered the event loop; closing
    // the last window ends that loop with code 0.
    QTimer::singleShot(0, main, [main] { main->close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(main->helpFile().isEmpty());
}

TEST(ProgramStart, NewerCopyInTheWorkingFolderEndsAtOnce)
{
    TempDir root;
    // Here the newer copy is a shell script; start() returns false after handing exactly one
    // program to the shell, and neither window is left shown, though mainForm() still returns an
    // object.
    root.write(QStringLiteral("share/FerrowCatalog/Tavrin.exe"), "#!/bin/sh\n");
    EmptyCatalogLoader loader;
    ScriptedPrompts prompts;
    RecordingShell shell;
    CatalogProgram program(cleanProfile(root), loader, &prompts, &shell);
    EXPECT_FALSE(program.start());
    EXPECT_EQ(shell.startedPrograms.size(), 1);
    EXPECT_FALSE(program.splash().isVisible());
    EXPECT_FALSE(program.mainForm()->isVisible());
}

TEST(SplashForm, LineIsReplacedAppendedAndCleared)
{
    TAppSplashForm splash;
    auto *memo = splash.findChild<QLineEdit *>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    splash.clearStartupMessages();
    splash.setStartupMessage(QStringLiteral("Загрузка данных в память..."));
    EXPECT_EQ(memo->text(), QStringLiteral("Загрузка данных в память..."));
    splash.appendStartupMessage(QStringLiteral("OK"));
    EXPECT_EQ(memo->text(), QStringLiteral("Загрузка данных в память...OK"));
    splash.setStartupMessage(QStringLiteral("ЗАПУСК..."));
    EXPECT_EQ(splash.message(), QStringLiteral("ЗАПУСК..."));
    // For a person to look at: the picture and the line as they are shown.
    splash.grab().save(QStringLiteral(FERROW_ARTIFACTS_DIR "/splash.png"));
    splash.clearStartupMessages();
    EXPECT_TRUE(memo->text().isEmpty());
}

TEST(ProgramStart, WithoutExportsTheSettingsOpenAndTheFolderGivenThereIsImported)
{
    TempDir root;
    const QString exports = root.file(QStringLiteral("exports/"));
    for (const QString &name :
         {QStringLiteral("ExportPrice.csv"), QStringLiteral("ExportClass.csv")}) {
        QFile source(QStringLiteral(FERROW_FIXTURES_DIR "/ui/") + name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        root.write(QStringLiteral("exports/") + name, source.readAll());
    }
    ScriptedPrompts prompts;
    RecordingShell shell;
    // Unlike the other start-up tests no loader is passed, and the six price rows checked at the
    // end come from the two fixture files copied into exports/.
    CatalogProgram program(cleanProfile(root), &prompts, &shell);
    int settingsShown = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        // Other modal windows give a null cast and are left alone; only the settings form is
        // answered.
        auto *settings = qobject_cast<TAppConfigForm *>(QApplication::activeModalWidget());
        if (!settings)
            return;
        ++settingsShown;
        auto *path = settings->findChild<QLineEdit *>(QStringLiteral("ePathBase"));
        EXPECT_TRUE(path->isVisible()); // the page with the folders comes first
        path->setText(exports);
        // The click must end the dialog: if it stayed open, the next tick 10 ms later would count
        // it again and settingsShown would pass 1.
        settings->findChild<QPushButton *>(QStringLiteral("SpeedButton2"))->click();
    });
    answer.start();
    ASSERT_TRUE(program.start());
    QTest::qWait(50);
    answer.stop();

    EXPECT_EQ(settingsShown, 1); // and not once more as the first run's dialog
    const QStringList errors = prompts.texts(QStringLiteral("error"));
    // Start-up reports the missing import files first and the missing work tables second, and one
    // information message is also shown.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Файл(ы) импорта не были найдены")));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Файл(ы) рабочих таблиц не были найдены")));
    EXPECT_EQ(prompts.texts(QStringLiteral("info")).size(), 1);
    EXPECT_EQ(program.settings().PathBase, exports);
    ASSERT_NE(program.mainForm(), nullptr);
    EXPECT_TRUE(program.mainForm()->isVisible());
    EXPECT_EQ(program.mainForm()->controls().priceModel->rowCount(), 6);
}

TEST(ProgramStart, ANewerCopyThatIsNoProgramOfThisSystemIsNamedAndTheCatalogStarts)
{
    TempDir root;
    // A program of another system, even one marked as executable, and settings of an earlier
    // run so that no first-run dialog comes.
    const QString newer =
        root.write(QStringLiteral("share/FerrowCatalog/Tavrin.exe"),
                   QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8) + QByteArray(512, '\0'));
    // Making it executable for its owner shows the copy is refused for what it is, not for lacking
    // the execute permission.
    QFile(newer).setPermissions(QFile(newer).permissions() | QFileDevice::ExeOwner);
    root.write(QStringLiteral("share/FerrowCatalog/FerrowConfig.ini"), "[COMMON]\r\n");
    EmptyCatalogLoader loader;
    ScriptedPrompts prompts;
    CatalogProgram program(cleanProfile(root), loader, &prompts); // the system's own shell
    ASSERT_TRUE(program.start());
    const QStringList errors = prompts.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    // The single error must name the refused file's full path; start-up then goes on to show the
    // main window and leaves the file in place.
    EXPECT_TRUE(errors[0].contains(newer)) << errors[0].toStdString();
    EXPECT_TRUE(program.mainForm()->isVisible());
    EXPECT_TRUE(QFile::exists(newer));
}
