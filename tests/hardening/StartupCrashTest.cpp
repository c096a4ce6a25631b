// Start-up against what other processes leave: a second copy started at the same moment, a
// copy that was killed while holding the working folder, an import killed between the steps
// of replacing the working files, and the temporary files of saves that never finished.
#include "TestPaths.h"
#include "app/StartupData.h"
#include "app/WorkingFolderLock.h"
#include "common/CatalogSettings.h"
#include "common/StartupMessages.h"
#include "common/TextUtils.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/GroupTreeBuild.h"
#include "data/PriceImport.h"
#include "data/TableStore.h"
#include "data/WorkingTablesLoad.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

// The exports of one version of the supplier's data: product codes and the group's name carry
// the version's letter, so the tables and the tree tell which version they came from.
void writeExports(const QString &folder, QChar version, int products)
{
    QByteArray price = "ID;CODE;FULLNAME\r\n";
    for (int id = 1; id <= products; ++id)
        price += TextUtils::toCp1251(
            u"%1;%2%1;Ручка шариковая %1;20;5;12.5;10;ab-%1;Pilot;Китай;1;10;100;2.5;0.01;1;2;1;0;"
            u"460%1\r\n"_s.arg(id)
                .arg(version));
    const QByteArray classes = TextUtils::toCp1251(
        u"ID;NAME;IDPARENT\r\n1;Группа %1;0\r\n2;Подгруппа %1;1\r\n"_s.arg(version));
    for (const auto &[name, bytes] :
         {std::pair{u"ExportPrice.csv"_s, price}, {u"ExportClass.csv"_s, classes}}) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
}

// What the working folder gives at the next start: the version letters found in the price
// list, the classifier and the group tree ("A A A" when all agree), and the product count.
struct Loaded {
    QString versions;
    int products = 0;
};

Loaded loadFolder(const QString &folder)
{
    Database db;
    TableStore store(db);
    NoStartupMessages messages;
    LoadWorkingTables(store, folder, messages);
    const GroupTreeNode tree = BuildGroupTree(store, folder, messages);
    QStringList seen;
    Statement codes = db.prepare(u"SELECT DISTINCT substr(CODE, 1, 1) FROM Price"_s);
    QStringList letters;
    while (codes.step())
        letters << codes.columnText(0);
    seen << letters.join(u',');
    Statement names = db.prepare(u"SELECT NAME FROM Class WHERE ID=1"_s);
    seen << (names.step() ? names.columnText(0).right(1) : u"-"_s);
    names.reset();
    seen << (tree.children.size() == 1 ? tree.children.first().data.Name.right(1) : u"-"_s);
    return {seen.join(u' '), store.rowCount(CatalogTables::Price)};
}

// Names in the folder that no finished operation leaves there.
QStringList leftovers(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeIf([](const QString &n) {
        return n.endsWith(u".lst"_s) || n.endsWith(u".csv"_s) || n == u"FerrowConfig.ini"_s ||
               n == WorkingFolderLock::fileName();
    });
    return names;
}

CatalogSettings settingsFor(const QString &folder)
{
    CatalogSettings s;
    s.WorkFolder = folder;
    s.PriceExportFileName = u"ExportPrice.csv"_s;
    s.ClassExportFileName = u"ExportClass.csv"_s;
    return s;
}

// Runs the child in one of its roles and returns what it printed.
QStringList runChild(const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess child;
    child.start(QStringLiteral(FERROW_SAVER), arguments);
    child.waitForFinished(120000);
    if (exitCode)
        *exitCode = child.exitCode();
    return QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QString workFolderOf(const QString &profile)
{
    return profile + u".local/share/FerrowCatalog/"_s;
}

// Every file of the folder with a digest of its bytes.
std::map<QString, QByteArray> filesOf(const QString &folder)
{
    std::map<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder + name);
        file.open(QIODevice::ReadOnly);
        files[name] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    }
    return files;
}

} // namespace

// An import replaces "Price.lst" and "Class.lst" together and drops the group tree cache: a
// process that dies at any step of that leaves, once the next start has tidied the folder,
// the price list, the classifier and the tree of one and the same version, and nothing else.
TEST(StartupAfterCrash, ImportCutShortLeavesPriceClassAndTreeOfOneVersion)
{
    const struct {
        int step;
        const char16_t *expected;
    } cases[] = {{0, u"A A A"}, {1, u"A A A"}, {2, u"A A A"}, {3, u"B B B"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        TempDir dir;
        const QString folder = dir.path();
        writeExports(folder, u'A', 300);
        {
            Database db;
            TableStore store(db);
            NoStartupMessages messages;
            ScriptedPrompts prompts;
            ASSERT_TRUE(ImportPriceAndClasses(store, folder, u"ExportPrice.csv"_s,
                                              u"ExportClass.csv"_s, messages, prompts));
        }
        EXPECT_EQ(loadFolder(folder).versions, u"A A A"_s); // the tree cache is written
        ASSERT_TRUE(QFile::exists(folder + CatalogTables::TreeFile));
        writeExports(folder, u'B', 310);

        int exitCode = -1;
        const QStringList said =
            runChild({u"--import-stop-at"_s, QString::number(c.step), folder}, &exitCode);
        ASSERT_EQ(exitCode, 0) << said.join(u'\n').toStdString();

        TidyWorkingFolder(settingsFor(folder));
        EXPECT_EQ(leftovers(folder), QStringList());
        const Loaded loaded = loadFolder(folder);
        EXPECT_EQ(loaded.versions, QString::fromUtf16(c.expected));
        EXPECT_EQ(loaded.products, c.expected[0] == u'A' ? 300 : 310);
    }
}

// A save or an import killed while writing its temporary files (an 86 MB "Price.lst.tmp" for a
// large price list), or a copy of the exports cut short: the next start removes what they
// left and nothing else.
TEST(StartupAfterCrash, TemporaryFilesOfUnfinishedSavesAreRemovedAtStart)
{
    TempDir dir;
    const QString folder = dir.path();
    writeExports(folder, u'A', 20);
    {
        Database db;
        TableStore store(db);
        NoStartupMessages messages;
        ScriptedPrompts prompts;
        ASSERT_TRUE(ImportPriceAndClasses(store, folder, u"ExportPrice.csv"_s, u"ExportClass.csv"_s,
                                          messages, prompts));
    }
    const auto kept = filesOf(folder);
    for (const QString &name :
         {u"Price.lst.tmp"_s, u"Class.lst.tmp"_s, u"Main.lst.tmp"_s, u"Tree.lst.tmp"_s,
          u"Price.lst.journal.tmp"_s, u"ExportPrice.csv.copy"_s, u"ExportClass.csv.copy"_s,
          u".unpack-aB3xYz"_s, u"TempPicture/.unpack-Qw12Er"_s})
        dir.write(name, QByteArray(5000, 'x'));
    dir.write(u"TempPicture/010001.jpg"_s, "picture");

    CatalogSettings settings = settingsFor(folder);
    settings.TempPictureFolder = folder + u"TempPicture/"_s;
    TidyWorkingFolder(settings);
    EXPECT_EQ(filesOf(folder), kept);
    EXPECT_EQ(QDir(settings.TempPictureFolder).entryList(QDir::Files | QDir::Hidden),
              QStringList(u"010001.jpg"_s));
    EXPECT_EQ(loadFolder(folder).versions, u"A A A"_s);
}

// Two copies started at the same moment on a clean profile: one runs, the other says that the
// catalog is open and changes nothing, and the working folder always ends up a whole catalog.
TEST(StartupTwice, TwoCopiesStartedTogetherLeaveOneWholeCatalog)
{
    TempDir program;
    writeExports(program.path(), u'A', 3000);
    int secondWasTurnedAway = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        TempDir profile;
        QProcess first, second;
        const QStringList arguments{u"--start"_s, profile.path(), program.path()};
        first.start(QStringLiteral(FERROW_SAVER), arguments);
        second.start(QStringLiteral(FERROW_SAVER), arguments);
        ASSERT_TRUE(first.waitForFinished(120000));
        ASSERT_TRUE(second.waitForFinished(120000));
        QStringList outcomes;
        for (QProcess *copy : {&first, &second}) {
            const QStringList said =
                QString::fromUtf8(copy->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            ASSERT_FALSE(said.isEmpty()) << copy->readAllStandardError().toStdString();
            outcomes << said.last();
            if (said.last() == u"already open"_s) {
                EXPECT_EQ(said.size(), 2) << said.join(u'\n').toStdString();
                EXPECT_TRUE(said.first().startsWith(u"info: Электронный каталог уже открыт"_s));
            } else {
                // The first start on this profile: nothing to tell but the import's progress.
                EXPECT_EQ(said, QStringList(u"ready 3000"_s)) << said.join(u'\n').toStdString();
            }
        }
        EXPECT_TRUE(outcomes.contains(u"ready 3000"_s)) << outcomes.join(u", ").toStdString();
        secondWasTurnedAway += outcomes.contains(u"already open"_s) ? 1 : 0;

        const QString work = workFolderOf(profile.path());
        EXPECT_EQ(leftovers(work), QStringList());
        const Loaded loaded = loadFolder(work);
        EXPECT_EQ(loaded.products, 3000);
        EXPECT_EQ(loaded.versions, u"A A A"_s);
    }
    std::printf("the second copy was turned away in %d of 20 rounds\n", secondWasTurnedAway);
    EXPECT_GT(secondWasTurnedAway, 0) << "the two copies never ran at the same time";
}

// A copy that runs keeps a second one out without a file of the folder changing; once it is
// killed, its lock keeps nobody out.
TEST(StartupTwice, SecondCopyChangesNothingAndAKilledCopyDoesNotBlock)
{
    TempDir program;
    writeExports(program.path(), u'A', 50);
    TempDir profile;
    const QStringList start{u"--start"_s, profile.path(), program.path()};
    ASSERT_EQ(runChild(start), QStringList(u"ready 50"_s));
    const QString work = workFolderOf(profile.path());
    // Leftovers a second copy must not tidy away under a running one.
    QFile::copy(work + CatalogTables::PriceFile, work + u"Price.lst.tmp"_s);

    QProcess holder;
    holder.start(QStringLiteral(FERROW_SAVER), {u"--hold-lock"_s, work});
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));
    const auto before = filesOf(work);
    const QStringList said = runChild(start);
    ASSERT_EQ(said.size(), 2) << said.join(u'\n').toStdString();
    EXPECT_EQ(said.last(), u"already open"_s);
    EXPECT_EQ(filesOf(work), before);

    ::kill(pid_t(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_EQ(runChild(start), QStringList(u"ready 50"_s));
    EXPECT_EQ(leftovers(work), QStringList());
}
