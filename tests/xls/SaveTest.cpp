// Saving a workbook over what the user named: the file system's rules for the name, the
// permissions and the links are respected, and the name keeps the old file until the new one
// is whole and on the disk.
#include "ReadBack.h"
#include "support/TempDir.h"
#include "xls/CFile.h"
#include "xls/XLSFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A small workbook; its stream, wrapped as the file would wrap it, for comparing bytes.
struct Book {
    TXLSFile file;
    Book() { file.Workbook().Sheets().Item(0).Cells().Item(0, 0).setValue(u"Заказ"_s); }
    QByteArray expected()
    {
        const QByteArray stream = ReadBack::workbookStream(file);
        TCFile memory;
        memory.Root().CreateStream(u"Workbook"_s).WriteBuffer(stream.constData(), stream.size());
        memory.Close();
        return memory.image();
    }
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

// Sets the process's umask for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : m_saved(::umask(mask)) {}
    ~Umask() { ::umask(m_saved); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_saved;
};

} // namespace

TEST(WorkbookSave, ExistingFileKeepsItsPermissions)
{
    TempDir dir;
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664), mode_t(0200)}) {
        SCOPED_TRACE(mode);
        const QString path = dir.write(u"заказ.xls"_s, "old workbook");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        Book book;
        book.file.SaveAs(path);
        EXPECT_EQ(modeOf(path) & 07777, mode);
        EXPECT_EQ(contents(path), book.expected());
        EXPECT_EQ(entriesOf(dir.path()), QStringList{u"заказ.xls"_s});
        ::chmod(QFile::encodeName(path).constData(), 0600);
    }
}

TEST(WorkbookSave, NewFileFollowsTheUmask)
{
    TempDir dir;
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(mask);
        const QString path = dir.file(u"new-%1.xls"_s.arg(mask, 0, 8));
        {
            Umask umask(mask);
            Book book;
            book.file.SaveAs(path);
        }
        EXPECT_EQ(modeOf(path) & 07777, 0666 & ~mask);
    }
}

// A file nobody may write to is refused, whoever runs the program (the tests may run as the
// superuser, who could write to it all the same), and is left as it was.
TEST(WorkbookSave, ReadOnlyFileIsRefusedAndKept)
{
    TempDir dir;
    const QString path = dir.write(u"заказ.xls"_s, "old workbook");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    Book book;
    try {
        book.file.SaveAs(path);
        FAIL() << "a read-only file was replaced";
    } catch (const ECFileError &e) {
        EXPECT_EQ(e.code(), 0);
        EXPECT_STREQ(e.what(), "Can not create a file");
    }
    EXPECT_EQ(contents(path), QByteArray("old workbook"));
    EXPECT_EQ(modeOf(path) & 07777, mode_t(0444));
    EXPECT_EQ(entriesOf(dir.path()), QStringList{u"заказ.xls"_s});
}

// The link stays a link and the file it points to gets the workbook: through a relative link,
// a link in another folder, a link to a link, and a link to a file not there yet.
TEST(WorkbookSave, SymbolicLinkIsFollowedAndKept)
{
    TempDir dir;
    QDir(dir.path()).mkpath(u"orders"_s);
    QDir(dir.path()).mkpath(u"desk"_s);
    struct Case {
        const char *what;
        QString link, linkText, target;
        bool targetExists;
    };
    const Case cases[] = {
        {"relative", dir.file(u"orders/link.xls"_s), u"real.xls"_s, dir.file(u"orders/real.xls"_s),
         true},
        {"other folder", dir.file(u"desk/order.xls"_s), dir.file(u"orders/kept.xls"_s),
         dir.file(u"orders/kept.xls"_s), true},
        {"link to a link", dir.file(u"desk/second.xls"_s), dir.file(u"desk/order.xls"_s),
         dir.file(u"orders/kept.xls"_s), true},
        {"missing target", dir.file(u"desk/new.xls"_s), u"../orders/later.xls"_s,
         dir.file(u"orders/later.xls"_s), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.targetExists && !QFileInfo::exists(c.target)) {
            QFile old(c.target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old workbook");
            old.close();
            ::chmod(QFile::encodeName(c.target).constData(), 0640);
        }
        ASSERT_EQ(::symlink(QFile::encodeName(c.linkText).constData(),
                            QFile::encodeName(c.link).constData()),
                  0);
        Book book;
        book.file.SaveAs(c.link);
        EXPECT_TRUE(S_ISLNK(modeOf(c.link)));
        char text[4096];
        const ssize_t n = ::readlink(QFile::encodeName(c.link).constData(), text, sizeof text);
        EXPECT_EQ(QFile::decodeName(QByteArray(text, n > 0 ? n : 0)), c.linkText);
        EXPECT_EQ(contents(c.target), book.expected());
        if (c.targetExists) {
            EXPECT_EQ(modeOf(c.target) & 07777, mode_t(0640));
        }
    }
    EXPECT_EQ(entriesOf(dir.file(u"orders"_s)),
              (QStringList{u"kept.xls"_s, u"later.xls"_s, u"link.xls"_s, u"real.xls"_s}));
    EXPECT_EQ(entriesOf(dir.file(u"desk"_s)),
              (QStringList{u"new.xls"_s, u"order.xls"_s, u"second.xls"_s}));
}

// Every name the file system takes works, the longest ones too, for a new file and over an
// existing one; a name it does not take fails with code 0.
TEST(WorkbookSave, EveryNameTheFileSystemTakesWorks)
{
    TempDir dir;
    const long nameMax = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GE(nameMax, 250);
    // 2 bytes a Cyrillic letter in the file system's encoding.
    const QStringList names = {
        QString(246, u'z') + u".xls"_s, QString(int(nameMax) - 4, u'z') + u".xls"_s,
        QString(123, u'ж') + u".xls"_s, u" ведущий пробел.xls"_s, u"-dash;semi'quote\"[x].xls"_s};
    for (const QString &name : names) {
        SCOPED_TRACE(QFile::encodeName(name).size());
        const QString path = dir.file(name);
        for (int round = 0; round < 2; ++round) {
            Book book;
            book.file.Workbook().Sheets().Item(0).Cells().Item(1, 0).setValue(round);
            book.file.SaveAs(path);
            EXPECT_EQ(contents(path), book.expected()) << round;
        }
    }
    EXPECT_EQ(entriesOf(dir.path()).size(), names.size());

    Book book;
    try {
        book.file.SaveAs(dir.file(QString(int(nameMax) + 1, u'z')));
        FAIL() << "a name too long for the file system was taken";
    } catch (const ECFileError &e) {
        EXPECT_EQ(e.code(), 0);
    }
    EXPECT_EQ(entriesOf(dir.path()).size(), names.size());
}

// Until the new file is complete and synced, the name holds the old file; a file never
// finished leaves it so.
TEST(WorkbookSave, NameKeepsTheOldFileUntilTheNewOneIsComplete)
{
    TempDir dir;
    const QString path = dir.write(u"заказ.xls"_s, "old workbook");
    const QByteArray big(300000, 'x');
    {
        TCFile file(path);
        file.Root().CreateStream(u"Workbook"_s).WriteBuffer(big.constData(), big.size());
        EXPECT_EQ(contents(path), QByteArray("old workbook"));
    }
    EXPECT_EQ(contents(path), QByteArray("old workbook"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList{u"заказ.xls"_s});

    TCFile file(path);
    file.Root().CreateStream(u"Workbook"_s).WriteBuffer(big.constData(), big.size());
    EXPECT_EQ(contents(path), QByteArray("old workbook"));
    file.Close();
    EXPECT_EQ(ReadBack::readers(path, false)[u"ole"_s].toObject()[u"size"_s].toInteger(),
              big.size());
    EXPECT_EQ(entriesOf(dir.path()), QStringList{u"заказ.xls"_s});
}

TEST(WorkbookSave, FolderUnderTheNameIsRefused)
{
    TempDir dir;
    QDir(dir.path()).mkpath(u"заказ.xls"_s);
    Book book;
    try {
        book.file.SaveAs(dir.file(u"заказ.xls"_s));
        FAIL() << "a folder was taken for the file";
    } catch (const ECFileError &e) {
        EXPECT_EQ(e.code(), 0);
    }
    EXPECT_TRUE(QFileInfo(dir.file(u"заказ.xls"_s)).isDir());
}
