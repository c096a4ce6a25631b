/*
 * Tests the price download of the exchange component. Each test serves a zip at archivePath, calls
 * GetNewPrice and checks what the working folder holds afterwards, plus the messages and busy
 * states the component reported. PriceUpdateTest builds the archives in memory with zipBytes and
 * serveZip, seeds stale exports with oldExports, and lists the folder with workFiles.
 * ProgramReplacementTest adds a program file in its own folder and a good archive, then checks
 * whether a Tavrin.exe left in the working folder takes that program's place after the download.
 */
#include "ArchiveFixtures.h"
#include "ExchangeFixture.h"

#include <QDir>
#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;

namespace {

// The path the test server answers on; the component asks for the server's url followed by this
// path, as the check of the messages shows.
const QString archivePath = u"tavrin/ExportToCatalog.zip"_s;

class PriceUpdateTest : public ExchangeFixture {
protected:
    QByteArray zipBytes(const ArchiveEntries &entries)
    {
        // writeZip only writes files, so the archive goes through the working folder and is
        // removed again, which keeps it out of workFiles.
        const QString path = work.file(u"fixture.zip"_s);
        writeZip(path, entries);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        f.close();
        QFile::remove(path);
        return bytes;
    }
    void serveZip(const ArchiveEntries &entries) { serve(archivePath, zipBytes(entries)); }
    void oldExports()
    {
        // All three get the text "old", so a test can tell a kept export from a replaced or
        // deleted one.
        for (const char *name : {"ExportPrice.csv", "ExportClass.csv", "ExportCatalog.csv"})
            work.write(QString::fromLatin1(name), "old");
    }
    QStringList workFiles() const
    {
        // Hidden is included so that dot-named leftovers such as ".unpack-…" are listed too.
        return QDir(work.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// Entries are written by their bare names only, whatever folders the archive stores, and only
// the two exports the import reads: nothing else of the archive stays in the working folder.
TEST_F(PriceUpdateTest, AGoodArchiveIsUnpackedByBareNameIntoTheWorkingFolder)
{
    oldExports();
    // What an older unpacking left: an export nothing reads, a temporary file of one cut short.
    work.write(u"Export07.csv"_s, "left over");
    // Both leftovers must be gone afterwards, while Price.lst, a working file, must stay.
    work.write(u".unpack-a1B2c3"_s, "left over");
    work.write(u"Price.lst"_s, "a working file");
    // "export/2027/exportclass.CSV" ends up as ExportClass.csv, so the bare name is matched
    // without regard to case. "../../ExportCatalog.csv" must land neither outside the folder nor
    // inside it. The last three entries are never written.
    serveZip({{u"ExportPrice.csv"_s, "price"},
              {u"export/2027/exportclass.CSV"_s, "classes"},
              {u"../../ExportCatalog.csv"_s, "catalog"},
              {u"Export01.csv"_s, "not read by the import"},
              {u"readme.txt"_s, "not an export"},
              {u"Tavrin.exe"_s, "not an export either"}});

    EXPECT_TRUE(exchange->GetNewPrice());

    EXPECT_EQ(work.read(u"ExportPrice.csv"_s), "price");
    EXPECT_EQ(work.read(u"ExportClass.csv"_s), "classes");
    // Sorted because entryList's order is not part of what is checked.
    QStringList files = workFiles();
    files.sort();
    EXPECT_EQ(files, (QStringList{u"ExportClass.csv"_s, u"ExportPrice.csv"_s,
                                  u"ExportToCatalog.zip"_s, u"Price.lst"_s}));
    // The archive and the exports are the owner's alone, as every working file.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString &name :
         {u"ExportToCatalog.zip"_s, u"ExportPrice.csv"_s, u"ExportClass.csv"_s})
        EXPECT_EQ(QFile::permissions(work.file(name)) & others, QFileDevice::Permissions())
            << name.toStdString();
    EXPECT_FALSE(QDir(work.file(u"export"_s)).exists());
    EXPECT_FALSE(QFile::exists(work.file(u"../ExportCatalog.csv"_s)));
    EXPECT_FALSE(QFile::exists(work.file(u"../../ExportCatalog.csv"_s)));

    const QString url = server->url() + u"/tavrin/ExportToCatalog.zip"_s;
    // The first message carries both step titles joined by "\r"; the empty string closes the run.
    EXPECT_EQ(messages,
              (QStringList{u"Загрузка прайса\rЗагрузка "_s + url, u"Выход"_s, QString()}));
    // busyAtMessage records Busy() at each message: true while downloading and leaving, false by
    // the closing empty message.
    EXPECT_EQ(busyAtMessage, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(exchange->Busy());
    EXPECT_FALSE(exchange->Running());
    EXPECT_FALSE(exchange->Connected());
    EXPECT_TRUE(prompts.shown.empty()); // the window tells the user, not the component
}

TEST_F(PriceUpdateTest, WithoutAnArchiveTheOldExportsStay)
{
    oldExports();
    // Nothing is served, so the download fails before any export is touched.
    EXPECT_FALSE(exchange->GetNewPrice());
    EXPECT_EQ(work.read(u"ExportPrice.csv"_s), "old");
    EXPECT_EQ(work.read(u"ExportClass.csv"_s), "old");
    EXPECT_EQ(work.read(u"ExportCatalog.csv"_s), "old");
    EXPECT_FALSE(inWork(u"ExportToCatalog.zip"_s));
    // The closing empty message is sent on failure as well.
    EXPECT_EQ(messages.last(), QString());
}

// The old exports go as soon as a new archive has come, whatever it turns out to hold.
TEST_F(PriceUpdateTest, AnArchiveWithoutTheClassifierFailsAfterTheOldExportsWent)
{
    oldExports();
    // ExportCatalog.csv is gone too, although this archive never held it.
    serveZip({{u"ExportPrice.csv"_s, "price"}});
    EXPECT_FALSE(exchange->GetNewPrice());
    EXPECT_EQ(work.read(u"ExportPrice.csv"_s), "price");
    EXPECT_FALSE(inWork(u"ExportClass.csv"_s));
    EXPECT_FALSE(inWork(u"ExportCatalog.csv"_s));
}

// A damaged archive writes nothing, not even the entries that could be read before the damage.
TEST_F(PriceUpdateTest, ADamagedArchiveFailsWithNothingOfItUnpacked)
{
    // Bytes that do not compress, so a cut at three quarters falls inside the second entry.
    auto noise = [](quint32 seed) {
        // Seeded, so each run builds the same bytes; random bytes do not compress, so each entry
        // keeps about its 5000 bytes.
        QRandomGenerator random(seed);
        QByteArray bytes(5000, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        return bytes;
    };
    const QByteArray good =
        zipBytes({{u"ExportPrice.csv"_s, noise(1)}, {u"ExportClass.csv"_s, noise(2)}});
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"cut inside its second entry", good.left(good.size() * 3 / 4)},
        {"not a zip at all", "<html>Service unavailable</html>"},
        {"bytes flipped in its data",
         [&] {
             // Bytes 100 to 199 lie inside the first entry's data, which starts after its 30-byte
             // local header and 15-byte name.
             QByteArray b = good;
             for (int i = 100; i < 200; ++i)
                 b[i] = char(b[i] ^ 0x5a);
             return b;
         }()},
    };
    // oldExports runs for every case because the previous case removed the exports.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        oldExports();
        serve(archivePath, c.bytes);
        EXPECT_FALSE(exchange->GetNewPrice());
        // Only the downloaded archive is left: the old exports went and nothing was unpacked.
        EXPECT_EQ(workFiles(), QStringList{u"ExportToCatalog.zip"_s});
        EXPECT_FALSE(exchange->Busy());
    }
}

class ProgramReplacementTest : public PriceUpdateTest {
protected:
    TempDir programFolder;
    QString program;

    void SetUp() override
    {
        PriceUpdateTest::SetUp();
        program = programFolder.write(u"ferrow-catalog"_s, "running program");
        // The running program is executable, and newProgram writes the new copy without execute
        // bits, so the later isExecutable check shows that the replacement gained them.
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner |
                                           QFile::ExeUser | QFile::ExeGroup);
        // Points the exchange at the temporary program rather than any real installation.
        exchange->setProgramFilePath(program);
        // Every test here gets a good archive, so the download itself always succeeds.
        serveZip({{u"ExportPrice.csv"_s, "price"}, {u"ExportClass.csv"_s, "classes"}});
    }
    void newProgram(const QByteArray &bytes)
    {
        const QString path = work.write(u"Tavrin.exe"_s, bytes);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                        QFile::WriteUser);
    }
};

// The suffix is year, day, month: 1 February 2027 gives 20270102.
TEST_F(ProgramReplacementTest, TheNewProgramTakesThePlaceOfTheRunningOneWhichGetsADateSuffix)
{
    newProgram("new program");
    EXPECT_TRUE(exchange->GetNewPrice());

    EXPECT_EQ(programFolder.read(u"ferrow-catalog"_s), "new program");
    EXPECT_EQ(programFolder.read(u"ferrow-catalog20270102"_s), "running program");
    EXPECT_FALSE(inWork(u"Tavrin.exe"_s));
    EXPECT_TRUE(QFileInfo(program).isExecutable());

    // The same day again: the dated name is taken, so nothing moves.
    newProgram("newer program");
    // The price still counts as updated, and the new copy is left in the working folder.
    EXPECT_TRUE(exchange->GetNewPrice());
    EXPECT_EQ(programFolder.read(u"ferrow-catalog"_s), "new program");
    EXPECT_EQ(programFolder.read(u"ferrow-catalog20270102"_s), "running program");
    EXPECT_EQ(work.read(u"Tavrin.exe"_s), "newer program");
}

TEST_F(ProgramReplacementTest, OnlyARegularFileReplacesTheProgram)
{
    // A folder named Tavrin.exe must not be moved over the program.
    QDir().mkpath(work.file(u"Tavrin.exe"_s));
    EXPECT_TRUE(exchange->GetNewPrice());
    EXPECT_EQ(programFolder.read(u"ferrow-catalog"_s), "running program");
    EXPECT_FALSE(QFile::exists(programFolder.file(u"ferrow-catalog20270102"_s)));

    QDir(work.file(u"Tavrin.exe"_s)).removeRecursively();
    const QString elsewhere = programFolder.write(u"other"_s, "some other file");
    // A symbolic link to another file is not taken as the new program either, and the download
    // still reports success.
    QFile::link(elsewhere, work.file(u"Tavrin.exe"_s));
    EXPECT_TRUE(exchange->GetNewPrice());
    EXPECT_EQ(programFolder.read(u"ferrow-catalog"_s), "running program");
}

} // namespace
