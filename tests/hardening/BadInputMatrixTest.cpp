// One table of hostile inputs across the program: each with the message the user gets and the
// proof that no table, working file or archived order changed (and nothing was left behind).
#include "CatalogState.h"
#include "ChildReply.h"
#include "HostileServer.h"

#include "TestPaths.h"
#include "app/CatalogDataLoader.h"
#include "app/IniFile.h"
#include "app/SettingsFile.h"
#include "app/StartupData.h"
#include "common/Clock.h"
#include "common/TextUtils.h"
#include "data/CatalogTables.h"
#include "data/DatabaseError.h"
#include "data/GroupTreeBuild.h"
#include "data/ImportError.h"
#include "data/PriceImport.h"
#include "data/WorkingTablesLoad.h"
#include "exchange/TcsExchange.h"
#include "xls/CFileError.h"
#include "xls/XLSError.h"
#include "xls/XLSFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The window shows this when the price download gives no usable exports.
const QString noNewPrice = u"Не удается получить новый прайс из Интернета"_s;
// The text the picture update shows when the list cannot be fetched or unpacked; the cases compare
// it to the start of the reply.
const QString noPictureList = u"На сервере не найден фай \"pictures.txt.gz\""_s;
const QString archivePath = u"/tavrin/ExportToCatalog.zip"_s;
const QString listPath = u"/tavrin/pictures.txt.gz"_s;

// Deterministic for a given seed, so a failing case gets the same bytes on every run.
QByteArray garbage(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

QByteArray gzip(const QByteArray &data)
{
    z_stream z{};
    // A window of 15 + 16 makes zlib write a gzip header and trailer rather than a raw zlib
    // stream.
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can reach, so a single deflate call with
    // Z_FINISH fills in the whole stream; the buffer is then cut to total_out.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// A zip of stored entries, written by hand so the test needs no zip writer.
QByteArray zipOf(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    QByteArray body, directory;
    // Zip numbers are little-endian: u16 writes the low byte first, and u32 writes the low half
    // first.
    auto u16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](QByteArray &b, quint32 v) {
        u16(b, quint16(v & 0xFFFF));
        u16(b, quint16(v >> 16));
    };
    // For each entry, the local header with its data goes into body, and a matching
    // central-directory record pointing back at offset goes into directory.
    for (const auto &[name, data] : entries) {
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
        const quint32 offset = quint32(body.size());
        // The local file header signature, then version, flags, compression method 0 (stored),
        // time and date.
        u32(body, 0x04034b50);
        for (quint16 v : {20, 0, 0, 0, 0x21})
            u16(body, v);
        // The CRC and then the compressed and uncompressed sizes, which are equal because the data
        // is stored.
        for (quint32 v : {crc, quint32(data.size()), quint32(data.size())})
            u32(body, v);
        u16(body, quint16(name.size()));
        u16(body, 0);
        body += name + data;
        // The central directory record signature; it repeats the header fields and adds the
        // entry's offset in body.
        u32(directory, 0x02014b50);
        for (quint16 v : {20, 20, 0, 0, 0, 0x21})
            u16(directory, v);
        for (quint32 v : {crc, quint32(data.size()), quint32(data.size())})
            u32(directory, v);
        for (quint16 v : {quint16(name.size()), quint16(0), quint16(0), quint16(0), quint16(0)})
            u16(directory, v);
        u32(directory, 0);
        u32(directory, offset);
        directory += name;
    }
    QByteArray end;
    // The end of central directory record gives the entry counts, the directory's size, and its
    // offset, which is the size of body because the directory directly follows it.
    u32(end, 0x06054b50);
    for (quint16 v : {0, 0, int(entries.size()), int(entries.size())})
        u16(end, quint16(v));
    u32(end, quint32(directory.size()));
    u32(end, quint32(body.size()));
    u16(end, 0);
    return body + directory + end;
}

QByteArray fixture(const char *name)
{
    // The fixtures are read from the source tree. FERROW_SOURCE_DIR is a compile-time string
    // joined onto the literal.
    QFile file(QStringLiteral(FERROW_SOURCE_DIR "/tests/fixtures/hardening/") +
               QString::fromLatin1(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

using Run = std::function<QString(CatalogState &, HostileServer &)>;
using Prepare = std::function<void(CatalogState &)>;

struct Case {
    // The label passed to SCOPED_TRACE, so a failed check names its case.
    const char *name;
    Prepare damage; // what the hostile input does to the files before the program sees them
    // Runs the operation under test and returns the message the user would see, or a short outcome
    // for the operations that show none.
    Run run;
    QString expected;           // the message starts with this
    // A key listed here is excluded from the before-and-after comparison; every other snapshot key
    // must keep its digest.
    QStringList mayChange = {}; // snapshot keys the case changes by design
};

const Prepare nothing = [](CatalogState &) {};

// Returns the error prompts, one per line, when the import reports failure; "imported" on success;
// and the text of any exception, such as a failed write of a working file.
QString importWritten(CatalogState &c)
{
    try {
        if (!ImportPriceAndClasses(c.store, c.folder(), u"ExportPrice.csv"_s, u"ExportClass.csv"_s,
                                   c.messages, c.prompts))
            return c.prompts.texts(u"error"_s).join(u'\n');
        return u"imported"_s;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Writes both exports into the catalog folder under the names the import reads, then imports them.
QString import(CatalogState &c, const QByteArray &priceExport, const QByteArray &classExport)
{
    c.write(u"ExportPrice.csv"_s, priceExport);
    c.write(u"ExportClass.csv"_s, classExport);
    return importWritten(c);
}

const QByteArray priceHeader = "ID;CODE;FULLNAME\r\n";
const QByteArray classHeader = "ID;NAME;IDPARENT\r\n";
// A single group, converted to the Cyrillic code page the exports use, so the price cases fail on
// the price export alone.
const QByteArray goodClasses = classHeader + TextUtils::toCp1251(u"7;Группа;0\r\n"_s);

// The working files as start-up loads them, into a fresh database, and the group tree built
// from them: what the user is told, else how many products and groups there are to browse.
QString load(CatalogState &c)
{
    // A fresh database is used here, so nothing the catalog already holds in c.store affects what
    // is loaded.
    Database db;
    TableStore store(db);
    try {
        const QString notice = LoadWorkingTables(store, c.folder(), c.messages);
        // A non-empty notice means the working tables could not all be used; the user is told that
        // instead of building the tree.
        if (!notice.isEmpty())
            return notice;
        const GroupTreeNode tree = BuildGroupTree(store, c.folder(), c.messages);
        // The group count is only the tree root's direct children; for example, the rebuilt tree
        // cache gives "loaded, 3 products in 1 groups".
        return QStringLiteral("loaded, %1 products in %2 groups")
            .arg(store.rowCount(CatalogTables::Price))
            .arg(tree.children.size());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Overwrites the record area of the table's first page with zeros, as a bad sector or a stray
// write would, leaving the page's header and cell pointers.
void zeroRecordArea(const QString &path, const QString &table)
{
    // The inner block ends the Database and its statements before the file is rewritten with
    // QFile.
    int page = 0, pageSize = 0;
    {
        Database db;
        db.prepare(u"ATTACH DATABASE ?1 AS damaged"_s).bind(1, path).exec();
        Statement root = db.prepare(
            u"SELECT rootpage FROM damaged.sqlite_master WHERE name=?1 COLLATE NOCASE"_s);
        root.bind(1, table);
        ASSERT_TRUE(root.step());
        page = root.columnInt(0);
        root.reset();
        Statement size = db.prepare(u"PRAGMA damaged.page_size"_s);
        ASSERT_TRUE(size.step());
        pageSize = size.columnInt(0);
        size.reset();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Page numbers start at 1, so page n begins (n − 1) × pageSize bytes into the file.
    const qsizetype start = qsizetype(page - 1) * pageSize;
    // In the SQLite format, a table b-tree leaf page begins with the byte 0x0d.
    ASSERT_EQ(bytes.at(start), '\x0d') << "not a table leaf page";
    // The start of the page's cell content area is the big-endian 16-bit value at header bytes 5
    // and 6.
    const int content = (uchar(bytes.at(start + 5)) << 8) | uchar(bytes.at(start + 6));
    // The leaf page header takes 8 bytes, so a content start at or before it would leave nothing
    // to zero.
    ASSERT_GT(content, 8);
    bytes.replace(start + content, pageSize - content, QByteArray(pageSize - content, '\0'));
    f.seek(0);
    f.write(bytes);
}

// Start-up's catalog steps with IsImportOnStart set: what the user is told, then the outcome.
QString startWithImport(CatalogState &c)
{
    // A copy, so the case does not change c.settings for later steps; the file names make start-up
    // import the two exports written just before.
    CatalogSettings s = c.settings;
    s.IsImportOnStart = 1;
    s.PriceFileName = CatalogTables::PriceFile;
    s.ClassFileName = CatalogTables::ClassFile;
    s.PriceExportFileName = u"ExportPrice.csv"_s;
    s.ClassExportFileName = u"ExportClass.csv"_s;
    CatalogDataLoader loader;
    loader.setServices(s, c.messages, c.prompts);
    const bool loaded = InitData(s, loader);
    // The outcome comes first, then each error prompt on its own line, as in "loaded\nНе удалось
    // записать рабочий файл …".
    return (QStringList(loaded ? u"loaded"_s : u"must end"_s) << c.prompts.texts(u"error"_s))
        .join(u'\n');
}

QString readSettings(CatalogState &c)
{
    CatalogSettings s;
    ReadSettings(s, c.folder(), u"FerrowConfig.ini"_s, u"/opt/ferrow/"_s);
    // A settings file that could not be understood must not be taken for a first run.
    return s.FirstRun ? u"taken for a first run"_s : u"read"_s;
}

struct Exchange {
    // Declared before exchange, so the clock is constructed first: members are initialized in
    // declaration order, and exchange is built from clock.
    FixedClock clock{QDateTime(QDate(2026, 12, 11), QTime(10, 0))};
    TcsExchange exchange;
    Exchange(CatalogState &c, HostileServer &server) : exchange(c.prompts, clock)
    {
        exchange.setTimeouts(5000, 5);
        CatalogSettings s = c.settings;
        // Sends every request of the exchange to the hostile server instead of the configured
        // host.
        s.ConnectHostWWW = server.url();
        exchange.ApplyExchangeSettings(s);
        exchange.setProgramFilePath(c.file(u"bin/ferrow-catalog"_s));
    }
};

QString priceUpdate(CatalogState &c, HostileServer &server)
{
    Exchange e(c, server);
    try {
        // A false result becomes the window's own message; an exception, such as a failed write on
        // a full disk, reaches the user as its text.
        return e.exchange.GetNewPrice() ? u"new price"_s : noNewPrice;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

QString pictureUpdate(CatalogState &c, HostileServer &server)
{
    Exchange e(c, server);
    e.exchange.GetNewPictures();
    // The messages shown, followed by how many pictures were asked for, that is, every request
    // other than the one for the list.
    QStringList shown = c.prompts.texts(u"message"_s);
    const QStringList requests = server.requests();
    shown
        << QStringLiteral("%1 pictures requested").arg(requests.size() - requests.count(listPath));
    return shown.join(u'\n');
}

// Exports of 200 products: enough for the price file to outgrow a small file-size limit.
void writeTwoHundredProducts(CatalogState &c)
{
    QByteArray many = priceHeader;
    // The ids 200 to 399 give the 200 lines.
    for (int id = 200; id < 400; ++id)
        many += priceLine(id) + "\r\n";
    c.write(u"ExportPrice.csv"_s, many);
    c.write(u"ExportClass.csv"_s, goodClasses);
}

// Runs the operation in a child process that cannot write files longer than limit bytes (as
// on a full disk); the child also reports whether its tables changed.
QString withFileSizeLimit(CatalogState &c, rlim_t limit, const std::function<QString()> &op)
{
    return replyOfChild([&] {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // child, so the code under test has to handle the failure.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        const CatalogState::Snapshot before = c.tables();
        QString result = op();
        // Any change to the tables inside the child prefixes the result, so startsWith fails for
        // that case.
        if (c.tables() != before)
            result = u"tables changed: "_s + result;
        return result;
    });
}

// 8 KiB: the longest file the full-disk cases may write.
const rlim_t fullDisk = 8 * 1024;

std::vector<Case> cases()
{
    // Captured by value in the lambdas below, so each can use it after cases() returns.
    const QByteArray line1 = priceLine(101);
    return {
        // The supplier's exports.
        {"truncated price export", nothing,
         [=](CatalogState &c, HostileServer &) {
             return import(c, priceHeader + priceLine(100) + "\r\n" + line1.left(30), goodClasses);
         },
         u"ExportPrice.csv, строка 3, поле KOLTEK: \"\" не является числом"_s},
        {"empty price export",
         nothing,
         [](CatalogState &c, HostileServer &) { return import(c, {}, goodClasses); },
         u"imported"_s,
         // An empty export adds nothing; the rest of a good import still happens.
         {u"table Class"_s, u"file Class.lst"_s, u"file Tree.lst"_s, u"folder"_s}},
        {"binary garbage classifier export", nothing,
         [=](CatalogState &c, HostileServer &) {
             return import(c, priceHeader + line1, classHeader + garbage(4000, 1) + "\n1;x;0");
         },
         u"ExportClass.csv, строка 2, поле ID: "_s},
        {"price export in UTF-16 instead of the Cyrillic code page", nothing,
         [=](CatalogState &c, HostileServer &) {
             const QString text =
                 QString::fromLatin1(priceHeader) + TextUtils::fromCp1251(line1) + u"\r\n"_s;
             // The text's UTF-16 code units, prefixed with the FF FE byte-order mark: this is
             // bytes the import does not expect, not a conversion to its code page.
             const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
             return import(c, "\xFF\xFE" + utf16, goodClasses);
         },
         u"ExportPrice.csv, строка 2, поле ID: \"1\uFFFD0\uFFFD1\uFFFD\" не является числом"_s},
        {"overlong number field", nothing,
         [=](CatalogState &c, HostileServer &) {
             // The id becomes 100 000 nines followed by the rest of line1 after its first three
             // bytes. The message quotes only 60 of them and an ellipsis, which keeps it below the
             // 400-character limit the test sets.
             return import(c, priceHeader + QByteArray(100000, '9') + line1.mid(3), goodClasses);
         },
         u"ExportPrice.csv, строка 2, поле ID: \""_s + QString(60, u'9') +
             u"…\" вне допустимых пределов"_s},
        {"overlong line", nothing,
         [=](CatalogState &c, HostileServer &) {
             // 8 << 20 is 8 MiB of "x" in one line; again only 60 characters are quoted.
             return import(c, priceHeader + QByteArray(8 << 20, 'x') + "\r\n", goodClasses);
         },
         u"ExportPrice.csv, строка 2, поле ID: \""_s + QString(60, u'x') +
             u"…\" не является числом"_s},

        // The working files at start-up. A damaged archive or classifier is set aside whole,
        // never deleted, and the user is told what to do; the tree cache is simply rebuilt.
        {"truncated archive of order lines",
         [](CatalogState &c) {
             // Keeps only the first 1500 bytes of the order archive.
             QFile doc(c.file(CatalogTables::DocFile));
             doc.open(QIODevice::ReadOnly);
             c.write(CatalogTables::DocFile, doc.readAll().left(1500));
         },
         [](CatalogState &c, HostileServer &) { return load(c); },
         u"Архив заказов повреждён (файл Doc.lst) и не может быть открыт. Его файлы отложены"_s,
         {u"file Main.lst"_s, u"file Doc.lst"_s, u"folder"_s}},
        {"binary garbage classifier working file",
         [](CatalogState &c) { c.write(CatalogTables::ClassFile, garbage(8192, 2)); },
         [](CatalogState &c, HostileServer &) { return load(c); },
         u"Рабочий файл классификатора Class.lst повреждён и отложен как Class.lst.damaged. "
         u"Запустите программу снова"_s,
         {u"file Class.lst"_s, u"folder"_s}},
        {"order headers holding another table",
         [](CatalogState &c) {
             // Main.lst receives the bytes of the tree cache, so it is a readable file that holds
             // the wrong table.
             QFile tree(c.file(CatalogTables::TreeFile));
             tree.open(QIODevice::ReadOnly);
             c.write(CatalogTables::MainFile, tree.readAll());
         },
         [](CatalogState &c, HostileServer &) { return load(c); },
         u"Архив заказов повреждён (файл Main.lst)"_s,
         {u"file Main.lst"_s, u"file Doc.lst"_s, u"folder"_s}},
        {"binary garbage group tree cache",
         [](CatalogState &c) { c.write(CatalogTables::TreeFile, garbage(4096, 5)); },
         [](CatalogState &c, HostileServer &) { return load(c); },
         u"loaded, 3 products in 1 groups"_s,
         {u"file Tree.lst"_s}},
        {"record area of the price list's page zeroed",
         [](CatalogState &c) { zeroRecordArea(c.file(CatalogTables::PriceFile), u"Price"_s); },
         [](CatalogState &c, HostileServer &) { return load(c); },
         // As the load has it for a damaged price list: an empty one until the next import.
         u"loaded, 0 products in 0 groups"_s,
         {u"file Price.lst"_s, u"file Tree.lst"_s}},

        // The settings file: read whatever it holds, and never rewritten by reading.
        {"binary garbage settings file",
         [](CatalogState &c) { c.write(u"FerrowConfig.ini"_s, garbage(3000, 3)); },
         [](CatalogState &c, HostileServer &) { return readSettings(c); }, u"read"_s},
        {"overlong settings line",
         [](CatalogState &c) {
             // 4 << 20 is a 4 MiB value. mayChange is empty, so reading must leave the file byte
             // for byte as it was.
             c.write(u"FerrowConfig.ini"_s,
                     "[COMMON]\r\nOrgname=" + QByteArray(4 << 20, 'Z') + "\r\n");
         },
         [](CatalogState &c, HostileServer &) { return readSettings(c); }, u"read"_s},

        // The price download.
        {"price archive answered with HTTP 500", nothing,
         [](CatalogState &c, HostileServer &s) {
             // The archive itself is good; only the 500 status should make the download fail.
             s.serve(archivePath, zipOf({{"ExportPrice.csv", "x"}, {"ExportClass.csv", "y"}}));
             s.behave(archivePath, {{u"status"_s, 500}});
             return priceUpdate(c, s);
         },
         noNewPrice},
        {"price archive redirected elsewhere", nothing,
         [](CatalogState &c, HostileServer &s) {
             s.serve(u"/other/a.zip"_s,
                     zipOf({{"ExportPrice.csv", "x"}, {"ExportClass.csv", "y"}}));
             s.behave(archivePath, {{u"redirect"_s, s.url() + u"/other/a.zip"_s}});
             QString result = priceUpdate(c, s);
             // Fetching the redirect target prefixes the result, so following a redirect to any
             // address fails the case.
             if (s.requests().contains(u"/other/a.zip"_s))
                 result = u"followed the redirect: "_s + result;
             return result;
         },
         noNewPrice},
        {"price archive cut off mid-transfer", nothing,
         [](CatalogState &c, HostileServer &s) {
             // A stored entry of 200 000 bytes, with the connection cut after 70 000 of them.
             s.serve(archivePath, zipOf({{"ExportPrice.csv", QByteArray(200000, 'p')},
                                         {"ExportClass.csv", "y"}}));
             s.behave(archivePath, {{u"cut"_s, 70000}});
             return priceUpdate(c, s);
         },
         noNewPrice},
        {"empty price archive", nothing,
         [](CatalogState &c, HostileServer &s) {
             s.serve(archivePath, {});
             return priceUpdate(c, s);
         },
         noNewPrice},
        {"binary garbage price archive", nothing,
         [](CatalogState &c, HostileServer &s) {
             s.serve(archivePath, garbage(50000, 4));
             return priceUpdate(c, s);
         },
         noNewPrice},
        {"price archive with a 2 GB entry", nothing,
         [](CatalogState &c, HostileServer &s) {
             s.serve(archivePath, fixture("declared_2gb.zip"));
             // The fixture holds a zip that declares a 2 GB entry; writing the export at all
             // prefixes the result.
             QString result = priceUpdate(c, s);
             if (QFileInfo::exists(c.file(u"ExportPrice.csv"_s)))
                 result = u"the entry was written: "_s + result;
             return result;
         },
         noNewPrice},
        {"price archive without the classifier", nothing,
         [](CatalogState &c, HostileServer &s) {
             // The price export alone: without the classifier there is no new price.
             s.serve(archivePath, zipOf({{"ExportPrice.csv", priceHeader + priceLine(9)}}));
             return priceUpdate(c, s);
         },
         noNewPrice},

        // The picture update.
        {"picture list of 100 000 names", nothing,
         [](CatalogState &c, HostileServer &s) {
             QByteArray list;
             // i % 40 gives 40 names, and i % 3 spells every third line in capitals. Each name is
             // first met at i equal to its own number, so 0, 3, 6 and so on up to 39 are first
             // asked as ".JPG". The 40 requests show that repeated names are not asked for again.
             for (int i = 0; i < 100000; ++i)
                 list += QByteArray::number(i % 40) + (i % 3 ? ".jpg\r\n" : ".JPG\r\n");
             // Only 0.jpg to 4.jpg are served, in lower case. Since 0 and 3 are asked as ".JPG",
             // only 1, 2 and 4 arrive, which makes the 3 received.
             for (int i = 0; i < 5; ++i)
                 s.serve(u"/components/com_virtuemart/shop_image/product/%1.jpg"_s.arg(i), "jpeg");
             s.serve(listPath, gzip(list));
             QString result = pictureUpdate(c, s);
             result += QStringLiteral(", %1 received")
                           .arg(QDir(c.settings.TempPictureFolder)
                                    .entryList({u"*.jpg"_s}, QDir::Files)
                                    .size());
             return result;
         },
         // The first spelling of each name is the one asked for; the server minds the case.
         u"40 pictures requested, 3 received"_s},
        {"picture list answered with HTTP 500", nothing,
         [](CatalogState &c, HostileServer &s) {
             // The list itself is valid gzip; only the status should stop the update before any
             // picture is asked for.
             s.serve(listPath, gzip("1.jpg\r\n"));
             s.behave(listPath, {{u"status"_s, 500}});
             return pictureUpdate(c, s);
         },
         noPictureList + u"\n0 pictures requested"_s},
        {"picture list that is no gzip file", nothing,
         [](CatalogState &c, HostileServer &s) {
             // Plain text where gzip is expected.
             s.serve(listPath, "1.jpg\r\n2.jpg\r\n");
             return pictureUpdate(c, s);
         },
         noPictureList + u"\n0 pictures requested"_s},

        // A full disk.
        {"full disk while saving the price list", nothing,
         [](CatalogState &c, HostileServer &) {
             return withFileSizeLimit(c, fullDisk, [&c] {
                 try {
                     // Saves the in-memory price table over its working file with only 8 KiB
                     // allowed.
                     c.store.save(CatalogTables::Price, c.file(CatalogTables::PriceFile));
                     return u"saved"_s;
                 } catch (const std::exception &e) {
                     return QString::fromUtf8(e.what());
                 }
             });
         },
         u"Не удалось записать рабочий файл "_s},
        {"full disk during an import", nothing,
         [](CatalogState &c, HostileServer &) {
             writeTwoHundredProducts(c);
             // 200 products make the price file outgrow the 8 KiB limit during the import.
             return withFileSizeLimit(c, fullDisk, [&c] { return importWritten(c); });
         },
         u"Не удалось записать рабочий файл "_s},
        {"full disk during the import at start-up", nothing,
         [](CatalogState &c, HostileServer &) {
             writeTwoHundredProducts(c);
             // Start-up goes on with the files it has, so the outcome is "loaded" even though the
             // import failed.
             return withFileSizeLimit(c, fullDisk, [&c] { return startWithImport(c); });
         },
         // The start goes on with the files it has; the user is told once, in Russian.
         u"loaded\nНе удалось записать рабочий файл "_s},
        {"full disk while saving the settings", nothing,
         [](CatalogState &c, HostileServer &) {
             // A 1 KiB limit with a 5000-character address, so the settings file cannot be written
             // whole.
             return withFileSizeLimit(c, 1024, [&c] {
                 CatalogSettings s = c.settings;
                 s.OrgAdress = QString(5000, u'Ж');
                 try {
                     WriteSettings(s, c.folder(), u"FerrowConfig.ini"_s);
                     return QStringLiteral("saved, %1 bytes")
                         .arg(QFileInfo(c.file(u"FerrowConfig.ini"_s)).size());
                 } catch (const std::exception &e) {
                     return QString::fromUtf8(e.what());
                 }
             });
         },
         u"Не удалось записать файл"_s},
        {"full disk while exporting the order", nothing,
         [](CatalogState &c, HostileServer &) {
             return withFileSizeLimit(c, fullDisk, [&c] {
                 // 500 rows of text in the first sheet, enough for the saved workbook to pass 8
                 // KiB.
                 TXLSFile file;
                 for (int row = 0; row < 500; ++row)
                     file.Workbook().Sheets().Item(0).Cells().Item(row, 0).setValue(
                         u"Ручка шариковая синяя %1"_s.arg(row));
                 const QString path = c.file(u"order.xls"_s);
                 try {
                     file.SaveAs(path);
                     return u"saved"_s;
                 } catch (const std::exception &e) {
                     // Any file left at the path prefixes the message, so a partial order file
                     // fails the case.
                     return (QFileInfo::exists(path) ? u"a file was left: "_s : QString()) +
                            QString::fromUtf8(e.what());
                 }
             });
         },
         u"Can not commit a storage"_s},
        {"full disk while downloading the price", nothing,
         [](CatalogState &c, HostileServer &s) {
             // 100 000 bytes of price export, so unpacking writes past 8 KiB.
             s.serve(archivePath, zipOf({{"ExportPrice.csv", QByteArray(100000, 'p')},
                                         {"ExportClass.csv", "y"}}));
             return withFileSizeLimit(c, fullDisk, [&] { return priceUpdate(c, s); });
         },
         u"Не удалось записать файл"_s},
    };
}

} // namespace

TEST(BadInputMatrix, EachHostileInputGetsItsMessageAndChangesNothing)
{
    // One server serves every case; reset clears what the previous case served and the requests it
    // recorded.
    HostileServer server;
    for (const Case &bad : cases()) {
        SCOPED_TRACE(bad.name);
        server.reset();
        // Each case gets a fresh catalog, so one case's damage does not reach the next.
        CatalogState catalog;
        bad.damage(catalog);
        // The snapshot is taken after the damage, so only what the program does afterwards is
        // compared.
        const CatalogState::Snapshot before = catalog.snapshot();
        const QString message = bad.run(catalog, server);
        EXPECT_TRUE(message.startsWith(bad.expected))
            << "message: " << message.left(300).toStdString()
            << "\nexpected: " << bad.expected.toStdString();
        // Beyond its start, every message must stay short enough to be read.
        EXPECT_LT(message.size(), 400) << "an unreadably long message";
        const CatalogState::Snapshot after = catalog.snapshot();
        // Only the keys present before the run are compared; each must keep its digest unless the
        // case lists it in mayChange.
        for (const auto &[key, digest] : before) {
            if (!bad.mayChange.contains(key)) {
                EXPECT_EQ(after.at(key), digest) << key.toStdString() << " changed";
            }
        }
    }
}
