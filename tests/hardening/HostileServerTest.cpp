// The exchange against a server that misbehaves on purpose: huge lists, trickles, endless or
// oversized bodies, archives built to fill the disk, names the file system refuses. Each case
// must end within its time bound, keep the window pumped, keep the disk use under the bound
// and change nothing outside the working and picture folders.
#include "HostileServer.h"
#include "ChildReply.h"

#include "../exchange/ArchiveFixtures.h"
#include "common/Clock.h"
#include "common/EventPump.h"
#include "exchange/ExchangeFileError.h"
#include "exchange/TcsExchange.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString archivePath = u"/tavrin/ExportToCatalog.zip"_s;
const QString listPath = u"/tavrin/pictures.txt.gz"_s;
const QString picturesPath = u"/components/com_virtuemart/shop_image/product/"_s;
const QString title = u"Загрузка изображений"_s;
const QString notFound = u"На сервере не найден фай \"pictures.txt.gz\""_s;

// Bytes of every file below the folder.
qint64 bytesBelow(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Stands in for the window: runs what a test wants done while a transfer or a long read waits,
// and watches how long the window went unpumped and how much the folders held.
class WatchingPump : public EventPump {
public:
    std::function<void()> onEvents;
    QStringList watched;
    qint64 longestGapMs = 0;
    qint64 peakBytes = 0;

    void start()
    {
        m_clock.start();
        m_last = 0;
        longestGapMs = 0;
        peakBytes = 0;
    }
    void processEvents() override
    {
        const qint64 now = m_clock.elapsed();
        longestGapMs = qMax(longestGapMs, now - m_last);
        m_last = now;
        measure();
        if (onEvents)
            onEvents();
    }
    void measure()
    {
        qint64 bytes = 0;
        for (const QString &folder : watched)
            bytes += bytesBelow(folder);
        peakBytes = qMax(peakBytes, bytes);
    }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

class HostileServerTest : public ::testing::Test {
protected:
    // root/work is the working folder (with TempPicture/), root/pictures the picture folder;
    // root/outside and the current folder root/current stand for the rest of the disk.
    TempDir root;
    HostileServer server;
    ScriptedPrompts prompts;
    FixedClock clock{QDateTime(QDate(2026, 12, 11), QTime(10, 0))};
    WatchingPump pump;
    CatalogSettings settings;
    std::unique_ptr<TcsExchange> exchange;
    QStringList messages;
    std::vector<bool> stopButton;
    QString savedCurrent = QDir::currentPath();
    std::map<QString, QString> outsideBefore;

    void SetUp() override
    {
        settings.WorkFolder = root.file(u"work/"_s);
        settings.TempPictureFolder = root.file(u"work/TempPicture/"_s);
        settings.PathPicture = root.file(u"pictures/"_s);
        settings.ConnectHostWWW = server.url();
        QDir().mkpath(settings.TempPictureFolder);
        QDir().mkpath(settings.PathPicture);
        root.write(u"outside/keep.txt"_s, "not the program's");
        root.write(u"pictures/shipped.jpg"_s, "shipped picture");
        QDir().mkpath(root.file(u"current"_s));
        QDir::setCurrent(root.file(u"current"_s));
        pump.watched = {settings.WorkFolder, settings.PathPicture};

        exchange = std::make_unique<TcsExchange>(prompts, clock, &pump);
        exchange->setTimeouts(3000, 5);
        exchange->ApplyExchangeSettings(settings);
        exchange->setProgramFilePath(root.file(u"outside/ferrow-catalog"_s));
        exchange->OncsMessage = [this](const QString &msg) { messages << msg; };
        exchange->OncsStopButton = [this](bool visible) { stopButton.push_back(visible); };
        outsideBefore = outside();
    }

    void TearDown() override
    {
        EXPECT_EQ(outside(), outsideBefore) << "something outside the program's folders changed";
        QDir::setCurrent(savedCurrent);
    }

    // Every entry below the root but the working and picture folders, with its size and time.
    std::map<QString, QString> outside() const
    {
        std::map<QString, QString> entries;
        QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString relative = QDir(root.path()).relativeFilePath(it.filePath());
            if (relative.startsWith(u"work"_s) || relative.startsWith(u"pictures"_s))
                continue;
            entries[relative] = QString::number(it.fileInfo().size()) + u' ' +
                                it.fileInfo().lastModified().toString(Qt::ISODateWithMs);
        }
        return entries;
    }

    QStringList workFiles() const
    {
        QStringList names =
            QDir(settings.WorkFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    QStringList pictureRequests() const
    {
        QStringList requests = server.requests();
        requests.removeAll(listPath);
        return requests;
    }
    void serveFile(const QString &path, const std::function<void(const QString &)> &write)
    {
        TempDir scratch;
        const QString file = scratch.file(u"file"_s);
        write(file);
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        server.serve(path, f.readAll());
    }
    void serveList(const QByteArray &text)
    {
        serveFile(listPath, [&](const QString &file) { writeGzip(file, text); });
    }
    void serveZip(const ArchiveEntries &entries)
    {
        serveFile(archivePath, [&](const QString &file) { writeZip(file, entries); });
    }
    // Runs the operation with the pump watching; its time in milliseconds.
    qint64 timed(const std::function<void()> &operation)
    {
        QElapsedTimer timer;
        timer.start();
        pump.start();
        operation();
        pump.measure();
        return timer.elapsed();
    }
};

QByteArray namesList(int count)
{
    QByteArray list;
    list.reserve(count * 14);
    for (int i = 0; i < count; ++i)
        list += 'P' + QByteArray::number(i).rightJustified(7, '0') + ".jpg\r\n";
    return list;
}

const ArchiveEntries goodExports = {{u"ExportPrice.csv"_s, "ID;CODE\r\n1;A1\r\n"},
                                    {u"ExportClass.csv"_s, "ID;NAME;IDPARENT\r\n1;G;0\r\n"}};

// Two million names are read, filtered and counted in a few seconds with the window pumped
// throughout; Stop at the first picture ends the update at once.
TEST_F(HostileServerTest, AListOfTwoMillionNamesIsReadQuicklyAndStopEndsTheUpdate)
{
    serveList(namesList(2000000));
    QElapsedTimer sinceListStep;
    qint64 readMs = -1;
    QElapsedTimer sinceStop;
    exchange->OncsMessage = [&](const QString &msg) {
        messages << msg;
        if (msg == title + u"\rСоставление списка"_s)
            sinceListStep.start();
        if (msg.startsWith(title + u"\r0 из "_s) && readMs < 0) {
            readMs = sinceListStep.elapsed();
            sinceStop.start();
            exchange->Stop();
        }
    };
    const qint64 ms = timed([&] { EXPECT_TRUE(exchange->GetNewPictures()); });

    EXPECT_GE(readMs, 0);
    // Generous for the sanitizer build; bench_exchange has the figure of a release build.
    EXPECT_LT(readMs, 40000) << "reading the list took " << readMs << " ms";
    EXPECT_LT(pump.longestGapMs, 1000);
    EXPECT_LT(sinceStop.elapsed(), 4000);
    EXPECT_LT(ms, 60000);
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString &m) {
        return m.startsWith(title + u"\r0 из 2000000\r"_s);
    }));
    EXPECT_LE(pictureRequests().size(), 1);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(exchange->Running());
}

// Stop pressed while a long list is still being read ends the update within a moment; so does
// a window closed then.
TEST_F(HostileServerTest, StopWhileTheListIsReadIsHonouredAtOnce)
{
    serveList(namesList(2000000));
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "window closed" : "stop pressed");
        QElapsedTimer sinceListStep;
        QElapsedTimer sinceStop;
        pump.onEvents = [&] {
            if (sinceListStep.isValid() && !sinceStop.isValid() && sinceListStep.elapsed() > 200) {
                sinceStop.start();
                closing ? exchange->Abort() : exchange->Stop();
            }
        };
        exchange->OncsMessage = [&](const QString &msg) {
            if (msg == title + u"\rСоставление списка"_s)
                sinceListStep.start();
        };
        timed([&] { EXPECT_TRUE(exchange->GetNewPictures()); });
        ASSERT_TRUE(sinceStop.isValid());
        EXPECT_LT(sinceStop.elapsed(), 1500);
        EXPECT_TRUE(pictureRequests().isEmpty());
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_TRUE(exchange->Stopped());
    }
}

// A small gzip of nothing but line ends: read (or refused as too long) in bounded time, no
// picture asked for.
TEST_F(HostileServerTest, AListOfBlankLinesEndsQuicklyWithNothingRequested)
{
    for (const int mb : {60, 100}) {
        SCOPED_TRACE(mb);
        serveList(QByteArray(mb << 20, '\r').replace("\r\r", "\r\n"));
        const qint64 ms = timed([&] { EXPECT_TRUE(exchange->GetNewPictures()); });
        EXPECT_LT(ms, 20000);
        EXPECT_LT(pump.longestGapMs, 1000);
        EXPECT_TRUE(pictureRequests().isEmpty());
        // The unpacked list stays under its bound.
        EXPECT_LE(pump.peakBytes, exchange->limits().pictureListTextBytes + (1 << 20));
    }
}

// Closing the window while pictures trickle in ends the transfer and the update: no request
// follows the close, and no message box.
TEST_F(HostileServerTest, ClosingTheWindowDuringThePictureLoopEndsEveryTransfer)
{
    QByteArray list;
    for (int i = 0; i < 20; ++i) {
        list += "p" + QByteArray::number(i) + ".jpg\n";
        server.serve(picturesPath + u"p%1.jpg"_s.arg(i), QByteArray(200, 'j'));
    }
    serveList(list);
    server.behave(picturesPath + u"*"_s, {{u"rate"_s, 400}});
    qsizetype requestsAtClose = -1;
    QElapsedTimer sinceClose;
    exchange->OncsMessage = [&](const QString &msg) {
        if (msg.startsWith(title + u"\r2 из "_s) && !sinceClose.isValid()) {
            sinceClose.start();
            requestsAtClose = pictureRequests().size();
            exchange->Abort();
        }
    };
    timed([&] { EXPECT_TRUE(exchange->GetNewPictures()); });
    EXPECT_LT(sinceClose.elapsed(), 1500);
    EXPECT_EQ(requestsAtClose, 2);
    EXPECT_EQ(pictureRequests().size(), 2) << "requests went on after the window closed";
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(QFile::exists(settings.TempPictureFolder + u"p2.jpg"_s));
}

// Stop while a picture trickles in: it gets a short grace to arrive, is then dropped, and no
// other picture is asked for.
TEST_F(HostileServerTest, StopDropsATricklingPictureAfterItsGrace)
{
    ExchangeLimits limits;
    limits.stopGraceMilliseconds = 1000;
    exchange->setLimits(limits);
    serveList("fast.jpg\nslow.jpg\nnext.jpg\n");
    for (const char *name : {"fast.jpg", "slow.jpg", "next.jpg"})
        server.serve(picturesPath + QString::fromLatin1(name), QByteArray(500, 'j'));
    server.behave(picturesPath + u"slow.jpg"_s, {{u"rate"_s, 1}});
    QElapsedTimer sinceSlow;
    QElapsedTimer sinceStop;
    exchange->OncsMessage = [&](const QString &msg) {
        if (msg.endsWith(u"slow.jpg"_s))
            sinceSlow.start();
    };
    pump.onEvents = [&] {
        if (sinceSlow.isValid() && sinceSlow.elapsed() > 300 && !sinceStop.isValid()) {
            sinceStop.start();
            exchange->Stop();
        }
    };
    timed([&] { EXPECT_TRUE(exchange->GetNewPictures()); });
    ASSERT_TRUE(sinceStop.isValid());
    EXPECT_GE(sinceStop.elapsed(), 900);
    EXPECT_LT(sinceStop.elapsed(), 2500);
    EXPECT_TRUE(QFile::exists(settings.TempPictureFolder + u"fast.jpg"_s));
    EXPECT_FALSE(QFile::exists(settings.TempPictureFolder + u"slow.jpg"_s));
    EXPECT_EQ(pictureRequests(),
              (QStringList{picturesPath + u"fast.jpg"_s, picturesPath + u"slow.jpg"_s}));
}

// A server that sends a byte a second is given up on once the transfer's time is up, whatever
// is being fetched; an honest slow line gets its file within the same limit.
TEST_F(HostileServerTest, ATricklingServerIsGivenUpOnAtTheTimeLimitAndASlowLineIsNot)
{
    ExchangeLimits limits;
    limits.priceSeconds = limits.pictureListSeconds = limits.pictureSeconds = 3;
    exchange->setLimits(limits);
    serveZip(goodExports);

    // The price archive at one byte a second.
    server.behave(archivePath, {{u"rate"_s, 1}});
    qint64 ms = timed([&] { EXPECT_FALSE(exchange->GetNewPrice()); });
    EXPECT_GE(ms, 2500);
    EXPECT_LT(ms, 6000);
    EXPECT_EQ(workFiles(), QStringList());

    // The picture list, then one picture of two.
    serveList("slow.jpg\r\nfast.jpg\r\n");
    server.behave(listPath, {{u"rate"_s, 1}});
    ms = timed([&] { EXPECT_TRUE(exchange->GetNewPictures()); });
    EXPECT_LT(ms, 6000);
    EXPECT_EQ(prompts.texts(u"message"_s), QStringList{notFound});
    server.behave(listPath, {});
    server.serve(picturesPath + u"slow.jpg"_s, QByteArray(500, 's'));
    server.serve(picturesPath + u"fast.jpg"_s, QByteArray(500, 'f'));
    server.behave(picturesPath + u"slow.jpg"_s, {{u"rate"_s, 1}});
    ms = timed([&] { EXPECT_TRUE(exchange->GetNewPictures()); });
    EXPECT_LT(ms, 6000);
    EXPECT_FALSE(QFile::exists(settings.TempPictureFolder + u"slow.jpg"_s));
    EXPECT_TRUE(QFile::exists(settings.TempPictureFolder + u"fast.jpg"_s));

    // 40 KB that do not compress, at 20 KB a second: two seconds of a three-second limit.
    QRandomGenerator random(7);
    QByteArray noise(40000, Qt::Uninitialized);
    for (char &b : noise)
        b = char(random.bounded(256));
    serveZip({{u"ExportPrice.csv"_s, noise}, {u"ExportClass.csv"_s, "ID;NAME\r\n"}});
    server.behave(archivePath, {{u"rate"_s, 20000}});
    ms = timed([&] { EXPECT_TRUE(exchange->GetNewPrice()); });
    EXPECT_GE(ms, 1000);
    EXPECT_LT(pump.longestGapMs, 500);
}

// Stop gives up the price download at once; the next update really asks the server again.
TEST_F(HostileServerTest, StopEndsThePriceDownloadAndTheNextUpdateContactsTheServer)
{
    serveZip(goodExports);
    server.behave(archivePath, {{u"rate"_s, 1}});
    QElapsedTimer sinceStart;
    QElapsedTimer sinceStop;
    pump.onEvents = [&] {
        if (!sinceStart.isValid())
            sinceStart.start();
        if (sinceStart.elapsed() > 300 && !sinceStop.isValid()) {
            sinceStop.start();
            exchange->Stop();
        }
    };
    timed([&] { EXPECT_FALSE(exchange->GetNewPrice()); });
    ASSERT_TRUE(sinceStop.isValid());
    EXPECT_LT(sinceStop.elapsed(), 1000);
    EXPECT_TRUE(exchange->Stopped());
    EXPECT_EQ(stopButton, (std::vector<bool>{true, false}));
    EXPECT_EQ(workFiles(), QStringList());

    pump.onEvents = nullptr;
    server.behave(archivePath, {});
    EXPECT_TRUE(exchange->GetNewPrice());
    EXPECT_FALSE(exchange->Stopped());
    EXPECT_EQ(server.requests(), (QStringList{archivePath, archivePath}));
}

// What a download or an archive may put on disk is bounded, and only the two exports the
// import reads are ever unpacked.
TEST_F(HostileServerTest, DownloadsAndArchivesStayUnderTheirDiskBounds)
{
    ExchangeLimits limits;
    limits.priceArchiveBytes = 2 << 20;
    limits.entryBytes = 4 << 20;
    limits.unpackedBytes = 6 << 20;
    limits.pictureBytes = 256 << 10;
    limits.pictureListBytes = 1 << 20;
    exchange->setLimits(limits);
    const QByteArray bigExport(3 << 20, ';');

    struct Case {
        const char *name;
        std::function<void()> serve;
        bool updated;
        QStringList files; // the working folder afterwards
        qint64 bound;      // the most the folders may hold at any time
    };
    auto manyEntries = [](const QString &pattern, int count) {
        ArchiveEntries entries = goodExports;
        for (int i = 0; i < count; ++i)
            entries.push_back({pattern.arg(i, 4, 10, QChar(u'0')), "x"});
        return entries;
    };
    const qint64 slack = 256 << 10;
    const std::vector<Case> cases = {
        {"5 GB announced",
         [&] {
             serveZip(goodExports);
             server.behave(archivePath, {{u"declare"_s, 5LL << 30}});
         },
         false,
         {},
         slack},
        {"a body that never ends",
         [&] {
             serveZip(goodExports);
             server.behave(archivePath, {{u"endless"_s, true}});
         },
         false,
         {},
         limits.priceArchiveBytes + slack},
        {"eight large Export0N.csv entries besides the exports",
         [&] {
             ArchiveEntries entries = goodExports;
             for (int i = 1; i <= 8; ++i)
                 entries.push_back({u"Export0%1.csv"_s.arg(i), bigExport});
             serveZip(entries);
         },
         true,
         {u"ExportClass.csv"_s, u"ExportPrice.csv"_s, u"ExportToCatalog.zip"_s},
         limits.priceArchiveBytes + slack},
        {"one export given eight times over",
         [&] {
             ArchiveEntries entries = goodExports;
             for (int i = 0; i < 8; ++i)
                 entries.push_back({u"ExportPrice.csv"_s, bigExport});
             serveZip(entries);
         },
         false,
         {u"ExportToCatalog.zip"_s},
         limits.priceArchiveBytes + limits.unpackedBytes + slack},
        {"3000 one-byte Export*.csv entries",
         [&] { serveZip(manyEntries(u"Export%1.csv"_s, 3000)); },
         true,
         {u"ExportClass.csv"_s, u"ExportPrice.csv"_s, u"ExportToCatalog.zip"_s},
         limits.priceArchiveBytes + slack},
        {"3000 entries all named ExportPrice.csv",
         [&] {
             ArchiveEntries entries = goodExports;
             entries.insert(entries.end(), 3000, {u"ExportPrice.csv"_s, "x"});
             serveZip(entries);
         },
         false,
         {u"ExportToCatalog.zip"_s},
         limits.priceArchiveBytes + slack},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.reset();
        for (const QString &name : workFiles())
            QFile::remove(settings.WorkFolder + name);
        c.serve();
        const qint64 ms = timed([&] { EXPECT_EQ(exchange->GetNewPrice(), c.updated); });
        EXPECT_LT(ms, 20000);
        EXPECT_EQ(workFiles(), c.files);
        EXPECT_LE(pump.peakBytes, c.bound);
    }

    // A picture or a picture list past its bound is dropped like a failed one.
    server.reset();
    serveList("big.jpg\r\nsmall.jpg\r\n");
    server.serve(picturesPath + u"big.jpg"_s, QByteArray(1 << 20, 'b'));
    server.serve(picturesPath + u"small.jpg"_s, "small");
    timed([&] { EXPECT_TRUE(exchange->GetNewPictures()); });
    EXPECT_FALSE(QFile::exists(settings.TempPictureFolder + u"big.jpg"_s));
    EXPECT_TRUE(QFile::exists(settings.TempPictureFolder + u"small.jpg"_s));
    EXPECT_LE(pump.peakBytes, (1 << 20) + slack);
    server.behave(listPath, {{u"declare"_s, 5LL << 30}});
    timed([&] { EXPECT_TRUE(exchange->GetNewPictures()); });
    EXPECT_EQ(prompts.texts(u"message"_s), QStringList{notFound});
    EXPECT_LE(pump.peakBytes, limits.pictureListBytes + slack);
}

// A name this file system does not take (too long, or a folder's name) is skipped like an
// unsafe one, and the update goes on to the next name.
TEST_F(HostileServerTest, ANameTheFileSystemRefusesIsSkipped)
{
    const QByteArray longName = QByteArray(300, 'n') + ".jpg";
    QDir().mkpath(settings.TempPictureFolder + u"folder.jpg"_s);
    serveList("a.jpg\r\n" + longName + "\r\nfolder.jpg\r\nb.jpg\r\n");
    for (const char *name : {"a.jpg", "folder.jpg", "b.jpg"})
        server.serve(picturesPath + QString::fromLatin1(name), "jpeg");
    timed([&] { EXPECT_TRUE(exchange->GetNewPictures()); });
    EXPECT_TRUE(QFile::exists(settings.TempPictureFolder + u"a.jpg"_s));
    EXPECT_TRUE(QFile::exists(settings.TempPictureFolder + u"b.jpg"_s));
    EXPECT_TRUE(QFileInfo(settings.TempPictureFolder + u"folder.jpg"_s).isDir());
    EXPECT_EQ(pictureRequests(),
              (QStringList{picturesPath + u"a.jpg"_s, picturesPath + u"b.jpg"_s}));
    EXPECT_TRUE(prompts.shown.empty());
}

// Runs the operation in a child process under a resource limit; what it threw, or "done".
QString inChild(int resource, const std::function<rlim_t()> &limitOf,
                const std::function<void()> &operation)
{
    return replyOfChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        QString result = u"done"_s;
        // The sanitizers check an object's type once per type, and need file handles for it:
        // done here, before the handles run out.
        try {
            throw ExchangeFileError(ExchangeFileError::Action::Create, u"x"_s, 0);
        } catch (const std::exception &e) {
            (void)e.what();
        }
        rlimit saved{};
        getrlimit(resource, &saved);
        const rlim_t limit = limitOf();
        const rlimit r{limit, saved.rlim_max};
        setrlimit(resource, &r);
        try {
            operation();
            setrlimit(resource, &saved);
        } catch (...) {
            // The sanitizers need a file handle of their own to look at the exception.
            setrlimit(resource, &saved);
            try {
                throw;
            } catch (const std::exception &e) {
                result = QString::fromUtf8(e.what());
            }
        }
        return result;
    });
}

// The number the next opened file would get: a limit of it leaves no handle free.
rlim_t nextDescriptor()
{
    const int fd = dup(0);
    close(fd);
    return rlim_t(fd);
}

// A full disk or no file handle left reaches the user in Russian, saying what to do; short
// enough for a message box.
TEST_F(HostileServerTest, FileErrorsReachTheUserInRussian)
{
    server.serve(picturesPath + u"big.jpg"_s, QByteArray(100000, 'b'));
    serveList("big.jpg\r\n");
    const struct {
        const char *what;
        int resource;
        std::function<rlim_t()> limit;
        std::function<void()> operation;
        QString expected;
    } cases[] = {
        {"full disk", RLIMIT_FSIZE, [] { return rlim_t(8192); },
         [&] { exchange->GetNewPictures(); }, u"Не удалось записать файл «"_s},
        {"no file handle left", RLIMIT_NOFILE, nextDescriptor,
         [&] { exchange->GetOnePicture(u"big.jpg"_s); }, u"Не удалось создать файл «"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = inChild(c.resource, c.limit, c.operation);
        EXPECT_TRUE(message.startsWith(c.expected)) << message.toStdString();
        EXPECT_TRUE(message.contains(u"повторите загрузку"_s)) << message.toStdString();
        EXPECT_LT(message.size(), 300);
    }
}

} // namespace
