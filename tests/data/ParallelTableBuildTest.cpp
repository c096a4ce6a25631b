/*
 * Tests that build a table and its indexes with ParallelTableBuild, and that move index b-trees
 * from one database image into another with BtreeSplice. The first test gives the build a factory
 * that makes a new Products source on each call. It sends every finished image to an
 * ImageFileWriter, then checks the built database, stages it into a second Database through
 * TableStore, and reloads the written file. SpliceTest fills two databases that use 1024-byte
 * pages with the same rows. Its tests append the second database's index trees to the first, and
 * expect the result to open whole and damaged source trees to be refused with DatabaseError.
 */
#include "data/ParallelTableBuild.h"
#include "data/BtreeSplice.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/ImageFileWriter.h"
#include "data/Statement.h"
#include "data/TableStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Steps through the query and collects the first column of each row as text, in the order SQLite
// returns the rows; a query with no rows gives an empty list.
QStringList column(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    QStringList values;
    while (q.step())
        values << q.columnText(0);
    return values;
}

// Products whose name order, group order and price order all differ from the row order.
struct Products : RowFeed::Source {
    // A source yields rows 0 to count-1; at starts at -1 so that the first next() lands on row 0.
    explicit Products(int count) : count(count) {}
    static QStringList columns()
    {
        return {u"ID"_s,     u"CODE"_s, u"FULLNAME"_s, u"FULLNAME_IND"_s, u"ARTICUL_IND"_s,
                u"KOLTEK"_s, u"CENA"_s, u"IDGROUP"_s,  u"IDSUBGROUP"_s};
    }
    bool next() override
    {
        // Pre-increment: with a count of 0, the first call already returns false and no row is
        // produced.
        if (++at >= count)
            return false;
        // Scatters name order away from row order. With count 6000, row 1 gives k = 7919 % 6000 =
        // 1919 and row 2 gives 3838. The product is computed in long long before the modulo.
        const int k = int((at * 7919LL) % count);
        // The trailing run of 0 to 39 'x' characters makes the name keys vary in length.
        name = "Товар длинного наименования для многоуровневого индекса № " + std::to_string(k) +
               std::string(size_t(k % 40), 'x');
        // 31 shares no factor with 1000, so over 6000 rows each of the 1000 codes appears exactly
        // six times and CODE is not unique.
        code = "C" + std::to_string((at * 31) % 1000);
        return true;
    }
    // Positions follow the order of columns(). Index 8 (IDSUBGROUP), and any higher index, falls
    // to the default branch.
    void column(int index, RowFeed::Value &value) const override
    {
        switch (index) {
        case 0:
            // ID falls as at rises, so ID order is the reverse of row order.
            return value.setInt(100000 - at);
        case 1:
            return value.setUtf8(code);
        case 2:
        case 3:
            return value.setUtf8(name);
        case 4:
            return value.setUtf8(code);
        case 5:
            return value.setInt(at % 17);
        case 6:
            // Price in tenths: row 3 gives 3*37 % 1000 = 111, that is 11.1.
            return value.setReal((at * 37 % 1000) / 10.0);
        case 7:
            return value.setInt(at % 13);
        default:
            return value.setInt(at % 101);
        }
    }
    int count;
    int at = -1;
    std::string name, code;
};

TEST(ParallelTableBuild, TableBuiltOnTwoCoresIsWholeAndListsItsIndexesInOrder)
{
    const TableDef &price = CatalogTables::price();
    const int count = 6000;
    TempDir dir;
    ImageFileWriter file(dir.file(u"Price.lst"_s));
    int reports = 0;
    // Each factory call returns a Products that starts again from row 0. The callback forwards
    // every image it receives, with its page size, to the file writer and counts the calls.
    const std::unique_ptr<Database> built = ParallelTableBuild::build(
        price, Products::columns(), [&] { return std::make_unique<Products>(count); },
        [&](BtreeSplice::ImageView image, unsigned pageSize) {
            ++reports;
            file.pagesFinal(image, pageSize);
        });
    EXPECT_GE(reports, 2) << "the rows, then at least one index";
    // The integrity check holds every index against the rows, entry by entry.
    EXPECT_EQ(column(*built, u"PRAGMA integrity_check"_s), QStringList(u"ok"_s));

    Database db;
    TableStore store(db);
    // Brings the built table into db under a staging schema and returns that schema's name; the
    // queries below qualify names with it.
    const QString schema = store.beginStagingFrom(*built, price.name);
    QStringList expected;
    // Expected indexes follow the table definition's order; the primary index is expected only
    // when primaryIsRowKey is false.
    for (const IndexDef &index : price.indexes) {
        if (!index.primary || !price.primaryIsRowKey)
            expected << index.name;
    }
    expected << u"Price_cut_insert"_s << u"Price_cut_update"_s;
    // ORDER BY rowid checks the order in which the entries were created, not only which entries
    // are present.
    EXPECT_EQ(column(db, u"SELECT name FROM \"%1\".sqlite_master WHERE type IN ('index', "
                         u"'trigger') ORDER BY rowid"_s.arg(schema)),
              expected);
    // Leaves out the two trigger names; each index on its own must reach all 6000 rows.
    for (const QString &index : expected.mid(0, expected.size() - 2)) {
        SCOPED_TRACE(index.toStdString());
        EXPECT_EQ(
            column(db, u"SELECT count(*) FROM \"%1\".Price INDEXED BY \"%2\""_s.arg(schema, index)),
            QStringList(QString::number(count)));
    }
    // A query driven by the index must pick the same two rows as a plain scan of the table.
    EXPECT_EQ(column(db, u"SELECT ID FROM Price INDEXED BY _IDSG_CENA WHERE IDSUBGROUP=5 "
                         u"ORDER BY CENA DESC, ID LIMIT 2"_s),
              column(db, u"SELECT ID FROM Price NOT INDEXED WHERE IDSUBGROUP=5 "
                         u"ORDER BY CENA DESC, ID LIMIT 2"_s));
    // The triggers came along, and the table takes new rows into every index.
    db.exec(u"INSERT INTO Price (ID, CODE) VALUES (1, 'ABCDEFGHIJKLMNOP')"_s);
    // The insert trigger cut the 16-character CODE to its first 10 characters.
    EXPECT_EQ(column(db, u"SELECT CODE FROM Price WHERE ID=1"_s), QStringList(u"ABCDEFGHIJ"_s));
    EXPECT_EQ(column(db, u"PRAGMA \"%1\".integrity_check"_s.arg(schema)), QStringList(u"ok"_s));

    // Its image, written as it was built, is an ordinary database file.
    const QByteArrayView image = ParallelTableBuild::imageOf(*built);
    ASSERT_FALSE(image.isEmpty());
    // The file must end up holding exactly the image, byte for byte, and load back as a table of
    // 6000 rows.
    file.finish(image);
    QFile written(dir.file(u"Price.lst"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() == image);
    Database other;
    TableStore reloaded(other);
    reloaded.load(u"Price"_s, dir.file(u"Price.lst"_s));
    EXPECT_EQ(column(other, u"PRAGMA integrity_check"_s), QStringList(u"ok"_s));
    EXPECT_EQ(reloaded.rowCount(u"Price"_s), count);
}

// Two small-page databases with the same rows; the second holds indexes whose long keys
// continue on overflow pages.
class SpliceTest : public ::testing::Test {
protected:
    // page_size goes first, because SQLite applies it only while the database is still empty.
    void SetUp() override
    {
        for (Database *db : {&first, &second}) {
            db->exec(u"PRAGMA main.page_size=1024; CREATE TABLE t (id INTEGER, txt TEXT)"_s);
            Statement insert = db->prepare(u"INSERT INTO t VALUES (?1, ?2)"_s);
            for (int i = 0; i < 300; ++i) {
                // (i*17) % 300 runs through every id from 0 to 299 exactly once. Text lengths go
                // from 10 to 3009 two-byte Cyrillic characters, so on 1024-byte pages many keys
                // continue on overflow pages.
                insert.bind(1, (i * 17) % 300)
                    .bind(2, QString(10 + (i * 53) % 3000, QChar(u'а' + i % 32)));
                insert.exec();
                // Reset so that the same statement can be bound and run again for the next row.
                insert.reset();
            }
        }
        first.exec(u"CREATE INDEX t_id ON t (id)"_s);
        second.exec(u"CREATE INDEX t_txt ON t (txt); CREATE INDEX t_id_txt ON t (id, txt)"_s);
    }
    // With flags 0, sqlite3_serialize returns a fresh copy of the whole database; bytes takes that
    // buffer and size records its length in bytes.
    static BtreeSplice::Image imageOf(Database &db)
    {
        sqlite3_int64 size = 0;
        BtreeSplice::Image image;
        image.bytes.reset(sqlite3_serialize(db.handle(), "main", &size, 0));
        image.size = size_t(size);
        return image;
    }
    // Reads the root page number that sqlite_master records for the named object.
    static unsigned rootOf(Database &db, const QString &index)
    {
        Statement q = db.prepare(u"SELECT rootpage FROM sqlite_master WHERE name=?1"_s);
        q.bind(1, index);
        q.step();
        return unsigned(q.columnInt64(0));
    }
    // Both trees come from the second database and start with 0 in their third field.
    QList<BtreeSplice::Tree> movedTrees()
    {
        return {{u"t_txt"_s, rootOf(second, u"t_txt"_s), 0},
                {u"t_id_txt"_s, rootOf(second, u"t_id_txt"_s), 0}};
    }

    Database first, second;
};

TEST_F(SpliceTest, IndexTreesWithOverflowChainsMoveWhole)
{
    QList<BtreeSplice::Tree> trees = movedTrees();
    const BtreeSplice::Image target = imageOf(first);
    BtreeSplice::Image joined =
        BtreeSplice::appendIndexTrees(target.view(), imageOf(second).view(), trees);
    // The joined image must consist of whole 1024-byte pages and be larger than the target it was
    // added to.
    EXPECT_EQ(BtreeSplice::pageCount(joined.view()), joined.size / 1024);
    EXPECT_GT(joined.size, target.size);
    QList<ParallelTableBuild::SchemaEntry> schema{
        {u"index"_s, u"t_id"_s, rootOf(first, u"t_id"_s), u"CREATE INDEX t_id ON t (id)"_s}};
    // Each schema entry takes its root from the trees list, read after appendIndexTrees has run on
    // it, and its CREATE sql from the second database.
    for (const BtreeSplice::Tree &tree : trees)
        schema << ParallelTableBuild::SchemaEntry{
            u"index"_s, tree.name, tree.root,
            column(second, u"SELECT sql FROM sqlite_master WHERE name='%1'"_s.arg(tree.name))
                .value(0)};

    const std::unique_ptr<Database> db =
        ParallelTableBuild::open(std::move(joined), u"t"_s, schema);
    EXPECT_EQ(column(*db, u"PRAGMA integrity_check"_s), QStringList(u"ok"_s));
    // The last of the 300 keys in index order must keep its full length, which needs its overflow
    // chain to have moved intact.
    EXPECT_EQ(column(*db, u"SELECT length(txt) FROM t INDEXED BY t_txt WHERE txt > '' "
                          u"ORDER BY txt LIMIT 1 OFFSET 299"_s),
              column(second, u"SELECT length(txt) FROM t ORDER BY txt LIMIT 1 OFFSET 299"_s));
}

TEST_F(SpliceTest, DamagedTreesAreRefused)
{
    const unsigned root = rootOf(second, u"t_txt"_s);
    const unsigned pages = BtreeSplice::pageCount(imageOf(second).view());
    // Pages are numbered from 1, so page p begins at byte (p-1)*1024 of the image.
    const auto at = [](BtreeSplice::Image &image, unsigned page, unsigned offset) {
        return image.bytes.get() + size_t(page - 1) * 1024 + offset;
    };
    const auto setBe32 = [](unsigned char *p, unsigned v) {
        p[0] = static_cast<unsigned char>(v >> 24);
        p[1] = static_cast<unsigned char>(v >> 16);
        p[2] = static_cast<unsigned char>(v >> 8);
        p[3] = static_cast<unsigned char>(v);
    };
    // In the SQLite file format, byte 0 of a b-tree page is its type, bytes 8 to 11 of an interior
    // page hold the right-most child as a big-endian number, and the cell pointers start at byte
    // 12.
    const struct {
        const char *what;
        std::function<void(BtreeSplice::Image &)> damage;
    } cases[] = {
        {"a table page as root", [&](BtreeSplice::Image &i) { *at(i, root, 0) = 0x0D; }},
        {"the right-most child is the root itself",
         [&](BtreeSplice::Image &i) { setBe32(at(i, root, 8), root); }},
        {"a child past the end",
         [&](BtreeSplice::Image &i) { setBe32(at(i, root, 8), pages + 5); }},
        {"a cell outside the page",
         [&](BtreeSplice::Image &i) {
             // Sets the first cell pointer to 0xFFFF, beyond the end of a 1024-byte page.
             unsigned char *cell = at(i, root, 12);
             cell[0] = 0xFF;
             cell[1] = 0xFF;
         }},
    };
    BtreeSplice::Image intact = imageOf(second);
    // 0x02 is the type of an interior index page; the damage offsets above assume that page
    // header.
    ASSERT_EQ(*at(intact, root, 0), 0x02) << "the tree needs an interior root";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so the damages never add up.
        BtreeSplice::Image source = imageOf(second);
        c.damage(source);
        QList<BtreeSplice::Tree> trees = movedTrees();
        EXPECT_THROW(BtreeSplice::appendIndexTrees(imageOf(first).view(), source.view(), trees),
                     DatabaseError);
    }
}

} // namespace
