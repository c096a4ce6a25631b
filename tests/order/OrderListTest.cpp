/*
 * Tests how an order list given as text becomes order lines. OrderListParser splits the text into
 * lines, each with a key, a quantity and an error. OrderListPreview then looks each key up in the
 * catalog by code, article or barcode, merges lines that find the same product, and reports bad
 * lines with their reasons, without touching the order. Only OrderBook::addQuantities changes the
 * order, and it adds either all the products it is given or none of them.
 */
#include "order/OrderBook.h"
#include "order/OrderError.h"
#include "order/OrderListParser.h"
#include "order/OrderListPreview.h"

#include "OrderFixture.h"

#include <QElapsedTimer>

namespace {

struct QuantityCase {
    const char16_t *text;
    int quantity;           // 0: refused
    const char16_t *reason; // a part of the refusal's text
};

// Blanks, a no-break space, and a zero fraction after a dot or a comma are accepted. 1000000000 is
// the largest quantity: one more is refused as too big, and so is a number beyond 64 bits.
const QuantityCase quantityCases[] = {
    {u"5", 5, u""},
    {u" 12 ", 12, u""},
    {u"1 000", 1000, u""},
    {u"1\u00a0000", 1000, u""},
    {u"12.0", 12, u""},
    {u"12,00", 12, u""},
    {u"007", 7, u""},
    {u"1000000000", 1000000000, u""},
    {u"", 0, u"нет количества"},
    {u"0", 0, u"меньше 1"},
    {u"-3", 0, u"меньше 1"},
    {u"1.5", 0, u"не целое"},
    {u"12шт", 0, u"не число"},
    {u"abc", 0, u"не число"},
    {u"1000000001", 0, u"больше"},
    {u"99999999999999999999", 0, u"больше"},
};

TEST(OrderListParser, QuantitiesAreWholeNumbersWithBlanksAndZeroFractionsAllowed)
{
    for (const QuantityCase &c : quantityCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        QString error;
        EXPECT_EQ(OrderListParser::parseQuantity(text, error), c.quantity);
        EXPECT_TRUE(error.contains(QString::fromUtf16(c.reason))) << error.toStdString();
        // A quantity above 0 and an empty error always come together, so a refusal never returns a
        // usable quantity.
        EXPECT_EQ(error.isEmpty(), c.quantity > 0);
    }
}

TEST(OrderListParser, SeparatorsQuotesBlankLinesAndExtraColumns)
{
    // Each text is one line. The separator can be a semicolon, a comma or a tab; blanks and a
    // trailing carriage return are trimmed, quotes are removed, and a leading byte order mark is
    // skipped.
    const struct {
        const char16_t *text;
        const char16_t *key;
        int quantity;
    } cases[] = {
        {u"A1;5", u"A1", 5},
        {u"A1,5", u"A1", 5},
        {u"A1\t5", u"A1", 5},
        {u"  a1 ;  7  \r", u"a1", 7},
        {u"\"A 1\";\"1 000\"", u"A 1", 1000},
        {u"A1\tРучка синяя\t3\t\t", u"A1", 3}, // code, name, quantity and empty cells
        {u"\ufeffA1;2", u"A1", 2},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const QList<OrderListParser::Line> lines = OrderListParser::parse(text);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.at(0).key, QString::fromUtf16(c.key));
        EXPECT_EQ(lines.at(0).quantity, c.quantity);
        EXPECT_TRUE(lines.at(0).error.isEmpty()) << lines.at(0).error.toStdString();
    }
    const QList<OrderListParser::Line> lines =
        OrderListParser::parse(QStringLiteral("\n  \nA1;1\r\n\r\n;4\nB2\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).lineNumber, 3);
    EXPECT_EQ(lines.at(1).lineNumber, 5);
    // A quantity with no key, and a key with no quantity, stay in the result as lines carrying
    // errors.
    EXPECT_EQ(lines.at(1).error, QStringLiteral("нет кода товара"));
    EXPECT_EQ(lines.at(2).error, QStringLiteral("нет количества"));
}

class OrderListPreviewTest : public OrderFixture {
protected:
    OrderListPreviewTest()
    {
        addProduct({1, QStringLiteral("AB-10"), QStringLiteral("Ручка"), 10});
        addProduct({2, QStringLiteral("200"), QStringLiteral("Тетрадь"), 20});
        addProduct({3, QStringLiteral("300"), QStringLiteral("Клей"), 30});
        addProduct({4, QStringLiteral("400"), QStringLiteral("Скрепки"), 40});
        addProduct({5, QStringLiteral("500"), QStringLiteral("Ластик"), 50});
        // Product 1's article 200 equals product 2's code, and products 4 and 5 share one article,
        // so some keys can match more than one product.
        db.exec(QStringLiteral(
            "update price set articul='art-2', articul_ind='ART-2', barcode='4600000000022' "
            "where id=2;"
            "update price set articul='Клей-М', articul_ind='КЛЕЙ-М' where id=3;"
            // An article that two products share names neither; a code wins over an article.
            "update price set articul='общий' where id in (4,5);"
            "update price set articul='200' where id=1"));
    }

    OrderBook book{db};
};

TEST_F(OrderListPreviewTest, KeysAreFoundByCodeArticleOrBarcodeAndEachBadLineHasItsReason)
{
    // Product 3 is already ordered 4 times, so the preview shows what the list adds on top of
    // that.
    book.addOrderLine(3, 4);
    const OrderListPreview preview = OrderListPreview::build(
        db, QStringLiteral("Код;Количество\n"
                           " ab-10 ;2\n"       // code, letter case and blanks ignored
                           "ART-2;1 000\n"     // article
                           "4600000000022;5\n" // barcode of the same product: merged
                           "клей-м;6\n"        // article in another case; already ordered
                           "200;1\n"           // code 200 before article 200
                           "нет-такого;3\n"
                           "ОБЩИЙ;1\n"
                           "AB-10;ноль\n"
                           "AB-10;0\n"));
    EXPECT_EQ(preview.headerLine, 1);
    ASSERT_EQ(preview.items.size(), 3);
    EXPECT_EQ(preview.items.at(0).priceId, 1);
    EXPECT_EQ(preview.items.at(0).code, QStringLiteral("AB-10"));
    EXPECT_EQ(preview.items.at(0).name, QStringLiteral("Ручка"));
    EXPECT_EQ(preview.items.at(0).resulting, 2);
    EXPECT_EQ(preview.items.at(1).priceId, 2);
    EXPECT_EQ(preview.items.at(1).listQuantity, 1006);
    EXPECT_EQ(preview.items.at(1).lineNumbers, (QList<int>{3, 4, 6}));
    EXPECT_EQ(preview.items.at(2).priceId, 3);
    EXPECT_EQ(preview.items.at(2).orderedBefore, 4);
    // Product 3 is found by its article written in another letter case: 4 already ordered + 6 from
    // the list = 10.
    EXPECT_EQ(preview.items.at(2).resulting, 10);

    ASSERT_EQ(preview.problems.size(), 4);
    EXPECT_EQ(preview.problems.at(0).lineNumber, 7);
    EXPECT_TRUE(preview.problems.at(0).reason.contains(QStringLiteral("не найден")));
    EXPECT_TRUE(preview.problems.at(1).reason.contains(QStringLiteral("нескольких товаров")));
    EXPECT_TRUE(preview.problems.at(2).reason.contains(QStringLiteral("не число")));
    // The problem keeps the line's text exactly as it was in the list.
    EXPECT_EQ(preview.problems.at(2).text, QStringLiteral("AB-10;ноль"));
    EXPECT_TRUE(preview.problems.at(3).reason.contains(QStringLiteral("меньше 1")));

    // Nothing changed yet; OK adds every found product as one unit.
    EXPECT_EQ(book.lineCount(), 1);
    book.addQuantities(preview.quantities());
    EXPECT_EQ(book.lineCount(), 3);
    // The quantities add to the existing lines: product 2 gets 1006, and product 3 gets 4 + 6.
    EXPECT_EQ(book.quantityOf(2).kol, 1006);
    EXPECT_EQ(book.quantityOf(3).kol, 10);
    EXPECT_EQ(book.quantityOf(3).count, 1);
    EXPECT_EQ(kolzak(3), 10);
    EXPECT_EQ(kolzak(1), 2);
}

TEST_F(OrderListPreviewTest, AFirstLineThatNamesAProductIsNoHeader)
{
    const OrderListPreview withoutHeader =
        OrderListPreview::build(db, QStringLiteral("200\t3\n300\t1"));
    // Because 200 names a product, the first line counts as data rather than a header, so both
    // lines become items.
    EXPECT_EQ(withoutHeader.headerLine, 0);
    EXPECT_EQ(withoutHeader.items.size(), 2);
    // A first line naming a product with a bad quantity is a bad line, not a header.
    const OrderListPreview badFirst = OrderListPreview::build(db, QStringLiteral("200;x\n300;1"));
    EXPECT_EQ(badFirst.headerLine, 0);
    ASSERT_EQ(badFirst.problems.size(), 1);
    EXPECT_EQ(badFirst.problems.at(0).lineNumber, 1);
}

TEST_F(OrderListPreviewTest, AddedLinesArePricedWithTheDiscountAndAMissingProductChangesNothing)
{
    book.setDiscountText(QStringLiteral("10"));
    book.addOrderLine(1, 1);
    // With a 10% discount product 1 costs 9, and ordering 1 and then 2 more gives kol 3. Product 2
    // at 18 times 3 gives 54. The totals are 3·10 + 3·20 = 90 minus 9.
    book.addQuantities({{1, 2}, {2, 3}});
    const QList<OrderLine> lines = book.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).kol, 3);
    EXPECT_DOUBLE_EQ(lines.at(0).cena, 9);
    EXPECT_DOUBLE_EQ(lines.at(1).summa, 54);
    EXPECT_EQ(book.totalsText(), QStringLiteral("Сумма заказа: 90.00 - 9.00 = 81.00"));

    // All or nothing: a product that left the price list between preview and OK.
    EXPECT_THROW(book.addQuantities({{3, 1}, {99, 1}}), OrderError);
    EXPECT_EQ(book.lineCount(), 2);
    // The catalog is left alone too: kolzak for product 3 reads -1, not 1.
    EXPECT_EQ(kolzak(3), -1);
}

} // namespace
