#include "data/SqlRowSource.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/Statement.h"
#include "data/TableStore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SqlRowSourceTest : public testing::Test {
protected:
    SqlRowSourceTest()
    {
        store.create(CatalogTables::Price);
        Statement q = db.prepare(u"insert into price (id,code,cena,kolzak) values (?1,?2,?3,?4)"_s);
        for (int id : {3, 7, 11, 20}) {
            q.bind(1, id).bind(2, u"C-"_s + QString::number(id)).bind(3, id * 1.5);
            if (id == 7)
                q.bindNull(4);
            else
                q.bind(4, id * 2);
            q.exec();
            q.reset();
        }
    }

    Database db;
    TableStore store{db};
    SqlRowSource source{db, u"price"_s};
};

TEST_F(SqlRowSourceTest, RowsFollowTheGivenIdsAndAreReadWhenAsked)
{
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_EQ(source.rowValues(0, {u"CODE"_s}), QVariantList{QVariant()});

    source.setIds({20, 3, 11});
    ASSERT_EQ(source.rowCount(), 3);
    EXPECT_EQ(source.rowValues(0, {u"CODE"_s, u"CENA"_s}), (QVariantList{u"C-20"_s, 30.0}));
    EXPECT_EQ(source.rowValues(1, {u"CODE"_s}), QVariantList{u"C-3"_s});
    // Another list of fields of the same row, in the order asked.
    EXPECT_EQ(source.rowValues(2, {u"KOLZAK"_s, u"ID"_s}), (QVariantList{qint64(22), qint64(11)}));

    // Nothing is copied: a changed row shows its new values.
    db.exec(u"update price set code='new' where id=3"_s);
    EXPECT_EQ(source.rowValues(1, {u"CODE"_s}), QVariantList{u"new"_s});

    // A null field is a null value.
    source.setIds({7});
    const QVariantList nulls = source.rowValues(0, {u"KOLZAK"_s, u"CODE"_s});
    ASSERT_EQ(nulls.size(), 2);
    EXPECT_TRUE(nulls.at(0).isNull());
    EXPECT_EQ(nulls.at(1), QVariant(u"C-7"_s));
}

TEST_F(SqlRowSourceTest, PositionsOutsideTheRowsAndMissingIdsGiveNothing)
{
    source.setIds({11, 99, 3});
    EXPECT_EQ(source.idAt(0), 11);
    EXPECT_EQ(source.idAt(2), 3);
    for (int row : {-1, 3, 1000})
        EXPECT_EQ(source.idAt(row), -1) << row;
    EXPECT_EQ(source.rowOf(3), 2);
    EXPECT_EQ(source.rowOf(99), 1);
    EXPECT_EQ(source.rowOf(20), -1);

    // An id whose row is gone and a row beyond the end: as many null values as fields asked.
    for (int row : {1, 3, -1}) {
        const QVariantList values = source.rowValues(row, {u"CODE"_s, u"CENA"_s});
        ASSERT_EQ(values.size(), 2) << row;
        EXPECT_TRUE(values.at(0).isNull() && values.at(1).isNull()) << row;
    }
    // The rows around it still read.
    EXPECT_EQ(source.rowValues(2, {u"CODE"_s}), QVariantList{u"C-3"_s});
}

} // namespace
