/*
 * Tests ReadSettings and WriteSettings on a settings file in a fresh temporary folder per case.
 * readFrom reads a record with a fixed program folder. iniWith puts lines under the COMMON section
 * header, modeOf reads permission bits, and keysOf lists the keys in file order. The cases cover
 * the defaults and the file a first run writes, how each value is parsed, round trips of every
 * field, text outside the code page, hand-written UTF-8, line breaks inside values, other sections
 * kept, permissions tightened, and a failed write reported as IniFileError.
 */
#include "app/SettingsFile.h"
#include "app/IniFile.h"
#include "common/TextUtils.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString iniName = QStringLiteral("FerrowConfig.ini");
// The program folder given to ReadSettings. The defaults of PathBase and PathPicture are built
// from it.
const QString programFolder = QStringLiteral("/opt/ferrow/");

QByteArray iniWith(const QByteArray &lines)
{
    // Only the section header carries a CRLF. The lines follow exactly as given, so a case can use
    // LF endings or no lines at all.
    return "[COMMON]\r\n" + lines;
}

CatalogSettings readFrom(const TempDir &dir)
{
    CatalogSettings s;
    ReadSettings(s, dir.path(), iniName, programFolder);
    return s;
}

unsigned modeOf(const QString &path)
{
    // The stat struct starts zeroed. If stat fails, 0 is returned, which no expected mode equals.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so
    // 0600 means owner read and write only.
    return st.st_mode & 07777;
}

QStringList keysOf(const QByteArray &bytes)
{
    QStringList keys;
    // Splitting on LF alone leaves a CR on each line. This does not matter because only the text
    // before the first = is kept, and the header has no =.
    for (const QByteArray &line : bytes.split('\n'))
        if (line.contains('='))
            keys << QString::fromLatin1(line.left(line.indexOf('=')));
    return keys;
}

} // namespace

TEST(SettingsFile, MissingFileGivesDefaultsAndWritesAllKeysInOrderOwnerOnly)
{
    TempDir dir;
    // There is no file in the folder: the read gives defaults, marks a first run and writes the
    // file.
    const CatalogSettings s = readFrom(dir);

    EXPECT_TRUE(s.FirstRun);
    EXPECT_EQ(s.PathBase, programFolder);
    EXPECT_EQ(s.PathPicture, programFolder + QStringLiteral("pictures/"));
    EXPECT_EQ(s.IsInputKolByWindow, 1);
    EXPECT_EQ(s.IsImportOnStart, 0);
    EXPECT_EQ(s.PostName, QStringLiteral("ООО ТД \"Ferrow\""));
    EXPECT_EQ(s.ConnectHostWWW, QStringLiteral("127.0.0.1:8080")); // bare host on a first run
    EXPECT_EQ(s.ConnectPortWWW, 80);

    const QByteArray bytes = dir.read(iniName);
    ASSERT_TRUE(bytes.startsWith("[COMMON]\r\n"));
    // 29 CRLFs: one after the section header and one after each of the 28 keys listed below.
    EXPECT_EQ(bytes.count("\r\n"), 29);
    EXPECT_EQ(bytes.count('\n'), 29); // no bare LF
    const QStringList expectedKeys = {QStringLiteral("PathPicture"),
                                      QStringLiteral("PathBase"),
                                      QStringLiteral("IsInputKolByWindow"),
                                      QStringLiteral("PostName"),
                                      QStringLiteral("PostAdress"),
                                      QStringLiteral("PostInn"),
                                      QStringLiteral("PostKpp"),
                                      QStringLiteral("PostContactFace"),
                                      QStringLiteral("PostTels"),
                                      QStringLiteral("MailForsend"),
                                      QStringLiteral("Orgname"),
                                      QStringLiteral("OrgAdress"),
                                      QStringLiteral("OrgInn"),
                                      QStringLiteral("OrgKpp"),
                                      QStringLiteral("OrgContactFace"),
                                      QStringLiteral("OrgTels"),
                                      QStringLiteral("OrgMail"),
                                      QStringLiteral("IsImportOnStart"),
                                      QStringLiteral("ConnectPasswordWWW"),
                                      QStringLiteral("ConnectUserNameWWW"),
                                      QStringLiteral("ConnectHostWWW"),
                                      QStringLiteral("ConnectPassive"),
                                      QStringLiteral("ConnectPortWWW"),
                                      QStringLiteral("ProxyHost"),
                                      QStringLiteral("ProxyUserName"),
                                      QStringLiteral("ProxyPassword"),
                                      QStringLiteral("ProxyPort"),
                                      QStringLiteral("ProxyType")};
    EXPECT_EQ(keysOf(bytes), expectedKeys);
    for (const char *line : {"ProxyType=0\r\n", "ConnectPortWWW=80\r\n", "IsInputKolByWindow=1\r\n",
                             "IsImportOnStart=0\r\n", "ConnectPassive=0\r\n"})
        EXPECT_TRUE(bytes.contains(line)) << line;
    // The file is written in the CP1251 code page, so the expected line is encoded the same way
    // before searching.
    EXPECT_TRUE(bytes.contains(TextUtils::toCp1251(QStringLiteral("PostName=ООО ТД \"Ferrow\""))));
    // Mode 0600: readable and writable by the owner only.
    EXPECT_EQ(modeOf(dir.file(iniName)), 0600);

    // The file now exists: the next start is not a first run and reads the same values.
    CatalogSettings again = readFrom(dir);
    EXPECT_FALSE(again.FirstRun);
    // FirstRun is the only field allowed to differ. Once it is set back, the two records must be
    // equal.
    again.FirstRun = true;
    EXPECT_EQ(again, s);
}

TEST(SettingsFile, ExistingFileReadsEachKeyOrItsDefault)
{
    // Each case writes its lines under COMMON into its own folder and checks the record read back.
    struct Case {
        const char *name;
        QByteArray lines;
        std::function<void(const CatalogSettings &)> check;
    };
    const std::vector<Case> cases = {
        {"empty file gives the URL form of the host and every default", "",
         [](const CatalogSettings &s) {
             EXPECT_FALSE(s.FirstRun);
             EXPECT_EQ(s.ConnectHostWWW, QStringLiteral("http://127.0.0.1:8080"));
             EXPECT_EQ(s.ConnectPortWWW, 80);
             EXPECT_EQ(s.IsInputKolByWindow, 1);
             EXPECT_EQ(s.PathBase, programFolder);
             EXPECT_EQ(s.PostName, QStringLiteral("ООО ТД \"Ferrow\""));
         }},
        {"ProxyType 7 is the SOCKS proxy", "ProxyType=7\r\n",
         [](const CatalogSettings &s) {
             // ProxyType holds a list position, not the stored kind. 7 turns on UseSocks and
             // leaves kind 0, 9 is out of range and gives neither, and 1 gives kind 8.
             EXPECT_TRUE(s.UseSocks);
             EXPECT_EQ(s.ProxyKind, 0);
         }},
        {"ProxyType 9 is out of range", "ProxyType=9\r\n",
         [](const CatalogSettings &s) {
             EXPECT_FALSE(s.UseSocks);
             EXPECT_EQ(s.ProxyKind, 0);
         }},
        {"ProxyType 1 is the HTTP proxy kind", "ProxyType=1\n",
         [](const CatalogSettings &s) { EXPECT_EQ(s.ProxyKind, 8); }},
        {"IsImportOnStart 5 is on", "IsImportOnStart=5\r\n",
         [](const CatalogSettings &s) { EXPECT_EQ(s.IsImportOnStart, 5); }},
        {"ConnectPassive holding a word is false", "ConnectPassive=yes\r\n",
         [](const CatalogSettings &s) { EXPECT_FALSE(s.ConnectPassive); }},
        {"any non-zero number is true", "ConnectPassive=2\r\n",
         [](const CatalogSettings &s) { EXPECT_TRUE(s.ConnectPassive); }},
        {"a non-number port gives the default", "ConnectPortWWW=abc\r\nProxyPort=x\r\n",
         [](const CatalogSettings &s) {
             // A value that is not a number gives the default: 80 for the web port, 0 for the
             // proxy port.
             EXPECT_EQ(s.ConnectPortWWW, 80);
             EXPECT_EQ(s.ProxyPort, 0);
         }},
        {"LF line ends and key case", "orgname=A\nOrgInn=7701\nproxyport=3128\n",
         [](const CatalogSettings &s) {
             // Keys match whatever their letter case, and an LF alone ends a line.
             EXPECT_EQ(s.Orgname, QStringLiteral("A"));
             EXPECT_EQ(s.OrgInn, QStringLiteral("7701"));
             EXPECT_EQ(s.ProxyPort, 3128);
         }},
        {"Cyrillic in the code page", TextUtils::toCp1251(QStringLiteral("Orgname=ИП Петров\r\n")),
         [](const CatalogSettings &s) { EXPECT_EQ(s.Orgname, QStringLiteral("ИП Петров")); }},
    };
    // SCOPED_TRACE puts the case name into any failure message from the check.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write(iniName, iniWith(c.lines));
        c.check(readFrom(dir));
    }
}

TEST(SettingsFile, ProxyTypeRoundTripsThroughTheFile)
{
    // list position -> code of the proxy kind; 7 is "Socket5", 9 is not a position
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},
                                                    {5, 5}, {6, 6}, {7, 7}, {9, 0}};
    // Each position is written, read and written again. Positions 0 to 7 come back unchanged, and
    // 9 comes back as 0.
    for (const auto &[written, rewritten] : cases) {
        SCOPED_TRACE(written);
        TempDir dir;
        dir.write(iniName, iniWith("ProxyType=" + QByteArray::number(written) + "\r\n"));
        const CatalogSettings s = readFrom(dir);
        // The rewrite derives the ProxyType line from the record, not from the text first written.
        WriteSettings(s, dir.path(), iniName);
        EXPECT_TRUE(
            dir.read(iniName).contains("ProxyType=" + QByteArray::number(rewritten) + "\r\n"));
    }
}

TEST(SettingsFile, EveryFieldSurvivesAWriteAndRead)
{
    TempDir dir;
    // Every field gets a value other than its default, with semicolons, = signs, quotes and
    // Cyrillic in the text. A field that is lost or altered on the way breaks the equality.
    CatalogSettings s;
    s.PathPicture = QStringLiteral("/data/Картинки/");
    s.PathBase = QStringLiteral("/data/base/");
    s.IsInputKolByWindow = 0;
    s.PostName = QStringLiteral("ООО «Феррум» №1");
    s.PostAdress = QStringLiteral("г. Москва; ул. Ленина, д. 1");
    s.PostInn = QStringLiteral("7701000001");
    s.PostKpp = QStringLiteral("770101001");
    s.PostContactFace = QStringLiteral("Иванов И.И.");
    s.PostTels = QStringLiteral("+7 (495) 000-00-00");
    s.MailForsend = QStringLiteral("order@ferrow.example");
    s.Orgname = QStringLiteral("ИП Петров = магазин");
    s.OrgAdress = QStringLiteral("Тверь");
    s.OrgInn = QStringLiteral("690000000000");
    s.OrgKpp = QStringLiteral("690101001");
    s.OrgContactFace = QStringLiteral("Петров П.П.");
    s.OrgTels = QStringLiteral("8-4822-00-00-00");
    s.OrgMail = QStringLiteral("shop@example.org");
    s.IsImportOnStart = 1;
    s.ConnectPasswordWWW = QStringLiteral("пароль;=1");
    s.ConnectUserNameWWW = QStringLiteral("клиент");
    s.ConnectHostWWW = QStringLiteral("http://ferrow.example:8080");
    s.ConnectPassive = true;
    s.ConnectPortWWW = 8080;
    s.ProxyHost = QStringLiteral("proxy.local");
    s.ProxyUserName = QStringLiteral("прокси");
    s.ProxyPassword = QStringLiteral("секрет");
    s.ProxyPort = 1080;
    s.ProxyKind = 5;
    WriteSettings(s, dir.path(), iniName);

    CatalogSettings back = readFrom(dir);
    EXPECT_EQ(back, s);

    // Text the code page cannot hold still reads back unchanged.
    s.OrgContactFace = QStringLiteral("王 Ли");
    // The second write goes over the file the first one made.
    WriteSettings(s, dir.path(), iniName);
    back = readFrom(dir);
    EXPECT_EQ(back, s);
}

// A file written by hand on Linux: UTF-8 without a byte order mark, blanks around "=" and
// around the value, as the system's reader of the original takes them.
TEST(SettingsFile, HandWrittenUtf8WithBlanksReadsAsMeantAndWritesBackTheSame)
{
    // The same two values are written three ways: UTF-8 without and with a byte order mark, and
    // the code page. Blanks and tabs appear around keys, around = and after values.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 without BOM", iniWith("Orgname = ООО Ромашка \nOrgInn=\t7701000001  \n")},
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF" + iniWith("Orgname=ООО Ромашка\r\nOrgInn=7701000001\r\n")},
        {"code page", iniWith(TextUtils::toCp1251(QStringLiteral(
                          "  Orgname  =  ООО Ромашка\r\n OrgInn = 7701000001\r\n")))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write(iniName, c.bytes);
        CatalogSettings s = readFrom(dir);
        // Blanks around the value are trimmed, and the blank inside it stays.
        EXPECT_EQ(s.Orgname, QStringLiteral("ООО Ромашка"));
        EXPECT_EQ(s.OrgInn, QStringLiteral("7701000001"));
        WriteSettings(s, dir.path(), iniName);
        // Whatever the input encoding, the rewrite is in the code page, with no blanks around =
        // and with CRLF line ends.
        EXPECT_TRUE(dir.read(iniName).contains(
            TextUtils::toCp1251(QStringLiteral("\r\nOrgname=ООО Ромашка\r\n"))));
        // Reading the rewritten file must give the same record.
        EXPECT_EQ(readFrom(dir), s);
    }
}

TEST(SettingsFile, LineBreaksInAValueCannotForgeAKey)
{
    TempDir dir;
    CatalogSettings s;
    ReadSettings(s, dir.path(), iniName, programFolder);
    // The value holds a CRLF followed by something shaped like a PathBase line. The write must not
    // let that second half become a key of its own.
    s.Orgname = QStringLiteral("Магазин\r\nPathBase=/etc/");
    WriteSettings(s, dir.path(), iniName);
    const CatalogSettings back = readFrom(dir);
    EXPECT_EQ(back.PathBase, programFolder);
    // CR and LF each become one blank, hence the two blanks between the parts.
    EXPECT_EQ(back.Orgname, QStringLiteral("Магазин  PathBase=/etc/"));
}

TEST(SettingsFile, WritingKeepsOtherSectionsAndTightensAnOpenFile)
{
    TempDir dir;
    // An OTHER section comes before COMMON, and the file is then made readable by group and
    // others.
    const QString path = dir.write(iniName, "[OTHER]\r\nx=1\r\n[COMMON]\r\nOrgname=old\r\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther | QFileDevice::ReadGroup);
    CatalogSettings s = readFrom(dir);
    s.Orgname = QStringLiteral("new");
    WriteSettings(s, dir.path(), iniName);
    const IniFile ini = IniFile::load(path);
    EXPECT_EQ(ini.value(QStringLiteral("OTHER"), QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("COMMON"), QStringLiteral("Orgname")),
              QStringLiteral("new"));
    // After the write the file is owner-only again.
    EXPECT_EQ(modeOf(path), 0600);
}

TEST(SettingsFile, AFileThatCannotBeWrittenIsAnErrorAndTheRecordKeepsItsValues)
{
    TempDir dir;
    CatalogSettings s;
    s.Orgname = QStringLiteral("новое");
    // A folder path that does not exist, so no file can be created there.
    const QString missingFolder = dir.path() + QStringLiteral("no/such/");
    EXPECT_THROW(WriteSettings(s, missingFolder, iniName), IniFileError);
    // The failed write leaves the record's values as they were.
    EXPECT_EQ(s.Orgname, QStringLiteral("новое"));

    // A first run that cannot write still has its defaults.
    CatalogSettings first;
    // A first-run read in that place throws when it tries to write, yet the record already holds
    // its defaults.
    EXPECT_THROW(ReadSettings(first, missingFolder, iniName, programFolder), IniFileError);
    EXPECT_TRUE(first.FirstRun);
    EXPECT_EQ(first.ConnectPortWWW, 80);
}
