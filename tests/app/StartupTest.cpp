/*
 * Tests the start of the program. This covers InitData choosing between importing and a plain
 * load, CopyExportFiles bringing exports from PathBase into the working folder, the export-date
 * caption, the working-folder paths drawn from the environment, and the whole StartupSequence.
 * RecordingLoader stands in for both the catalog loader and the splash, logging data steps and
 * splash lines in one list so that their order is checked together. settingsIn builds settings
 * over temporary folders, and setMtime and envWith give fixed file times and environments. The
 * sequence tests run under a temporary XDG data home with a recording shell and scripted prompts.
 * They check the outcome, the step order, the help file, the caption, the hand-off to a newer copy
 * and the working-folder lock.
 */
#include "app/IniFile.h"
#include "app/SettingsFile.h"
#include "app/StartupData.h"
#include "app/StartupSequence.h"
#include "app/WorkingFolderLock.h"
#include "app/WorkingPaths.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the data steps and the splash lines in one sequence, so the order is checked too.
class RecordingLoader : public CatalogLoader, public StartupMessages {
public:
    QStringList steps;
    bool loadSucceeds = true;
    QString importWrites; // a working price table the import rewrites; none: a refused import

    // Logs the step. With no table set it reports a refused import. Otherwise it rewrites that
    // table, which gives the file a new modification time, and reports success.
    bool importPriceAndClasses() override
    {
        steps << QStringLiteral("import");
        if (importWrites.isEmpty())
            return false;
        QFile table(importWrites);
        // A failure to open the table is ignored, and the import still reports success.
        if (table.open(QIODevice::WriteOnly))
            table.write("new table");
        return true;
    }
    bool loadWorkingTables() override
    {
        steps << QStringLiteral("load");
        // loadSucceeds lets a test make the load fail without any real tables.
        return loadSucceeds;
    }
    void buildGroupTree() override { steps << QStringLiteral("tree"); }

    void clearStartupMessages() override { steps << QStringLiteral("clear"); }
    void setStartupMessage(const QString &text) override { steps << text; }
    void appendStartupMessage(const QString &text) override { steps << QStringLiteral("+") + text; }
};

// PathBase is where exports are copied from, and WorkFolder is where the working tables live.
// Import on start is off unless a value is given.
CatalogSettings settingsIn(const TempDir &work, const QString &pathBase, int importOnStart = 0)
{
    CatalogSettings s;
    s.WorkFolder = work.path();
    s.PathBase = pathBase;
    s.PriceFileName = QStringLiteral("Price.lst");
    s.ClassFileName = QStringLiteral("Class.lst");
    s.PriceExportFileName = QStringLiteral("ExportPrice.csv");
    s.ClassExportFileName = QStringLiteral("ExportClass.csv");
    s.IsImportOnStart = importOnStart;
    return s;
}

// The file is opened read-write so its time can be set. An ASSERT failure here returns only from
// this helper, not from the calling test.
void setMtime(const QString &path, const QDateTime &at)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(at, QFileDevice::FileModificationTime));
}

QProcessEnvironment envWith(std::initializer_list<std::pair<const char *, QString>> vars)
{
    // The environment starts empty, so the host's own HOME, USERPROFILE or XDG_DATA_HOME cannot
    // leak into a case.
    QProcessEnvironment env;
    for (const auto &[name, value] : vars)
        env.insert(QLatin1String(name), value);
    return env;
}

} // namespace

TEST(InitData, DecidesBetweenImportAndLoadByWorkingFilesAndSetting)
{
    struct Case {
        const char *name;
        bool price, klass;
        int importOnStart;
        QStringList steps;
        bool copied;
    };
    const QStringList importAndLoad = {QStringLiteral("import"), QStringLiteral("load")};
    // An import, preceded by copying the exports, happens whenever either working table is
    // missing. With both present, any setting above zero imports without copying, and zero or a
    // negative setting only loads.
    const std::vector<Case> cases = {
        {"no working files", false, false, 0, importAndLoad, true},
        {"price list missing", false, true, 0, importAndLoad, true},
        {"classifier missing", true, false, 1, importAndLoad, true},
        {"both present, import on start", true, true, 1, importAndLoad, false},
        {"both present, import on start above one", true, true, 5, importAndLoad, false},
        {"both present, no import", true, true, 0, {QStringLiteral("load")}, false},
        {"both present, negative setting", true, true, -1, {QStringLiteral("load")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work, base;
        // The base folder holds new exports and the working folder an old price export, so a copy
        // shows in the file's content.
        base.write(QStringLiteral("ExportPrice.csv"), "new price");
        base.write(QStringLiteral("ExportClass.csv"), "new classes");
        work.write(QStringLiteral("ExportPrice.csv"), "old price");
        if (c.price)
            work.write(QStringLiteral("Price.lst"), "x");
        if (c.klass)
            work.write(QStringLiteral("Class.lst"), "x");
        RecordingLoader loader;
        EXPECT_TRUE(InitData(settingsIn(work, base.path(), c.importOnStart), loader));
        EXPECT_EQ(loader.steps, c.steps);
        EXPECT_EQ(work.read(QStringLiteral("ExportPrice.csv")),
                  c.copied ? QByteArray("new price") : QByteArray("old price"));
        // The class export can reach the working folder only by being copied.
        EXPECT_EQ(QFile::exists(work.file(QStringLiteral("ExportClass.csv"))), c.copied);
    }
}

TEST(InitData, FailedLoadEndsTheProgram)
{
    TempDir work;
    RecordingLoader loader;
    loader.loadSucceeds = false;
    // With no working files and no exports, the import is refused. The failing load then makes
    // InitData return false.
    EXPECT_FALSE(InitData(settingsIn(work, work.path()), loader));
}

TEST(CopyExportFiles, SkipsAMissingFileAndTheWorkingFolderItself)
{
    {
        SCOPED_TRACE("missing classifier export: the price is copied, the old classifier stays");
        TempDir work, base;
        base.write(QStringLiteral("ExportPrice.csv"), "new price");
        work.write(QStringLiteral("ExportClass.csv"), "old classes");
        // Only the price export exists in the base folder. It is copied, and the working folder's
        // classifier export is left in place, not removed.
        CopyExportFiles(settingsIn(work, base.path()));
        EXPECT_EQ(work.read(QStringLiteral("ExportPrice.csv")), "new price");
        EXPECT_EQ(work.read(QStringLiteral("ExportClass.csv")), "old classes");
    }
    {
        SCOPED_TRACE("PathBase is the working folder up to letter case and blanks");
        TempDir root;
        const QString work = root.file(QStringLiteral("work/"));
        const QString otherCase = root.file(QStringLiteral("WORK/"));
        QDir().mkpath(work);
        // Two folders whose names differ only in letter case, each with its own price export, so a
        // wrong copy would change the working file's content.
        QDir().mkpath(otherCase);
        root.write(QStringLiteral("work/ExportPrice.csv"), "work price");
        root.write(QStringLiteral("WORK/ExportPrice.csv"), "other price");
        // PathBase differs from the working folder only in letter case, or in case plus trailing
        // blanks. It still counts as the working folder itself, so the other folder's export is
        // never copied in.
        for (const QString &pathBase : {otherCase, otherCase + QStringLiteral("  ")}) {
            CatalogSettings s;
            s.WorkFolder = work;
            s.PathBase = pathBase;
            s.PriceFileName = QStringLiteral("Price.lst");
            s.ClassFileName = QStringLiteral("Class.lst");
            s.PriceExportFileName = QStringLiteral("ExportPrice.csv");
            s.ClassExportFileName = QStringLiteral("ExportClass.csv");
            RecordingLoader loader;
            EXPECT_TRUE(InitData(s, loader));
            EXPECT_EQ(root.read(QStringLiteral("work/ExportPrice.csv")), "work price");
            // With no working tables InitData still imports and loads. It just does not copy.
            EXPECT_EQ(loader.steps,
                      QStringList({QStringLiteral("import"), QStringLiteral("load")}));
        }
    }
    {
        SCOPED_TRACE("the same folder through a link: the export survives");
        TempDir work, links;
        work.write(QStringLiteral("ExportPrice.csv"), "work price");
        const QString link = links.file(QStringLiteral("base"));
        // PathBase is a symlink to the working folder. The folder is recognised by where the link
        // leads, so the export is not copied onto itself.
        ASSERT_TRUE(QFile::link(work.path(), link));
        CopyExportFiles(settingsIn(work, link + QLatin1Char('/')));
        EXPECT_EQ(work.read(QStringLiteral("ExportPrice.csv")), "work price");
    }
}

TEST(CopyExportFiles, TheCopyKeepsTheExportsOwnDateForTheCaption)
{
    TempDir work, base;
    const QString source = base.write(QStringLiteral("ExportPrice.csv"), "price");
    // The export gets a known modification time, and the copy must keep it because the caption
    // reads the working copy's time.
    setMtime(source, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    CopyExportFiles(settingsIn(work, base.path()));
    EXPECT_EQ(work.read(QStringLiteral("ExportPrice.csv")), "price");
    // The suffix is a leading blank, the word for "from", day.month.year and then
    // hours:minutes:seconds.
    EXPECT_EQ(PriceDateSuffix(work.file(QStringLiteral("ExportPrice.csv"))),
              QStringLiteral(" от 05.03.2024 14:07:09"));
}

TEST(PriceDateSuffix, DateAndTimeOfTheFileOrNothing)
{
    TempDir dir;
    // For a missing file the suffix is empty.
    EXPECT_EQ(PriceDateSuffix(dir.file(QStringLiteral("ExportPrice.csv"))), QString());

    const QString file = dir.write(QStringLiteral("ExportPrice.csv"), "x");
    setMtime(file, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(PriceDateSuffix(file), QStringLiteral(" от 05.03.2024 14:07:09"));
    setMtime(file, QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    // At exactly midnight the time part is left out, and one second past it is kept.
    EXPECT_EQ(PriceDateSuffix(file), QStringLiteral(" от 31.12.2024"));
    setMtime(file, QDateTime(QDate(2024, 12, 31), QTime(0, 0, 1)));
    EXPECT_EQ(PriceDateSuffix(file), QStringLiteral(" от 31.12.2024 00:00:01"));

    CatalogSettings s;
    s.WorkFolder = dir.path();
    // The title is trimmed of blanks, and the date suffix of the export in the working folder is
    // added.
    EXPECT_EQ(CatalogCaption(QStringLiteral(" Заголовок "), s),
              QStringLiteral("Заголовок от 31.12.2024 00:00:01"));
}

TEST(WorkingPaths, ProfileFolderOneLevelAtATimeElseXdgDataHome)
{
    TempDir root;
    {
        SCOPED_TRACE("USERPROFILE");
        const QString profile = root.file(QStringLiteral("profile"));
        ASSERT_TRUE(QDir().mkdir(profile));
        // USERPROFILE is taken over XDG_DATA_HOME when its folder exists. The working folder is
        // made beneath it one level at a time.
        const QProcessEnvironment env = envWith(
            {{"USERPROFILE", profile}, {"XDG_DATA_HOME", root.file(QStringLiteral("xdg"))}});
        CatalogSettings s;
        InitWorkingPaths(s, env, QStringLiteral("/opt/ferrow/"));
        EXPECT_EQ(s.WorkFolder, profile + QStringLiteral("/Application Data/FerrowCatalog/"));
        EXPECT_EQ(s.TempPictureFolder, s.WorkFolder + QStringLiteral("TempPicture/"));
        EXPECT_TRUE(QFileInfo(s.TempPictureFolder).isDir());
        // InitWorkingPaths also reads the settings, so a first run writes the settings file into
        // the new folder.
        EXPECT_TRUE(QFile::exists(s.WorkFolder + QStringLiteral("FerrowConfig.ini")));
        EXPECT_TRUE(s.FirstRun);
        // The XDG folder is never created when the profile is used.
        EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("xdg"))));
        EXPECT_EQ(s.PriceArchiveFileName, QStringLiteral("ExportToCatalog.zip"));
        EXPECT_EQ(s.PicturesListFileName, QStringLiteral("pictures.txt.gz"));
    }
    {
        SCOPED_TRACE("USERPROFILE naming a missing folder: nothing is made above it");
        const QString profile = root.file(QStringLiteral("gone"));
        CatalogSettings s;
        // A profile folder that does not exist throws IniFileError, and nothing is created, not
        // even the profile folder.
        EXPECT_THROW(
            InitWorkingPaths(s, envWith({{"USERPROFILE", profile}}), QStringLiteral("/p/")),
            IniFileError);
        EXPECT_FALSE(QFile::exists(profile));
    }
    {
        SCOPED_TRACE("XDG_DATA_HOME, created with its parents");
        const QString xdg = root.file(QStringLiteral("a/b/share"));
        CatalogSettings s;
        // Without USERPROFILE, XDG_DATA_HOME is used and created together with all its missing
        // parents. PathBase is the program folder that was passed in.
        InitWorkingPaths(
            s, envWith({{"XDG_DATA_HOME", xdg}, {"HOME", root.file(QStringLiteral("home"))}}),
            QStringLiteral("/p/"));
        EXPECT_EQ(s.WorkFolder, xdg + QStringLiteral("/FerrowCatalog/"));
        EXPECT_TRUE(QFileInfo(s.TempPictureFolder).isDir());
        EXPECT_EQ(s.PathBase, QStringLiteral("/p/"));
    }
    // A relative XDG_DATA_HOME is ignored, and HOME/.local/share is used instead.
    EXPECT_EQ(WorkingFolderFor(envWith(
                  {{"HOME", QStringLiteral("/home/u")}, {"XDG_DATA_HOME", QStringLiteral("rel")}})),
              QStringLiteral("/home/u/.local/share/FerrowCatalog/"));
    // The program folder is the executable's folder with its trailing slash.
    EXPECT_EQ(ProgramFolderOf(QStringLiteral("/opt/ferrow/bin/ferrow-catalog")),
              QStringLiteral("/opt/ferrow/bin/"));
}

class StartupSequenceTest : public ::testing::Test {
protected:
    StartupEnvironment where(const QString &programPath) const
    {
        // Only XDG_DATA_HOME is set, under the temporary root, so every run shares the working
        // folder that workFolder returns.
        return {envWith({{"XDG_DATA_HOME", m_root.file(QStringLiteral("share"))}}), programPath};
    }
    QString workFolder() const { return m_root.file(QStringLiteral("share/FerrowCatalog/")); }
    StartupSequence::Outcome run(const QString &programPath)
    {
        // The recording loader serves both as the data loader and as the splash.
        StartupSequence seq(m_settings, m_loader, m_prompts, m_shell, m_loader);
        // The sequence calls this offer when the data cannot be loaded, at most once per run. It
        // is left empty in most tests.
        seq.offerOtherExportFolder = m_offer;
        const auto outcome = seq.run(where(programPath), QStringLiteral("Каталог"));
        // The help file and the caption are read while the sequence object still exists.
        m_helpFile = seq.helpFile();
        m_caption = seq.caption();
        return outcome;
    }
    void putNewerCopy()
    {
        // An empty file under the newer copy's name in the working folder is enough to be taken
        // for a newer copy.
        QDir().mkpath(workFolder());
        QFile f(workFolder() + QStringLiteral("Tavrin.exe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    TempDir m_root;
    CatalogSettings m_settings;
    RecordingLoader m_loader;
    ScriptedPrompts m_prompts;
    RecordingShell m_shell;
    QString m_helpFile, m_caption;
    std::function<bool()> m_offer;
};

TEST_F(StartupSequenceTest, CleanProfileRunsEveryStepInOrder)
{
    const QString program = m_root.file(QStringLiteral("bin/ferrow-catalog"));
    EXPECT_EQ(run(program), StartupSequence::Outcome::Ready);
    // On a clean profile the sequence clears the splash and reads the settings. It then imports
    // and loads because there are no working tables, builds the tree and writes the launch line.
    EXPECT_EQ(m_loader.steps,
              QStringList({QStringLiteral("clear"), QStringLiteral("Инициализация настроек..."),
                           QStringLiteral("Инициализация данных..."), QStringLiteral("import"),
                           QStringLiteral("load"),
                           QStringLiteral("Инициализация дерева групп/подгрупп..."),
                           QStringLiteral("tree"), QStringLiteral("ЗАПУСК...")}));
    EXPECT_TRUE(m_settings.FirstRun);
    // PathBase becomes the program's own folder.
    EXPECT_EQ(m_settings.PathBase, m_root.file(QStringLiteral("bin/")));
    // With no help file in the working folder, the one beside the program is used.
    EXPECT_EQ(m_helpFile, m_root.file(QStringLiteral("bin/FerrowCatalog.chm")));
    EXPECT_EQ(m_caption, QStringLiteral("Каталог")); // no export file in the working folder
    EXPECT_TRUE(m_shell.startedPrograms.isEmpty());
    EXPECT_TRUE(m_prompts.shown.empty());
}

TEST_F(StartupSequenceTest, WorkingFolderHelpFileWins)
{
    QDir().mkpath(workFolder());
    QFile(workFolder() + QStringLiteral("FerrowCatalog.chm")).open(QIODevice::WriteOnly);
    run(m_root.file(QStringLiteral("bin/ferrow-catalog")));
    EXPECT_EQ(m_helpFile, workFolder() + QStringLiteral("FerrowCatalog.chm"));
}

TEST_F(StartupSequenceTest, NewerCopyIsStartedAndNoDataLoaded)
{
    putNewerCopy();
    EXPECT_EQ(run(m_root.file(QStringLiteral("bin/ferrow-catalog"))),
              StartupSequence::Outcome::HandedOff);
    EXPECT_EQ(m_shell.startedPrograms, QStringList({workFolder() + QStringLiteral("Tavrin.exe")}));
    // The hand-off comes right after the settings step, before any data step, and no prompt is
    // shown.
    EXPECT_EQ(m_loader.steps,
              QStringList({QStringLiteral("clear"), QStringLiteral("Инициализация настроек...")}));
    EXPECT_TRUE(m_prompts.shown.empty());
}

// The newer copy takes the working folder's lock as it starts: this copy, about to end, must
// have let go of it by then, and take it back when the newer copy does not start.
TEST_F(StartupSequenceTest, NewerCopyFindsTheWorkingFolderFree)
{
    putNewerCopy();
    for (const bool starts : {true, false}) {
        SCOPED_TRACE(starts ? "the newer copy starts" : "the newer copy does not start");
        m_shell.answer = starts;
        bool freeForTheNewerCopy = false;
        // At the moment the shell starts the newer copy, a fresh lock on the working folder must
        // be able to take it.
        m_shell.onStart = [&](const QString &) {
            freeForTheNewerCopy = WorkingFolderLock(workFolder()).isHeld();
        };
        StartupSequence seq(m_settings, m_loader, m_prompts, m_shell, m_loader);
        EXPECT_EQ(seq.run(where(m_root.file(QStringLiteral("bin/ferrow-catalog"))),
                          QStringLiteral("Каталог")),
                  starts ? StartupSequence::Outcome::HandedOff : StartupSequence::Outcome::Ready);
        // The folder was free at that moment whether or not the newer copy then started.
        EXPECT_TRUE(freeForTheNewerCopy);
        // Going on with this version, this copy holds the folder again.
        EXPECT_EQ(WorkingFolderLock(workFolder()).isHeld(), starts);
    }
}

TEST_F(StartupSequenceTest, NewerCopyThatWillNotStartIsNamedAndTheStartGoesOn)
{
    putNewerCopy();
    m_shell.answer = false;
    EXPECT_EQ(run(m_root.file(QStringLiteral("bin/ferrow-catalog"))),
              StartupSequence::Outcome::Ready);
    const QStringList errors = m_prompts.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    // The error names the newer copy's full path and says there is a new version. The start then
    // goes on, and the file is left in place.
    EXPECT_TRUE(errors[0].contains(workFolder() + QStringLiteral("Tavrin.exe")));
    EXPECT_TRUE(errors[0].contains(QStringLiteral("новая версия")));
    EXPECT_TRUE(m_loader.steps.contains(QStringLiteral("load")));
    EXPECT_TRUE(m_loader.steps.contains(QStringLiteral("tree")));
    EXPECT_TRUE(QFile::exists(workFolder() + QStringLiteral("Tavrin.exe")));
}

TEST_F(StartupSequenceTest, RunningAsTheNewerCopyInAnyLetterCaseStartsNormally)
{
    putNewerCopy();
    // The program path is the newer copy's own path, lowercased and with leading blanks. It is
    // still recognised as that copy, so nothing is handed off.
    const QString self =
        QStringLiteral("  ") + (workFolder() + QStringLiteral("Tavrin.exe")).toLower();
    EXPECT_EQ(run(self), StartupSequence::Outcome::Ready);
    EXPECT_TRUE(m_shell.startedPrograms.isEmpty());
    EXPECT_TRUE(m_loader.steps.contains(QStringLiteral("load")));
}

TEST_F(StartupSequenceTest, RunningAsTheNewerCopyThroughALinkedFolderStartsNormally)
{
    putNewerCopy();
    const QString linked = m_root.file(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(workFolder(), linked));
    // A path through a symlinked folder leads to the newer copy itself, so the start is an
    // ordinary one.
    EXPECT_EQ(run(linked + QStringLiteral("/Tavrin.exe")), StartupSequence::Outcome::Ready);
    EXPECT_TRUE(m_shell.startedPrograms.isEmpty());
}

TEST_F(StartupSequenceTest, AFolderNamedLikeTheNewerCopyIsNoHandOff)
{
    // A directory carrying the newer copy's name is not taken for a program to start.
    QDir().mkpath(workFolder() + QStringLiteral("Tavrin.exe"));
    EXPECT_EQ(run(m_root.file(QStringLiteral("bin/ferrow-catalog"))),
              StartupSequence::Outcome::Ready);
    EXPECT_TRUE(m_shell.startedPrograms.isEmpty());
}

// A copy already running on the working folder: this one says so and touches nothing, not even
// the settings file of a first run; once the other is gone, the start is an ordinary one.
TEST_F(StartupSequenceTest, SecondCopyOnTheSameFolderEndsWithoutTouchingIt)
{
    QDir().mkpath(workFolder());
    // A lock held here stands for another copy already running on the folder.
    auto running = std::make_unique<WorkingFolderLock>(workFolder());
    ASSERT_TRUE(running->isHeld());
    EXPECT_EQ(run(m_root.file(QStringLiteral("bin/ferrow-catalog"))),
              StartupSequence::Outcome::AlreadyOpen);
    EXPECT_EQ(
        m_prompts.texts(QStringLiteral("info")),
        QStringList(QStringLiteral("Электронный каталог уже открыт. Перейдите в его окно: "
                                   "вторая копия программы закрывается, ничего не изменив.")));
    EXPECT_FALSE(m_loader.steps.contains(QStringLiteral("import")));
    EXPECT_FALSE(m_loader.steps.contains(QStringLiteral("load")));
    // Even on a first run the settings file is not written.
    EXPECT_FALSE(QFile::exists(workFolder() + QStringLiteral("FerrowConfig.ini")));

    // Releasing the lock lets the next run go through as usual.
    running.reset();
    EXPECT_EQ(run(m_root.file(QStringLiteral("bin/ferrow-catalog"))),
              StartupSequence::Outcome::Ready);
}

TEST_F(StartupSequenceTest, MissingWorkingTablesEndWithoutTheTree)
{
    m_loader.loadSucceeds = false;
    // With no offer set, a failed load ends the start at once, before the tree step.
    EXPECT_EQ(run(m_root.file(QStringLiteral("bin/ferrow-catalog"))),
              StartupSequence::Outcome::MustEnd);
    EXPECT_FALSE(m_loader.steps.contains(QStringLiteral("tree")));
}

TEST_F(StartupSequenceTest, MissingWorkingTablesOfferTheSettingsAndTryOnceMore)
{
    const QString program = m_root.file(QStringLiteral("bin/ferrow-catalog"));
    int offered = 0;
    {
        SCOPED_TRACE("the settings were cancelled: the program ends");
        m_loader.loadSucceeds = false;
        // Cancelled: the offer is made once, the load is tried once, and the start ends.
        m_offer = [&] {
            ++offered;
            return false;
        };
        EXPECT_EQ(run(program), StartupSequence::Outcome::MustEnd);
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(m_loader.steps.count(QStringLiteral("load")), 1);
    }
    {
        SCOPED_TRACE("saved: the data is tried once more and the start goes on");
        m_loader.steps.clear();
        offered = 0;
        // Saved: InitData runs again from the import, so both import and load appear twice, and
        // the tree is built.
        m_offer = [&] {
            ++offered;
            m_loader.loadSucceeds = true;
            return true;
        };
        EXPECT_EQ(run(program), StartupSequence::Outcome::Ready);
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(m_loader.steps.count(QStringLiteral("import")), 2);
        EXPECT_EQ(m_loader.steps.count(QStringLiteral("load")), 2);
        EXPECT_TRUE(m_loader.steps.contains(QStringLiteral("tree")));
    }
    {
        SCOPED_TRACE("a second failure ends without asking again");
        m_loader.steps.clear();
        m_loader.loadSucceeds = false;
        offered = 0;
        // The offer is taken but the second load fails too. There is no second offer, and the
        // start ends.
        m_offer = [&] {
            ++offered;
            return true;
        };
        EXPECT_EQ(run(program), StartupSequence::Outcome::MustEnd);
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(m_loader.steps.count(QStringLiteral("load")), 2);
    }
}

TEST_F(StartupSequenceTest, ACaptionNamesTheExportOfTheDataInUseOnly)
{
    const QString program = m_root.file(QStringLiteral("bin/ferrow-catalog"));
    // The first run creates the working folder and its settings file.
    run(program); // the working folder and its settings
    QDir().mkpath(workFolder());
    // Empty working tables and an empty export appear in the working folder. The price table is
    // then given a time earlier than the export's.
    for (const char *name : {"Price.lst", "Class.lst", "ExportPrice.csv"}) {
        QFile f(workFolder() + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    setMtime(workFolder() + QStringLiteral("Price.lst"), QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    setMtime(workFolder() + QStringLiteral("ExportPrice.csv"),
             QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    CatalogSettings importing = m_settings;
    importing.IsImportOnStart = 1;
    // Import on start is written into the settings file so that the next run's read turns it on.
    WriteSettings(importing, importing.WorkFolder, importing.ConfigFileName);

    // The import at start refuses the export: the old catalog is loaded, no date is named.
    EXPECT_EQ(run(program), StartupSequence::Outcome::Ready);
    // The setting came from the file, so the import was attempted and refused, and the old tables
    // were loaded.
    ASSERT_EQ(m_settings.IsImportOnStart, 1);
    EXPECT_EQ(m_caption, QStringLiteral("Каталог"));

    // Taken: the caption names its date.
    m_loader.importWrites = workFolder() + QStringLiteral("Price.lst");
    EXPECT_EQ(run(program), StartupSequence::Outcome::Ready);
    EXPECT_EQ(m_caption, QStringLiteral("Каталог от 05.03.2024 14:07:09"));
}

TEST_F(StartupSequenceTest, UnwritableSettingsAreReportedAndStartGoesOn)
{
    // A file where the working folder should be: nothing can be created in it.
    QDir().mkpath(m_root.file(QStringLiteral("share")));
    // A plain file takes the working folder's name, so neither the folder nor the settings file
    // can be made.
    QFile(m_root.file(QStringLiteral("share/FerrowCatalog"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(run(m_root.file(QStringLiteral("bin/ferrow-catalog"))),
              StartupSequence::Outcome::Ready);
    // One error is shown, and the run still ends Ready with the first-run defaults.
    EXPECT_EQ(m_prompts.texts(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(m_settings.FirstRun);
}
