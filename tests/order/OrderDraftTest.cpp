/*
 * Tests that OrderDraft keeps the current order in a file that follows every change, and that a
 * later start restores the lines and the discount text into a new OrderBook. The fixture connects
 * the book's changed signal to a draft save, as the window does, and counts the saves. On restore,
 * lines whose products have left the price list are dropped and named in a message. A missing file
 * loads as an empty draft, and a damaged file throws WorkingFileError.
 */
#include "order/OrderDraft.h"
#include "data/DatabaseError.h"
#include "order/OrderBook.h"

#include "OrderFixture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

namespace {

class OrderDraftTest : public OrderFixture {
protected:
    OrderDraftTest()
    {
        // The quoted name checks that quotes inside a product name survive the trip through the
        // file.
        addProduct({1, QStringLiteral("100"), QStringLiteral("Ручка \"Пилот\""), 10});
        addProduct({2, QStringLiteral("200"), QStringLiteral("Тетрадь"), 20, 5});
        addProduct({3, QStringLiteral("300"), QStringLiteral("Клей"), 30});
        // What the window does: the draft follows every change of the order.
        QObject::connect(&book, &OrderBook::changed, &book, [this] {
            // The lambda stays connected for the whole test, so every change of this book, clear
            // included, rewrites the draft file.
            OrderDraft::of(book, true).save(draftPath);
            ++saves;
        });
    }

    TempDir dir;
    // Initialised after dir, because members are built in declaration order and the path comes
    // from the temporary folder.
    const QString draftPath = dir.file(OrderDraft::fileName());
    OrderBook book{db};
    int saves = 0;
};

TEST_F(OrderDraftTest, EveryChangeIsSavedAndTheNextStartGetsLinesAndDiscountBack)
{
    book.addOrderLine(1, 3);
    EXPECT_EQ(OrderDraft::load(draftPath).lines.size(), 1);
    book.addOrderLine(2, 4);
    book.setDiscountText(QStringLiteral("7.5"));
    book.setOrderLineKol(1, 6);
    const OrderDraft saved = OrderDraft::load(draftPath);
    // Four changes of the book gave four saves, so each call emitted changed exactly once.
    EXPECT_EQ(saves, 4);
    ASSERT_EQ(saved.lines.size(), 2);
    EXPECT_EQ(saved.lines.at(0).kol, 6);
    EXPECT_EQ(saved.lines.at(0).name, QStringLiteral("Ручка \"Пилот\""));
    EXPECT_EQ(saved.discountText, QStringLiteral("7.5"));
    EXPECT_TRUE(saved.unsaved);
    // Only the draft file and nothing else (no temporary file) in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{OrderDraft::fileName()});

    // The next start: the same catalog, an empty order.
    const QList<OrderLine> before = book.lines();
    const QString totals = book.totalsText();
    const OrderDraft draft = OrderDraft::load(draftPath);
    // Clearing also emits changed and rewrites the draft with no lines, which is why the draft was
    // loaded just before.
    book.clear();
    OrderBook restarted(db);
    const OrderDraft::Restored restored = draft.restoreInto(restarted);
    EXPECT_TRUE(restored.dropped.isEmpty());
    EXPECT_EQ(restarted.discountText(), QStringLiteral("7.5"));
    // Equal totals text shows that the restored lines are priced as before, discount included.
    EXPECT_EQ(restarted.totalsText(), totals);
    const QList<OrderLine> after = restarted.lines();
    ASSERT_EQ(after.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(after.at(i).idPrice, before.at(i).idPrice);
        EXPECT_EQ(after.at(i).kol, before.at(i).kol);
        EXPECT_DOUBLE_EQ(after.at(i).summa, before.at(i).summa);
    }
    // The fixture's kolzak for product 1 reads 6, the quantity the draft held for that product.
    EXPECT_EQ(kolzak(1), 6);

    // The restored order counts as unsaved because the draft was saved with unsaved set; markSaved
    // clears the flag.
    EXPECT_TRUE(restarted.unsavedChanges());
    restarted.markSaved();
    EXPECT_FALSE(restarted.unsavedChanges());

    // Emptying the order leaves an empty draft.
    book.addOrderLine(3, 1);
    book.clear();
    EXPECT_TRUE(OrderDraft::load(draftPath).lines.isEmpty());
}

TEST_F(OrderDraftTest, LinesOfProductsThatLeftThePriceListAreDroppedAndNamed)
{
    // Product 3 leaves the price list before a draft naming it is written by hand.
    removeProduct(3);
    OrderDraft draft;
    draft.lines = {{1, 2, QStringLiteral("100"), QStringLiteral("Ручка")},
                   {3, 5, QStringLiteral("300"), QStringLiteral("Клей")},
                   {2, 1, QStringLiteral("200"), QStringLiteral("Тетрадь")}};
    draft.save(draftPath);

    const OrderDraft::Restored restored = OrderDraft::load(draftPath).restoreInto(book);
    ASSERT_EQ(restored.dropped.size(), 1);
    // The dropped entry keeps the price id, code, name and quantity that the message below quotes.
    EXPECT_EQ(restored.dropped.at(0).priceId, 3);
    EXPECT_EQ(book.lineCount(), 2);
    EXPECT_FALSE(book.unsavedChanges()); // as the draft says: it was in the archive
    EXPECT_EQ(OrderDraft::droppedText(restored.dropped),
              QStringLiteral("Товаров этих строк сохранённого заказа больше нет в прайсе, они не "
                             "восстановлены: 300 Клей (5 шт.)."));
    // The restored order is the draft from now on, without the dropped line.
    EXPECT_EQ(OrderDraft::load(draftPath).lines.size(), 2);
}

TEST_F(OrderDraftTest, NoFileIsAnEmptyDraftAndADamagedFileIsRefused)
{
    // When there is no file yet, load gives an empty draft instead of throwing.
    EXPECT_TRUE(OrderDraft::load(draftPath).lines.isEmpty());
    book.addOrderLine(1, 2);
    book.addOrderLine(2, 2);
    // The two lines added just above were saved by the connected lambda, so the file now holds a
    // whole draft with a count of 2.
    QByteArray whole = dir.read(OrderDraft::fileName());
    // The three damaged forms are the file cut in half, an empty object, and a count that no
    // longer matches the two lines held; each must throw.
    for (const QByteArray &bytes : {whole.left(whole.size() / 2), QByteArray("{}"),
                                    QByteArray(whole).replace("\"count\":2", "\"count\":3")}) {
        dir.write(OrderDraft::fileName(), bytes);
        EXPECT_THROW(OrderDraft::load(draftPath), WorkingFileError) << bytes.constData();
    }
}

} // namespace
