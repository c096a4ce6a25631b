#include "app/StartupSequence.h"

#include "app/IniFile.h"
#include "app/SettingsFile.h"
#include "app/StartupData.h"
#include "app/WorkingPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

StartupEnvironment StartupEnvironment::current()
{
    return {QProcessEnvironment::systemEnvironment(), QCoreApplication::applicationFilePath()};
}

StartupSequence::StartupSequence(CatalogSettings &settings, StartupMessages &messages,
                                 UserPrompts &prompts, DesktopShell &shell, CatalogLoader &loader)
    : m_settings(settings), m_messages(messages), m_prompts(prompts), m_shell(shell),
      m_loader(loader)
{
}

StartupSequence::Outcome StartupSequence::run(const StartupEnvironment &where,
                                              const QString &baseCaption)
{
    const QString programFolder = ProgramFolderOf(where.programPath);
    m_messages.clearStartupMessages();
    m_messages.setStartupMessage(QStringLiteral("Инициализация настроек..."));
    PrepareWorkingFolder(m_settings, where.env);
    // Before anything in the folder is read or written: two copies importing at once would
    // rename their files over each other's.
    if (!lockWorkingFolder())
        return Outcome::AlreadyOpen;
    TidyWorkingFolder(m_settings);
    try {
        ReadSettings(m_settings, m_settings.WorkFolder, m_settings.ConfigFileName, programFolder);
    } catch (const IniFileError &e) {
        // The defaults are in place; the settings dialog of this first run tries again.
        m_prompts.error(QString::fromStdString(e.what()));
    }

    const QString ownHelp = m_settings.WorkFolder + QStringLiteral("FerrowCatalog.chm");
    m_helpFile =
        QFileInfo::exists(ownHelp) ? ownHelp : programFolder + QStringLiteral("FerrowCatalog.chm");

    if (handOffToNewerCopy(where.programPath))
        return Outcome::HandedOff;
    // The lock was let go for a newer copy that did not start; another copy may have taken it.
    if (!m_folderLock && !lockWorkingFolder())
        return Outcome::AlreadyOpen;

    m_messages.setStartupMessage(QStringLiteral("Инициализация данных..."));
    // An import that is refused leaves the working price table as it was: the caption must then
    // not name the refused export's date.
    bool importRefused = false;
    if (!InitData(m_settings, m_loader, &importRefused)) {
        // The user may point the settings at the exports (a first start without them beside
        // the program); those are tried once more before the program gives up.
        if (!offerOtherExportFolder || !offerOtherExportFolder() ||
            !InitData(m_settings, m_loader, &importRefused))
            return Outcome::MustEnd;
    }
    m_caption = importRefused ? baseCaption.trimmed() : CatalogCaption(baseCaption, m_settings);

    m_messages.setStartupMessage(QStringLiteral("Инициализация дерева групп/подгрупп..."));
    m_loader.buildGroupTree();
    m_messages.setStartupMessage(QStringLiteral("ЗАПУСК..."));
    return Outcome::Ready;
}

bool StartupSequence::lockWorkingFolder()
{
    m_folderLock = std::make_unique<WorkingFolderLock>(m_settings.WorkFolder);
    if (m_folderLock->isHeld())
        return true;
    m_folderLock.reset();
    m_prompts.info(QStringLiteral("Электронный каталог уже открыт. Перейдите в его окно: "
                                  "вторая копия программы закрывается, ничего не изменив."));
    return false;
}

bool StartupSequence::handOffToNewerCopy(const QString &programPath)
{
    const QString newer = m_settings.WorkFolder + newerCopyName();
    if (!QFileInfo(newer).isFile())
        return false;
    if (programPath.trimmed().toUpper() == newer.trimmed().toUpper())
        return false; // we are that copy
    // The system names the running program by its real path; a working folder reached through
    // a link must not make the copy start itself over and over.
    const QString self = QFileInfo(programPath.trimmed()).canonicalFilePath();
    if (!self.isEmpty() && self == QFileInfo(newer).canonicalFilePath())
        return false;
    // The newer copy takes the folder's lock as it starts, before this copy has ended.
    m_folderLock.reset();
    if (m_shell.startProgram(newer))
        return true;
    // A copy that cannot start would end every start: say what the file is and carry on with
    // this version; the file stays where it is.
    m_prompts.error(
        QStringLiteral("В рабочем каталоге программы лежит файл \"%1\" - новая версия "
                       "программы, оставленная обновлением. Запустить её не удалось: это не "
                       "программа для этой системы или файл повреждён.\n\n"
                       "После нажатия OK программа продолжит работу в текущей версии. Чтобы "
                       "это сообщение больше не появлялось, удалите этот файл.")
            .arg(QDir::toNativeSeparators(newer)));
    return false;
}
