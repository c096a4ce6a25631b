/*
 * Tests comparePriceLists on snapshots built by hand for each kind of change, and tests
 * PriceSnapshot taken from the price table and from its saved working file. The helpers give every
 * entry the code "C<id>" and the name "Товар <id>", so the only fields that differ are price and
 * stock.
 */
#include "data/PriceChanges.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/PriceSnapshot.h"
#include "data/Statement.h"
#include "data/TableStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

PriceSnapshot snapshot(std::initializer_list<PriceSnapshot::Entry> entries)
{
    PriceSnapshot s;
    s.entries = entries;
    return s;
}

PriceSnapshot::Entry entry(int id, double cena, int koltek)
{
    return {id, QStringLiteral("C%1").arg(id), QStringLiteral("Товар %1").arg(id), cena, koltek};
}

} // namespace

TEST(PriceChanges, EachKindOfChangeIsFoundByID)
{
    const PriceSnapshot before =
        snapshot({entry(1, 100, 5), entry(2, 50, 5), entry(3, 10, 0), entry(4, 20, 3),
                  entry(5, 0, 1), entry(7, 8, 8), entry(9, 1.005, 2)});
    const PriceSnapshot after =
        snapshot({entry(1, 110, 5), entry(2, 40, 0), entry(3, 10, 4), entry(5, 3, 1),
                  entry(6, 1, 1), entry(7, 8, 8), entry(9, 1.004, 2)});
    const QList<PriceChange> changes = comparePriceLists(before, after);
    using K = PriceChange;
    // Changes are ordered by ID, and one ID can give two: ID 2 both drops in price and runs out of
    // stock. ID 7 is unchanged, and ID 9, going from 1.005 to 1.004, gives no change either.
    const QList<QPair<int, PriceChange::Kind>> expected = {
        {1, K::PriceUp}, {2, K::PriceDown}, {2, K::OutOfStock}, {3, K::BackInStock},
        {4, K::Gone},    {5, K::PriceUp},   {6, K::New}};
    ASSERT_EQ(changes.size(), expected.size());
    for (qsizetype i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes.at(i).id, expected.at(i).first);
        EXPECT_EQ(changes.at(i).kind, expected.at(i).second);
    }
    EXPECT_DOUBLE_EQ(changes.at(0).oldPrice, 100);
    EXPECT_DOUBLE_EQ(changes.at(0).newPrice, 110);
    // (110 - 100) / 100 gives 10 percent; ID 2 going from 50 to 40 gives -20.
    EXPECT_DOUBLE_EQ(*changes.at(0).percent, 10);
    EXPECT_DOUBLE_EQ(*changes.at(1).percent, -20);
    EXPECT_EQ(changes.at(2).oldStock, 5);
    EXPECT_EQ(changes.at(2).newStock, 0);
    EXPECT_EQ(changes.at(4).name, QStringLiteral("Товар 4")); // a gone product keeps its name
    // Index 5 is ID 5, priced 0 before and 3 after, so it has no percent.
    EXPECT_FALSE(changes.at(5).percent.has_value());          // from a price of 0
}

TEST(PriceChanges, IdenticalListsGiveNoneAndAgainstNothingEveryProductIsNew)
{
    const PriceSnapshot list = snapshot({entry(1, 100, 5), entry(2, 50, 0)});
    EXPECT_TRUE(comparePriceLists(list, list).isEmpty());
    // Against an empty snapshot every entry is New, in ID order.
    const QList<PriceChange> fromNothing = comparePriceLists(PriceSnapshot{}, list);
    ASSERT_EQ(fromNothing.size(), 2);
    EXPECT_EQ(fromNothing.at(1).kind, PriceChange::New);
    EXPECT_TRUE(comparePriceLists(PriceSnapshot{}, PriceSnapshot{}).isEmpty());
}

TEST(PriceChanges, SnapshotsComeFromThePriceTableAndItsWorkingFileInIDOrder)
{
    Database db;
    TableStore store(db);
    store.create(CatalogTables::Price);
    db.exec(QStringLiteral(
        "insert into price (id,code,fullname,cena,koltek) values (30,'300','Клей',3.5,0);"
        "insert into price (id,code,fullname,cena,koltek) values (10,'100','Ручка',12.25,7)"));
    TempDir dir;
    store.save(CatalogTables::Price, dir.file(CatalogTables::PriceFile));
    // Entries come back sorted by ID: 10 comes before 30 even though 30 was inserted first.
    const PriceSnapshot fromFile = PriceSnapshot::ofFile(dir.file(CatalogTables::PriceFile));
    ASSERT_EQ(fromFile.entries.size(), 2u);
    EXPECT_EQ(fromFile.entries[0].id, 10);
    EXPECT_EQ(fromFile.entries[0].name, QStringLiteral("Ручка"));
    EXPECT_DOUBLE_EQ(fromFile.entries[0].cena, 12.25);
    EXPECT_EQ(fromFile.entries[0].koltek, 7);
    db.exec(QStringLiteral("update price set cena=4 where id=30"));
    // The file keeps the old price, and only ID 30 changed since the save.
    const QList<PriceChange> changes = comparePriceLists(fromFile, PriceSnapshot::of(db));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).code, QStringLiteral("300"));
    // No file, or one that is not a price list: nothing to compare with.
    EXPECT_TRUE(PriceSnapshot::ofFile(dir.file(QStringLiteral("none.lst"))).entries.empty());
    // A file that is not a database also gives an empty snapshot rather than an error.
    dir.write(QStringLiteral("bad.lst"), "not a database");
    EXPECT_TRUE(PriceSnapshot::ofFile(dir.file(QStringLiteral("bad.lst"))).entries.empty());
}
