/*
 * Exercises CatalogDataLoader against real export files in two temporary folders, a working folder
 * and a base folder. The fixture writes a one-product price export and a two-level classifier in
 * the CP1251 code page, and counts rows of fprice through the loader's own database. Tests run
 * InitData for a first start and for later starts with IsImportOnStart set. They check the
 * imported catalog, the price change list with its comparison counter, and the error texts the
 * scripted prompts record. A refused import, whether from a price that is not a number or from an
 * engine limit, must leave the last good catalog loadable.
 */
#include "app/CatalogDataLoader.h"
#include "app/StartupData.h"
#include "common/CatalogSettings.h"
#include "common/StartupMessages.h"
#include "common/TextUtils.h"

#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

#include <QFile>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CatalogDataLoaderTest : public ::testing::Test {
protected:
    // The file names are filled in before the settings go to setServices. The working and base
    // folders differ, so a test can tell exports beside the program from those in the working
    // folder.
    void SetUp() override
    {
        settings.WorkFolder = work.path();
        settings.PathBase = base.path();
        settings.PriceExportFileName = u"ExportPrice.csv"_s;
        settings.ClassExportFileName = u"ExportClass.csv"_s;
        settings.PriceFileName = u"Price.lst"_s;
        settings.ClassFileName = u"Class.lst"_s;
        loader.setServices(settings, messages, prompts);
    }
    void writeExports(const TempDir &dir, const QString &cena)
    {
        dir.write(u"ExportPrice.csv"_s,
                  TextUtils::toCp1251(u"header\r\n1;A1;Ручка;20;5;%1;0;a;ТМ;Китай;1;1;1;0;0;"
                                      u"10;11;0;0;46\r\n"_s.arg(cena)));
        dir.write(u"ExportClass.csv"_s,
                  TextUtils::toCp1251(u"header\r\n10;Ручки;0\r\n11;Шариковые;10\r\n"_s));
    }
    int products()
    {
        // count(*) yields exactly one row, so one step is enough before reading column 0.
        Statement count = loader.database().prepare(u"select count(*) from fprice"_s);
        count.step();
        return count.columnInt(0);
    }

    TempDir work;
    TempDir base;
    CatalogSettings settings;
    NoStartupMessages messages;
    ScriptedPrompts prompts;
    CatalogDataLoader loader;
};

TEST_F(CatalogDataLoaderTest, FirstStartImportsTheExportsBesideTheProgram)
{
    // The exports exist only in the base folder and there are no working tables yet, so InitData
    // has to import them.
    writeExports(base, u"12.50"_s);
    ASSERT_TRUE(InitData(settings, loader));
    loader.buildGroupTree();
    EXPECT_EQ(products(), 1);
    // One top group (code 10, parent 0), whose first child is the subgroup with code 11.
    ASSERT_EQ(loader.groupTree().children.size(), 1);
    EXPECT_EQ(loader.groupTree().children[0].children[0].data.Name, u"Шариковые"_s);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(CatalogDataLoaderTest, FailedImportIsShownAndTheLastGoodCatalogStarts)
{
    writeExports(base, u"12.50"_s);
    ASSERT_TRUE(InitData(settings, loader));
    // The first start built good working tables. The working folder now gets an export whose price
    // uses a decimal comma, and import on start is switched on.
    writeExports(work, u"12,50"_s);
    settings.IsImportOnStart = 1;
    ASSERT_TRUE(InitData(settings, loader));
    EXPECT_EQ(prompts.texts(u"error"_s),
              QStringList(u"ExportPrice.csv, строка 2, поле CENA: \"12,50\" не является числом\n"
                          u"Импорт прайса не выполнен, рабочие файлы каталога не изменены."_s));
    EXPECT_EQ(products(), 1);
}

TEST_F(CatalogDataLoaderTest, AnImportAtStartIsComparedWithTheListBeforeIt)
{
    writeExports(base, u"12.50"_s);
    ASSERT_TRUE(InitData(settings, loader));
    // The first import is compared once, against no earlier list, so its one product counts as
    // new.
    EXPECT_EQ(loader.priceComparisons(), 1);
    ASSERT_EQ(loader.priceChanges().size(), 1); // against no list at all: new
    EXPECT_EQ(loader.priceChanges().at(0).kind, PriceChange::New);

    // The next start imports a dearer list; a failed import compares nothing.
    writeExports(work, u"15.00"_s);
    settings.IsImportOnStart = 1;
    // A fresh loader stands for the next program start over the same working folder and settings.
    CatalogDataLoader next;
    next.setServices(settings, messages, prompts);
    ASSERT_TRUE(InitData(settings, next));
    ASSERT_EQ(next.priceChanges().size(), 1);
    EXPECT_EQ(next.priceChanges().at(0).kind, PriceChange::PriceUp);
    // The price goes from 12.50 to 15.00: (15 - 12.5) / 12.5 = 0.2, reported as 20 percent.
    EXPECT_DOUBLE_EQ(*next.priceChanges().at(0).percent, 20);
    writeExports(work, u"bad"_s);
    // A price of "bad" makes this direct import refuse, and the loader's comparison count stays at
    // 1.
    next.importPriceAndClasses();
    EXPECT_EQ(next.priceComparisons(), 1);
}

// The changes are compared when first asked for: a refused import in between does not change
// what the last import replaced.
TEST_F(CatalogDataLoaderTest, ChangesAskedForAfterARefusedImportAreThoseOfTheLastImport)
{
    writeExports(base, u"12.50"_s);
    ASSERT_TRUE(InitData(settings, loader));
    // As the price update does: the tables emptied, then the import.
    const auto update = [&](const QString &cena) {
        writeExports(work, cena);
        for (const QString &table : {u"Class"_s, u"Tree"_s, u"Price"_s})
            loader.tables().empty(table);
        return loader.importPriceAndClasses();
    };
    ASSERT_TRUE(update(u"15.00"_s));
    // Loading the working tables after each import stands for the catalog going on. After the
    // refused import it must still find the tables of the 15.00 import.
    ASSERT_TRUE(loader.loadWorkingTables());
    EXPECT_FALSE(update(u"bad"_s));
    ASSERT_TRUE(loader.loadWorkingTables());

    const QList<PriceChange> changes = loader.priceChanges();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).kind, PriceChange::PriceUp);
    EXPECT_DOUBLE_EQ(*changes.at(0).percent, 20);
    // Two imports were taken and one was refused, and the count is two: the refused one adds no
    // comparison.
    EXPECT_EQ(loader.priceComparisons(), 2);
}

// The engine refusing halfway through an import (here it allows no more schemas, so the new
// tables have nowhere to go): the user reads it in Russian, without the engine's English words
// or the statement, and the catalog goes on.
TEST_F(CatalogDataLoaderTest, AnEngineRefusalDuringTheImportIsToldInRussian)
{
    writeExports(base, u"12.50"_s);
    ASSERT_TRUE(InitData(settings, loader));
    writeExports(work, u"15.00"_s);
    for (const QString &table : {u"Class"_s, u"Tree"_s, u"Price"_s})
        loader.tables().empty(table);

    // The raw sqlite3 handle lets the test change an engine limit. A negative value reads the
    // current limit without changing it.
    sqlite3 *engine = loader.database().handle();
    const int attached = sqlite3_limit(engine, SQLITE_LIMIT_ATTACHED, -1);
    Statement schemas = loader.database().prepare(u"select count(*) from pragma_database_list"_s);
    ASSERT_TRUE(schemas.step());
    // The limit becomes the number of attached schemas now in use, so any further ATTACH fails.
    // For example, main, temp and one attached file give 3 - 2 = 1.
    sqlite3_limit(engine, SQLITE_LIMIT_ATTACHED, schemas.columnInt(0) - 2); // main and temp
    // Reset so the counting statement is not left mid-step while the import runs on the same
    // connection.
    schemas.reset();
    const bool imported = loader.importPriceAndClasses();
    // The old limit is restored before any assertion, so a failing check cannot leave the
    // connection limited for the rest of the test.
    sqlite3_limit(engine, SQLITE_LIMIT_ATTACHED, attached);

    EXPECT_FALSE(imported);
    const QStringList errors = prompts.texts(u"error"_s);
    ASSERT_EQ(errors.size(), 1);
    // The message opens with the in-memory processing error and the engine's code 1. It must hold
    // none of the engine's English words, checked case-insensitively.
    EXPECT_TRUE(errors[0].startsWith(u"Ошибка обработки данных в памяти (код ошибки 1)."_s))
        << errors[0].toStdString();
    for (const QString &engineWords : {u"SQL"_s, u"ATTACH"_s, u"attached"_s})
        EXPECT_FALSE(errors[0].contains(engineWords, Qt::CaseInsensitive))
            << errors[0].toStdString();
    EXPECT_TRUE(
        errors[0].endsWith(u"Импорт прайса не выполнен, рабочие файлы каталога не изменены."_s));
    // The working tables of the 12.50 import are still there and load.
    ASSERT_TRUE(loader.loadWorkingTables());
    EXPECT_EQ(products(), 1);
}

TEST_F(CatalogDataLoaderTest, NoExportsAndNoWorkingFilesEndTheStartWithTheMessage)
{
    // With neither exports nor working tables, InitData returns false after two errors: first the
    // missing import files, then the missing working tables.
    EXPECT_FALSE(InitData(settings, loader));
    const QStringList errors = prompts.texts(u"error"_s);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith(u"Файл(ы) импорта не были найдены"_s));
    EXPECT_TRUE(errors[1].startsWith(u"Файл(ы) рабочих таблиц не были найдены"_s));
}

} // namespace
