/*
 * Tests Product and ProductDetails against a single price row with a different value in each
 * field, so that reading a field from the wrong column shows. It covers find by ID, reading from a
 * column offset within a wider select, and binding the details into an order line, with or without
 * a text transform, then reading them back.
 */
#include "data/Product.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/Statement.h"
#include "data/TableStore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProductTest : public testing::Test {
protected:
    ProductTest()
    {
        // Order lines bind into zakaz, so that table is created here along with the price tables.
        for (const QString &t : {CatalogTables::Price, CatalogTables::FPrice, CatalogTables::Zakaz})
            store.create(t);
        // Every field its own value, set by the column's name, so a field read from another
        // column shows.
        Statement q = db.prepare(
            u"insert into price (id,code,fullname,articul,tm,country,barcode,nds,st1,st2,st3,"
            "wst3,vst3,cena,maxdiscount,koltek,idgroup) values (7,'C-7','Молоток','A-7','Зубр',"
            "'Россия','4600000000007',20,2,6,24,12.5,0.048,119.75,3.5,11,1)"_s);
        q.exec();
    }

    // Checks only the fields that ProductDetails holds; id, cena and maxDiscount are checked by
    // the caller.
    static void expectTheHammer(const ProductDetails &d)
    {
        EXPECT_EQ(d.code, u"C-7"_s);
        EXPECT_EQ(d.fullName, u"Молоток"_s);
        EXPECT_EQ(d.articul, u"A-7"_s);
        EXPECT_EQ(d.tm, u"Зубр"_s);
        EXPECT_EQ(d.country, u"Россия"_s);
        EXPECT_EQ(d.barcode, u"4600000000007"_s);
        EXPECT_EQ(d.nds, 20);
        EXPECT_EQ(d.st1, 2);
        EXPECT_EQ(d.st2, 6);
        EXPECT_EQ(d.st3, 24);
        EXPECT_EQ(d.wst3, 12.5);
        EXPECT_EQ(d.vst3, 0.048);
    }

    Database db;
    TableStore store{db};
};

TEST_F(ProductTest, ReadsEveryFieldFromTheColumnOfItsName)
{
    const std::optional<Product> p = Product::find(db, 7);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->id, 7);
    EXPECT_EQ(p->cena, 119.75);
    EXPECT_EQ(p->maxDiscount, 3.5);
    expectTheHammer(*p);
    // No row has ID 8, so find gives an empty optional.
    EXPECT_FALSE(Product::find(db, 8));

    // The names list the same columns as the select list, and a reader can start further on.
    EXPECT_EQ(Product::columnNames().size(), Product::ColumnCount);
    EXPECT_EQ(Product::columnNames().join(u',').toLower(), Product::columns());
    // koltek comes first, so the product columns start at index 1, and fromRow is given that
    // offset.
    Statement q = db.prepare(u"select koltek, "_s + Product::columns() + u" from price"_s);
    ASSERT_TRUE(q.step());
    // MaxDiscount is a position within Product's own columns, so the offset of 1 is added to it.
    EXPECT_EQ(q.columnName(1 + Product::MaxDiscount).toUpper(), u"MAXDISCOUNT"_s);
    const Product shifted = Product::fromRow(q, 1);
    EXPECT_EQ(shifted.id, 7);
    EXPECT_EQ(shifted.maxDiscount, 3.5);
    expectTheHammer(shifted);
}

TEST_F(ProductTest, DetailsBoundToAnOrderLineReadBackAsTheyWere)
{
    const Product p = *Product::find(db, 7);
    // Parameters start at ?2 to match the first index passed to bind; idprice is a literal in the
    // statement.
    Statement insert = db.prepare(u"insert into zakaz (idprice,"_s + ProductDetails::columns() +
                                  u") values (7,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)"_s);
    p.bind(insert, 2);
    insert.exec();
    Statement trimmed = db.prepare(u"insert into zakaz (idprice,"_s + ProductDetails::columns() +
                                   u") values (8,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)"_s);
    // The transform wraps text fields only; numbers bind unchanged, as st3 below shows.
    p.bind(trimmed, 2, [](const QString &text) { return u"["_s + text + u"]"_s; });
    trimmed.exec();

    Statement q =
        db.prepare(u"select "_s + ProductDetails::columns() + u" from zakaz order by idprice"_s);
    ASSERT_TRUE(q.step());
    ProductDetails d;
    d.read(q, 0);
    expectTheHammer(d);
    ASSERT_TRUE(q.step());
    d.read(q, 0);
    EXPECT_EQ(d.code, u"[C-7]"_s);
    EXPECT_EQ(d.barcode, u"[4600000000007]"_s);
    EXPECT_EQ(d.st3, 24); // numbers as they are
}

} // namespace
