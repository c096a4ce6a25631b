// The working folder holds every order and the customer's details: no other user of the
// machine may read it. The workbook the user exports is the user's document, made as the
// user's umask says.
#include "app/StartupData.h"
#include "app/WorkingPaths.h"
#include "common/CatalogSettings.h"
#include "common/StartupMessages.h"
#include "common/TextUtils.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/PriceImport.h"
#include "data/TableStore.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "xls/XLSFile.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

unsigned modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

// The umask of the test process for one scope.
class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

TEST(PrivateFiles, WorkingFolderIsTheOwnersAloneNewAndOld)
{
    const Umask usual(022);
    TempDir profile;
    QProcessEnvironment env;
    env.insert(u"HOME"_s, profile.path());
    CatalogSettings s;
    PrepareWorkingFolder(s, env);
    EXPECT_EQ(modeOf(s.WorkFolder), 0700u);
    EXPECT_EQ(modeOf(s.TempPictureFolder), 0700u);

    // Made open to all by an older version: closed at the next start.
    ASSERT_TRUE(QFile::setPermissions(s.WorkFolder, QFile::Permissions(0x7755)));
    ASSERT_EQ(modeOf(s.WorkFolder), 0755u);
    PrepareWorkingFolder(s, env);
    EXPECT_EQ(modeOf(s.WorkFolder), 0700u);
}

TEST(PrivateFiles, EveryWorkingFileIsWrittenForTheOwnerOnlyAndOldOnesTightened)
{
    const Umask usual(022);
    TempDir dir;
    const QString folder = dir.path();
    // The supplier's exports, readable by all where the user got them.
    TempDir base;
    QByteArray price = "ID;CODE\r\n";
    for (int id = 1; id <= 3000; ++id) // enough for the import's two-core build
        price += TextUtils::toCp1251(
            u"%1;A%1;Ручка %1;20;5;12.5;10;ab;Pilot;Китай;1;10;100;2.5;0.01;1;2;1;0;4601\r\n"_s.arg(
                id));
    base.write(u"ExportPrice.csv"_s, price);
    base.write(u"ExportClass.csv"_s, TextUtils::toCp1251(u"ID;NAME;IDPARENT\r\n1;Группа;0\r\n"_s));
    CatalogSettings s;
    s.WorkFolder = folder;
    s.PathBase = base.path();
    s.PriceExportFileName = u"ExportPrice.csv"_s;
    s.ClassExportFileName = u"ExportClass.csv"_s;
    CopyExportFiles(s);

    // Left by an older version, open to all: the next save closes it.
    dir.write(CatalogTables::MainFile, "old");
    QFile::setPermissions(dir.file(CatalogTables::MainFile), QFile::Permissions(0x6644));

    Database db;
    TableStore store(db);
    NoStartupMessages messages;
    ScriptedPrompts prompts;
    ASSERT_TRUE(ImportPriceAndClasses(store, folder, s.PriceExportFileName, s.ClassExportFileName,
                                      messages, prompts));
    store.create(CatalogTables::Main);
    store.save(CatalogTables::Main, dir.file(CatalogTables::MainFile));

    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(names.size(), 5) << names.join(u' ').toStdString();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(modeOf(folder + name), 0600u);
    }
}

TEST(PrivateFiles, ExportedWorkbookFollowsTheUmask)
{
    const struct {
        mode_t mask;
        unsigned mode;
    } cases[] = {{022, 0644}, {002, 0664}, {077, 0600}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        TempDir dir;
        const Umask mask(c.mask);
        TXLSFile file;
        file.Workbook().Sheets().Item(0).Cells().Item(0, 0).setValue(u"Заказ"_s);
        file.SaveAs(dir.file(u"order.xls"_s));
        EXPECT_EQ(modeOf(dir.file(u"order.xls"_s)), c.mode);
    }
}
