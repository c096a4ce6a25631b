/*
 * Tests CatalogReload, the price update run from inside the program, on one temporary folder that
 * is both the working folder and PathBase. SetUp starts a catalog from a one-group export and
 * builds its tree. Each test then writes new exports, or damages or removes files, and runs a
 * reload through the loader and its tables. It checks the products in the price table, the
 * returned tree, the splash lines LineLog records and the prompts. A refused import must give back
 * the old catalog and its tree, and a missing working table must stop the reload before it starts.
 */
#include "app/CatalogReload.h"
#include "app/CatalogDataLoader.h"
#include "app/StartupData.h"
#include "common/CatalogSettings.h"
#include "common/StartupMessages.h"
#include "common/TextUtils.h"
#include "data/Statement.h"

#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps every splash call as one line, so tests can check order: a clear is logged as <clear>, and
// an appended text gets a leading plus.
class LineLog : public StartupMessages {
public:
    QStringList lines;
    void clearStartupMessages() override { lines << u"<clear>"_s; }
    void setStartupMessage(const QString &text) override { lines << text; }
    void appendStartupMessage(const QString &text) override { lines << u"+"_s + text; }
};

// The exports a price update leaves in the working folder: one product per group name, each
// group with one subgroup.
void writeExports(const TempDir &dir, const QStringList &groups, const QString &cena = u"12.50"_s)
{
    QString price = u"header\r\n"_s;
    QString classes = u"header\r\n"_s;
    for (int i = 0; i < groups.size(); ++i) {
        // Group i gets code 10 + 2i and its subgroup 11 + 2i. With two groups, the first uses 10
        // and 11 and the second 12 and 13. Product ids run from 1 in list order.
        const int group = 10 + 2 * i;
        price += u"%1;A%1;Товар %2;20;5;%3;0;a;ТМ;Китай;1;1;1;0;0;%4;%5;0;0;46\r\n"_s.arg(i + 1)
                     .arg(groups[i], cena)
                     .arg(group)
                     .arg(group + 1);
        // Each group is a top-level entry (parent 0), followed by its one subgroup whose parent is
        // the group's code.
        classes += u"%1;%2;0\r\n%3;Подгруппа %2;%1\r\n"_s.arg(group).arg(groups[i]).arg(group + 1);
    }
    dir.write(u"ExportPrice.csv"_s, TextUtils::toCp1251(price));
    dir.write(u"ExportClass.csv"_s, TextUtils::toCp1251(classes));
}

class CatalogReloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.WorkFolder = work.path();
        // PathBase equals WorkFolder, so the exports written into the working folder are read in
        // place, with no copy from elsewhere.
        settings.PathBase = work.path();
        settings.PriceExportFileName = u"ExportPrice.csv"_s;
        settings.ClassExportFileName = u"ExportClass.csv"_s;
        settings.PriceFileName = u"Price.lst"_s;
        settings.ClassFileName = u"Class.lst"_s;
        loader.setServices(settings, messages, prompts);
        // The catalog in use before the update.
        writeExports(work, {u"Ручки"_s});
        // An ASSERT in SetUp ends the test before its body if the starting catalog cannot be
        // built.
        ASSERT_TRUE(InitData(settings, loader));
        loader.buildGroupTree();
        ASSERT_TRUE(prompts.shown.empty());
    }

    CatalogReload::Result reload()
    {
        // canStart is expected to allow the reload here. The test that needs it refused builds its
        // own CatalogReload.
        CatalogReload reload(settings, loader, loader.tables(), messages, prompts);
        EXPECT_TRUE(reload.canStart());
        return reload.run();
    }
    QStringList productNames()
    {
        QStringList names;
        // Product names in ID order, which is the order of the lines in the export.
        Statement rows = loader.database().prepare(u"select FULLNAME from price order by ID"_s);
        while (rows.step())
            names << rows.columnText(0);
        return names;
    }
    static QStringList groupNames(const GroupTreeNode &tree)
    {
        QStringList names;
        for (const GroupTreeNode &group : tree.children)
            names << group.data.Name;
        return names;
    }

    TempDir work;
    CatalogSettings settings;
    LineLog messages;
    ScriptedPrompts prompts;
    CatalogDataLoader loader;
};

TEST_F(CatalogReloadTest, ANewExportReplacesTheCatalogAndItsTree)
{
    writeExports(work, {u"Тетради"_s, u"Клей"_s});
    // SetUp's lines are dropped, so the indexes below count from the reload's first line.
    messages.lines.clear();
    const CatalogReload::Result result = reload();

    EXPECT_TRUE(result.imported);
    EXPECT_EQ(productNames(), QStringList({u"Товар Тетради"_s, u"Товар Клей"_s}));
    // The tree's order differs from the export's: Клей comes before Тетради.
    EXPECT_EQ(groupNames(result.tree), QStringList({u"Клей"_s, u"Тетради"_s}));
    // The tree the reload returns must equal the one the loader now keeps.
    EXPECT_EQ(result.tree, *loader.builtGroupTree());
    EXPECT_TRUE(prompts.shown.empty());
    // The steps are announced in order; the import's own lines come between.
    const qsizetype data = messages.lines.indexOf(u"Инициализация данных"_s);
    const qsizetype tree = messages.lines.indexOf(u"Инициализация классификатора"_s);
    EXPECT_EQ(data, 0);
    // At least one line, written by the import itself, comes between the two step announcements.
    EXPECT_GT(tree, data + 1);
    // The taken import adds one comparison to SetUp's one. The refused import in the next test
    // leaves the count at one.
    EXPECT_EQ(loader.priceComparisons(), 2);
}

TEST_F(CatalogReloadTest, ARefusedImportGivesTheOldCatalogBackAndSaysSo)
{
    // The tree is copied before the reload so the old one can be compared afterwards.
    const GroupTreeNode before = *loader.builtGroupTree();
    // The comma in the price makes the import refuse the whole export.
    writeExports(work, {u"Тетради"_s, u"Клей"_s}, u"12,50"_s);
    const CatalogReload::Result result = reload();

    EXPECT_FALSE(result.imported);
    EXPECT_EQ(productNames(), QStringList(u"Товар Ручки"_s));
    EXPECT_EQ(result.tree, before);
    const QStringList errors = prompts.texts(u"error"_s);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(u"Импорт прайса не выполнен"_s)) << errors[0].toStdString();
    EXPECT_EQ(loader.priceComparisons(), 1);
}

// The changes of the first start (every product new) were not asked for before the update: an
// update that is refused and then finds its price list damaged does not change them.
TEST_F(CatalogReloadTest, ChangesNotYetAskedForStayThoseOfTheImportBeforeTheUpdate)
{
    writeExports(work, {u"Тетради"_s}, u"12,50"_s);
    // The working price table is overwritten with 4096 bytes of garbage, so after the refused
    // import even the old table cannot be loaded, and no products are left.
    work.write(u"Price.lst"_s, QByteArray(4096, 'x'));
    reload();
    ASSERT_EQ(productNames(), QStringList());

    // Asked for only now, the changes are still those of SetUp's import: its one product, marked
    // new.
    const QList<PriceChange> changes = loader.priceChanges();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].kind, PriceChange::New);
    EXPECT_EQ(changes[0].name, u"Товар Ручки"_s);
}

TEST_F(CatalogReloadTest, MissingExportsAreRefusedAndTheOldCatalogStays)
{
    // Without the classifier export the import is refused with one error, and the old products and
    // tree stay.
    QFile::remove(work.file(u"ExportClass.csv"_s));
    const CatalogReload::Result result = reload();

    EXPECT_FALSE(result.imported);
    EXPECT_EQ(productNames(), QStringList(u"Товар Ручки"_s));
    EXPECT_EQ(groupNames(result.tree), QStringList(u"Ручки"_s));
    EXPECT_EQ(prompts.texts(u"error"_s).size(), 1);
}

TEST_F(CatalogReloadTest, WithoutWorkingTablesNothingIsTouched)
{
    // The working classifier is removed, so canStart refuses with a message prompt and leaves the
    // price table alone.
    QFile::remove(work.file(u"Class.lst"_s));
    writeExports(work, {u"Тетради"_s});
    CatalogReload reload(settings, loader, loader.tables(), messages, prompts);
    // Cleared after construction, so an empty log shows that canStart wrote no splash line.
    messages.lines.clear();

    EXPECT_FALSE(reload.canStart());
    EXPECT_EQ(prompts.texts(u"message"_s),
              QStringList(u"Файлы импорта не найдены. Импорт остановлен"_s));
    EXPECT_EQ(productNames(), QStringList(u"Товар Ручки"_s));
    EXPECT_TRUE(messages.lines.isEmpty());
}

} // namespace
