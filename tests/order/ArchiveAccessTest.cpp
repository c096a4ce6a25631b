/*
 * Tests that ArchiveAccess shows the orders saved by OrderArchive as a table of headers, newest
 * first, together with the lines of the selected header, and that load and delete act on that
 * selection. The fixture writes a three-product catalog to Main.lst and Doc.lst in a temporary
 * folder. The order book, the scripted prompts and a fixed clock all feed the archive, and access
 * reads only through the archive. Each test calls reopen after saving or deleting, before it reads
 * the tables.
 */
#include "order/ArchiveAccess.h"
#include "order/OrderArchive.h"
#include "order/OrderBook.h"

#include "OrderFixture.h"
#include "common/Clock.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"

using namespace Qt::StringLiterals;

namespace {

// Members are built in declaration order, so the folder, clock and prompts exist before the
// archive that takes them, and the archive exists before access.
class ArchiveAccessTest : public OrderFixture {
protected:
    ArchiveAccessTest()
    {
        addProduct({1, u"100"_s, u"Клей"_s, 123.45});
        addProduct({2, u"200"_s, u"Тетрадь"_s, 19.99, 3});
        addProduct({3, u"300"_s, u"Скрепки"_s, 3.2});
        // Both catalog tables are written before any order is saved, because the archive is opened
        // on these two files.
        store.save(CatalogTables::Main, dir.file(u"Main.lst"_s));
        store.save(CatalogTables::Doc, dir.file(u"Doc.lst"_s));
    }

    // Saves an order of (product, quantity) lines a minute after the one before.
    void saveOrder(const QList<QPair<int, int>> &lines)
    {
        book.replaceLines(lines);
        // Moving the clock before each save gives every order its own time: starting from
        // 13:05:41, the first save is stamped 13:06:41 and the second 13:07:41.
        clock.set(clock.now().addSecs(60));
        ASSERT_TRUE(archive.saveCurrentOrder());
    }

    // A column of every row of a source.
    static QVariantList column(const TableRowSource &rows, const QString &field)
    {
        QVariantList values;
        // Asks for one field per row and keeps the first value, so an unknown field gives a column
        // of null values.
        for (int r = 0; r < rows.rowCount(); ++r)
            values << rows.rowValues(r, {field}).value(0);
        return values;
    }

    TempDir dir;
    FixedClock clock{QDateTime(QDate(2024, 12, 9), QTime(13, 5, 41))};
    ScriptedPrompts prompts;
    OrderBook book{db};
    OrderArchive archive{
        book, store, prompts, clock, dir.file(u"Main.lst"_s), dir.file(u"Doc.lst"_s)};
    ArchiveAccess access{archive};
};

TEST_F(ArchiveAccessTest, ShowsTheOrdersNewestFirstAndTheLinesOfTheSelectedOne)
{
    // With an empty archive both tables are empty, and load and delete return false because
    // nothing is selected.
    access.reopen();
    EXPECT_EQ(access.headers().rowCount(), 0);
    EXPECT_EQ(access.lines().rowCount(), 0);
    EXPECT_FALSE(access.loadSelected());
    EXPECT_FALSE(access.deleteSelected());

    saveOrder({{1, 3}, {2, 7}});
    saveOrder({{3, 10}});
    access.reopen();
    const TableRowSource &headers = access.headers();
    ASSERT_EQ(headers.rowCount(), 2);
    // Row 0 is the newer order, a single line of product 3 at 3.2 times 10, so ROWCOUNT is 1 and
    // SUMMA is 32.0.
    EXPECT_EQ(headers.rowValues(0, {u"DATET"_s, u"ROWCOUNT"_s, u"SUMMA"_s}),
              (QVariantList{u"09.12.2024 13:07:41"_s, 1, 32.0}));
    EXPECT_EQ(column(headers, u"DATET"_s),
              (QVariantList{u"09.12.2024 13:07:41"_s, u"09.12.2024 13:06:41"_s}));
    // An unknown field, or a row past the last header, reads as a null value.
    EXPECT_TRUE(headers.rowValues(0, {u"NOSUCHFIELD"_s}).value(0).isNull());
    EXPECT_TRUE(headers.rowValues(2, {u"SUMMA"_s}).value(0).isNull());

    // The newest is selected; its lines read from Doc by name, any field of it.
    EXPECT_EQ(column(access.lines(), u"CODE"_s), QVariantList{u"300"_s});
    // KOL and IDPRICE come back as qint64 while the price is a double, so the expected list spells
    // out each type.
    EXPECT_EQ(access.lines().rowValues(0, {u"FULLNAME"_s, u"KOL"_s, u"CENAPRICE"_s, u"IDPRICE"_s}),
              (QVariantList{u"Скрепки"_s, qint64(10), 3.2, qint64(3)}));

    access.selectHeader(1);
    EXPECT_EQ(column(access.lines(), u"CODE"_s), (QVariantList{u"100"_s, u"200"_s}));
    EXPECT_EQ(column(access.lines(), u"KOL"_s), (QVariantList{qint64(3), qint64(7)}));
    // No order at that row: the lines stay.
    for (int row : {-1, 2})
        access.selectHeader(row);
    // Rows -1 and 2 fall outside the two headers, so the two lines of the older order at row 1
    // remain.
    EXPECT_EQ(access.lines().rowCount(), 2);

    // Reopening reads the archive afresh and selects the newest again.
    saveOrder({{2, 1}});
    access.reopen();
    EXPECT_EQ(access.headers().rowCount(), 3);
    // After the third save, the newest order is the single line of product 2, so code 200 is the
    // one shown.
    EXPECT_EQ(column(access.lines(), u"CODE"_s), QVariantList{u"200"_s});
}

TEST_F(ArchiveAccessTest, LoadAndDeleteActOnTheSelectedOrder)
{
    saveOrder({{1, 3}, {2, 7}});
    saveOrder({{3, 10}});
    book.clear();
    access.reopen();
    access.selectHeader(1);
    ASSERT_TRUE(access.loadSelected()); // into an empty order nothing is asked
    QList<int> kols;
    for (const OrderLine &l : book.lines())
        kols << l.idPrice << l.kol;
    // The list holds pairs of product id and quantity, so the older order comes back as product 1
    // times 3 and product 2 times 7.
    EXPECT_EQ(kols, (QList<int>{1, 3, 2, 7}));

    // Delete asks first; No keeps the order.
    prompts.confirmAnswers = {false};
    // The scripted No makes deleteSelected return false and leaves both headers in the archive.
    EXPECT_FALSE(access.deleteSelected());
    EXPECT_EQ(archive.headers().size(), 2);
    prompts.confirmAnswers = {true};
    ASSERT_TRUE(access.deleteSelected());
    // Both delete attempts asked the same question, so the recorded confirm texts hold it twice.
    EXPECT_EQ(prompts.texts(u"confirm"_s), QStringList(2, u"Удалить текущий заказ из архива?"_s));
    access.reopen();
    ASSERT_EQ(access.headers().rowCount(), 1);
    // The older order at row 1 was the one deleted, which leaves only the order with code 300.
    EXPECT_EQ(column(access.lines(), u"CODE"_s), QVariantList{u"300"_s}); // the one left
}

} // namespace
