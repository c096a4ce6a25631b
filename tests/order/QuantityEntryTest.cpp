/*
 * Tests QuantityEntry, which turns Enter presses and typed quantities into order lines in an
 * OrderBook. Each test reads the fixture database back through kolzak. setInputKolByWindow picks
 * the mode: a positive value makes beginKolEntry ask for the dialog, and zero or less makes it
 * open a grid cell that a second Enter posts. The state flags IsKolUpdate, IsPriceEditing and
 * IsZakazEditing say whether an entry is open and whether it changes an existing line. A refused
 * quantity throws OrderError and clears these flags.
 */
#include "order/QuantityEntry.h"
#include "order/OrderBook.h"
#include "order/OrderError.h"

#include "OrderFixture.h"
#include "support/ScriptedPrompts.h"

namespace {

using Action = QuantityEntry::Action;

// Two products. Product 1, priced 3.20, fills every field. Product 2 gives only id, code, name and
// price.
class QuantityEntryTest : public OrderFixture {
protected:
    QuantityEntryTest()
    {
        addProduct({1, QStringLiteral("100"), QStringLiteral("Скрепки"), 3.20, 0, 10, 50, 200, 12.5,
                    0.048});
        addProduct({2, QStringLiteral("200"), QStringLiteral("Тетрадь"), 19.99});
    }

    // Enter on a price row in the dialog mode, then OK with the quantity.
    void enterByDialog(int priceId, const QString &quantity)
    {
        // An ASSERT here leaves only this helper when it fails, so the calling test keeps running.
        ASSERT_EQ(entry.beginKolEntry(priceId, QStringLiteral("x")), Action::ShowDialog);
        KolDialogModel dialog = entry.openDialog();
        dialog.setQuantityText(quantity);
        entry.dialogOk(quantity);
    }

    OrderBook book{db};
    ScriptedPrompts prompts;
    // Members are built in the order they are declared, so book and prompts exist before entry
    // takes references to them.
    QuantityEntry entry{book, prompts};
};

} // namespace

TEST_F(QuantityEntryTest, DialogEntryAddsChangesAndRemovesTheProductsOneLine)
{
    // A zero for a product with no line adds nothing. After that, kolzak reads -1.
    enterByDialog(1, QStringLiteral("0"));
    EXPECT_TRUE(book.isEmpty());
    EXPECT_EQ(kolzak(1), -1);

    enterByDialog(1, QStringLiteral("24"));
    // The first entry for the product made a new line, so it was not an update.
    EXPECT_FALSE(entry.state().IsKolUpdate);
    ASSERT_EQ(entry.beginKolEntry(1, QStringLiteral("100")), Action::ShowDialog);
    // The product now has a line, so this entry changes that line.
    EXPECT_TRUE(entry.state().IsKolUpdate);
    KolDialogModel dialog = entry.openDialog();
    EXPECT_EQ(dialog.quantity(), 24);
    // The dialog opens filled from the line: 24 pieces at 3.20 gives a sum of 76.80.
    EXPECT_DOUBLE_EQ(dialog.current().sum, 24 * 3.20);
    entry.dialogOk(QStringLiteral("30"));
    // The new quantity replaces the old one in the same line instead of adding a second line.
    EXPECT_EQ(book.lineCount(), 1);
    EXPECT_EQ(kolzak(1), 30);

    // Cancel commits nothing and ends the entry.
    entry.beginKolEntry(1, QStringLiteral("100"));
    entry.dialogClosed();
    EXPECT_FALSE(entry.state().IsKolUpdate);
    EXPECT_EQ(kolzak(1), 30);

    // A blank quantity counts as 0.
    enterByDialog(1, QString()); // blank is 0: the line goes
    EXPECT_TRUE(book.isEmpty());
    EXPECT_EQ(kolzak(1), -1);
    EXPECT_EQ(book.totalsText(), QStringLiteral("Сумма заказа: 0.00 - 0.00 = 0.00"));
}

TEST_F(QuantityEntryTest, EnterWithoutARowDoesNothing)
{
    // A price id of 0 means no row, so nothing starts and no product becomes current. An unknown
    // order line id likewise gives None.
    EXPECT_EQ(entry.beginKolEntry(0, QStringLiteral("   ")), Action::None);
    EXPECT_EQ(entry.state().CurrentPriceId, 0);
    EXPECT_EQ(entry.orderGridEnter(12345), Action::None);
}

TEST_F(QuantityEntryTest, GridModeOpensTheCellThenPostsIt)
{
    for (int setting : {0, -1}) { // anything but a positive value is the grid mode
        SCOPED_TRACE(setting);
        entry.setInputKolByWindow(setting);
        // The first Enter only opens the cell. The second Enter, while the cell is still open,
        // asks for it to be posted.
        ASSERT_EQ(entry.beginKolEntry(2, QStringLiteral("200")), Action::OpenCell);
        EXPECT_TRUE(entry.state().IsPriceEditing);
        ASSERT_EQ(entry.beginKolEntry(2, QStringLiteral("200")), Action::PostCell);
        entry.priceCellPosted(2, QStringLiteral("5"));
        EXPECT_FALSE(entry.state().IsPriceEditing);
        EXPECT_EQ(kolzak(2), 5);

        // A second entry changes the line.
        entry.beginKolEntry(2, QStringLiteral("200"));
        EXPECT_TRUE(entry.state().IsKolUpdate);
        EXPECT_EQ(entry.beginKolEntry(2, QStringLiteral("200")), Action::PostCell);
        entry.priceCellPosted(2, QStringLiteral("8"));
        EXPECT_EQ(book.lineCount(), 1);
        EXPECT_EQ(kolzak(2), 8);

        // Esc ends the entry without a change; 0 then removes the line.
        entry.beginKolEntry(2, QStringLiteral("200"));
        // Cancelling the cell clears both the editing flag and the update flag.
        entry.priceCellCancelled();
        EXPECT_FALSE(entry.state().IsPriceEditing);
        EXPECT_FALSE(entry.state().IsKolUpdate);
        entry.beginKolEntry(2, QStringLiteral("200"));
        // Posting 0 on a product that already has a line deletes that line.
        entry.priceCellPosted(2, QStringLiteral("0"));
        EXPECT_TRUE(book.isEmpty());
        EXPECT_EQ(kolzak(2), -1);
    }
}

TEST_F(QuantityEntryTest, ARefusedQuantityLeavesTheEntryReadyForTheNextOne)
{
    entry.setInputKolByWindow(0);
    // The inputs are a letter after a digit, a space inside the number, a value larger than a
    // 32-bit int holds, and a lone minus sign.
    for (const QString &bad : {QStringLiteral("1a"), QStringLiteral("1 000"),
                               QStringLiteral("99999999999"), QStringLiteral("-")}) {
        SCOPED_TRACE(bad.toStdString());
        // A new line and a change of an existing one alike.
        for (int product : {1, 2}) {
            ASSERT_EQ(entry.beginKolEntry(product, QStringLiteral("x")), Action::OpenCell);
            EXPECT_THROW(entry.priceCellPosted(product, bad), OrderError);
            // After the throw, the next beginKolEntry must open a fresh cell instead of posting a
            // stale one.
            EXPECT_FALSE(entry.state().IsPriceEditing);
            EXPECT_FALSE(entry.state().IsKolUpdate);
        }
        // The next Enter opens the cell again and its quantity is taken.
        ASSERT_EQ(entry.beginKolEntry(1, QStringLiteral("x")), Action::OpenCell);
        entry.priceCellPosted(1, QStringLiteral("3"));
        EXPECT_EQ(kolzak(1), 3);

        // The order grid's cell and the dialog alike.
        const int line = book.lineIds().front();
        // Starts an edit in the order grid. A refused post must end it.
        entry.zakazBeforeEdit();
        EXPECT_THROW(entry.orderLinePosted(line, bad), OrderError);
        EXPECT_FALSE(entry.state().IsZakazEditing);
        entry.setInputKolByWindow(1);
        ASSERT_EQ(entry.beginKolEntry(1, QStringLiteral("x")), Action::ShowDialog);
        EXPECT_THROW(entry.dialogOk(bad), OrderError);
        EXPECT_FALSE(entry.state().IsKolUpdate);
        // Product 2 has no line, so this dialog entry stays a new line.
        ASSERT_EQ(entry.beginKolEntry(2, QStringLiteral("x")), Action::ShowDialog);
        EXPECT_FALSE(entry.state().IsKolUpdate);
        entry.dialogClosed();
        entry.setInputKolByWindow(0);
        entry.beginKolEntry(1, QStringLiteral("x"));
        // Removes product 1's line so that the next bad input starts from an empty book.
        entry.priceCellPosted(1, QStringLiteral("0"));
        EXPECT_TRUE(book.isEmpty());
    }
}

TEST_F(QuantityEntryTest, TheOrderGridPostsItsQuantityAnEmptyOneRemovesTheLine)
{
    book.addOrderLine(1, 7);
    book.addOrderLine(2, 3);
    // The first id is the line of product 1, as kolzak(1) shows once it is posted.
    const int line = book.lineIds().first();

    entry.setInputKolByWindow(0);
    EXPECT_TRUE(entry.orderGridEditable());
    entry.zakazBeforeEdit();
    // Enter while the order grid cell is being edited posts it. Once posted, editing has ended and
    // Enter gives None.
    ASSERT_EQ(entry.orderGridEnter(line), Action::PostCell);
    entry.orderLinePosted(line, QStringLiteral("12"));
    EXPECT_EQ(kolzak(1), 12);
    EXPECT_EQ(entry.orderGridEnter(line), Action::None); // not editing

    entry.zakazBeforeEdit();
    // An empty quantity removes the line, so book.line returns no value.
    entry.orderLinePosted(line, QString());
    EXPECT_FALSE(book.line(line).has_value());
    EXPECT_EQ(kolzak(1), -1);

    entry.setInputKolByWindow(1);
    entry.zakazBeforeEdit();
    // In dialog mode the order grid does not go into cell editing. Enter on a line instead opens
    // the dialog for that line's product, filled with its quantity.
    EXPECT_FALSE(entry.state().IsZakazEditing);
    const int other = book.lineIds().first();
    ASSERT_EQ(entry.orderGridEnter(other), Action::ShowDialog);
    EXPECT_EQ(entry.state().CurrentPriceId, 2);
    EXPECT_EQ(entry.openDialog().quantity(), 3);
    entry.dialogOk(QStringLiteral("4"));
    EXPECT_EQ(kolzak(2), 4);
}

TEST_F(QuantityEntryTest, DeletingALineAsksFirst)
{
    book.addOrderLine(1, 7);
    const int line = book.lineIds().first();
    // No is answered first and Yes second, so the first delete is refused and leaves quantity 7.
    prompts.confirmAnswers = {false, true};
    EXPECT_FALSE(entry.orderGridDelete(line));
    EXPECT_EQ(kolzak(1), 7);
    EXPECT_TRUE(entry.orderGridDelete(line));
    EXPECT_TRUE(book.isEmpty());
    EXPECT_EQ(kolzak(1), -1);
    // Each call asked the same question once, including the refused one.
    EXPECT_EQ(prompts.texts(QStringLiteral("confirm")),
              QStringList(2, QStringLiteral("Удалить текщую позицию?")));
}
