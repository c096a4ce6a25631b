/*
 * Implements the three child roles the start-up tests launch: a whole start-up under a given home,
 * a holder of the working-folder lock, and an import that ends the process part-way. Each role
 * reports to the parent only through lines on standard output, which the tests compare exactly.
 * Every prompt is printed with its kind as a prefix and answered "no", and every desktop-shell
 * call reports failure. The crash is made with std::_Exit from the step observer, so nothing after
 * the chosen step runs.
 */
#include "StartupChild.h"

#include "app/CatalogDataLoader.h"
#include "app/StartupSequence.h"
#include "app/WorkingFolderLock.h"
#include "common/DesktopShell.h"
#include "common/StartupMessages.h"
#include "common/UserPrompts.h"
#include "data/CatalogTables.h"
#include "data/PriceImport.h"
#include "data/WorkingFile.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void say(const QString &text)
{
    // The flush after every line lets the parent read it at once: holdLock prints "held" and then
    // sleeps until killed, and importAndStop leaves through std::_Exit, which does not flush stdio
    // buffers.
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// Every box the user would see, on standard output; every question answered "no".
class PrintedPrompts : public UserPrompts {
public:
    bool confirm(const QString &text) override
    {
        // The "confirm: ", "info: " and other prefixes let the tests tell the kind of box apart,
        // e.g. a line starting with "info: " before "already open".
        say(QStringLiteral("confirm: ") + text);
        return false;
    }
    void info(const QString &text) override { say(QStringLiteral("info: ") + text); }
    void error(const QString &text) override { say(QStringLiteral("error: ") + text); }
    void message(const QString &text) override { say(QStringLiteral("message: ") + text); }
    QString askSaveFileName(const QString &, const QString &, const QString &,
                            const QString &) override
    {
        return {};
    }
};

// Each call returns false, so the start-up can never open a document, a link or a program outside
// the test.
class NoShell : public DesktopShell {
public:
    bool openDocument(const QString &) override { return false; }
    bool openUrl(const QString &) override { return false; }
    bool startProgram(const QString &) override { return false; }
};

} // namespace

namespace StartupChild {

int start(const char *profile, const char *programFolder)
{
    // HOME is set to the profile, so the working folder is made under that profile; the program
    // path points into the folder where the exports lie.
    StartupEnvironment where;
    where.env.insert(QStringLiteral("HOME"), QString::fromLocal8Bit(profile));
    where.programPath = QString::fromLocal8Bit(programFolder) + QStringLiteral("/ferrow-catalog");
    CatalogSettings settings;
    NoStartupMessages messages;
    PrintedPrompts prompts;
    NoShell shell;
    CatalogDataLoader loader;
    loader.setServices(settings, messages, prompts);
    StartupSequence startup(settings, messages, prompts, shell, loader);
    // Whatever the outcome, one last line names it and the function returns 0, so the parent
    // learns the outcome from the output alone.
    switch (startup.run(where, QStringLiteral("Каталог"))) {
    case StartupSequence::Outcome::Ready:
        say(QStringLiteral("ready %1").arg(loader.tables().rowCount(CatalogTables::Price)));
        break;
    case StartupSequence::Outcome::AlreadyOpen:
        say(QStringLiteral("already open"));
        break;
    case StartupSequence::Outcome::MustEnd:
        say(QStringLiteral("must end"));
        break;
    case StartupSequence::Outcome::HandedOff:
        say(QStringLiteral("handed off"));
        break;
    }
    return 0;
}

int holdLock(const char *folder)
{
    // The lock stays held for as long as `lock` lives; the two-minute sleep keeps it held until
    // the parent kills the process with SIGKILL.
    WorkingFolderLock lock(QString::fromLocal8Bit(folder));
    say(lock.isHeld() ? QStringLiteral("held") : QStringLiteral("not held"));
    std::this_thread::sleep_for(std::chrono::minutes(2));
    return 0;
}

int importAndStop(int step, const char *folder)
{
    // On the chosen step the observer ends the process with exit code 0 without unwinding, so no
    // destructor tidies the folder and the parent's check for exit code 0 passes only when the
    // step was reached.
    WorkingFile::setStepObserverForTesting([step](int reached) {
        if (reached == step)
            std::_Exit(0);
    });
    Database db;
    TableStore store(db);
    NoStartupMessages messages;
    PrintedPrompts prompts;
    ImportPriceAndClasses(store, QString::fromLocal8Bit(folder), QStringLiteral("ExportPrice.csv"),
                          QStringLiteral("ExportClass.csv"), messages, prompts);
    // Reached only when the import finished or failed before the observer saw the step; 3 differs
    // from the 0 of std::_Exit.
    return 3; // the step was never reached
}

} // namespace StartupChild
