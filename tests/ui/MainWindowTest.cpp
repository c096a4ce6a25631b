/*
 * Drives the main catalog window as a user would, with keys, clicks and handlers for modal
 * dialogs, and checks the grids, labels and order book after each step. Each test builds its own
 * MainWindowHarness; the default one shows six fixture products. Prompts, save-file answers and
 * shell calls are scripted and recorded through prompts() and shell(), which the tests read back.
 * A handler for a modal dialog is registered with whenModal before the action that opens it,
 * because that action does not return until the dialog closes. Some tests add order lines directly
 * through orderBook() so they can start from a known order.
 */
#include "MainWindowHarness.h"

#include "TestPaths.h"

#include "order/OrderBook.h"
#include "ui/CatalogGrid.h"
#include "ui/GroupTreeModel.h"
#include "ui/KolForm.h"
#include "ui/LimitedSplitter.h"
#include "ui/OpenForm.h"
#include "ui/PriceTableModel.h"
#include "ui/SearchEdit.h"
#include "ui/TitleHeaderView.h"
#include "ui/ZakazTableModel.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Answers the quantity dialog: types the quantity and presses OK.
void answerQuantity(const QString &quantity, QStringList *breakdown = nullptr)
{
    // The handler reads the breakdown fields after typing the quantity, so they show the split the
    // dialog worked out for it, and before OK, which closes the dialog and its fields.
    whenModal([quantity, breakdown](QWidget *dialog) {
        auto *kol = dialog->findChild<QLineEdit *>(u"eKol"_s);
        // Selecting first makes the typed quantity replace whatever the field opens with, such as
        // the quantity of a line already in the order.
        kol->selectAll();
        QTest::keyClicks(kol, quantity);
        if (breakdown) {
            // The order of this list sets the order of the entries in breakdown: boxes, blocks,
            // packages, loose units, sum, weight, volume. Tests compare against that order.
            for (const char *name :
                 {"eBoxes", "eBlocks", "ePackages", "eLoose", "eSumma", "eWeight", "eVolume"})
                *breakdown << dialog->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
        }
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"btnOk"_s), Qt::LeftButton);
    });
}

} // namespace

TEST(MainWindow, SearchNarrowsTheGridAndTypingInTheGridStartsANewSearch)
{
    MainWindowHarness h;
    // Before any search or group filter the grid shows all six fixture products.
    EXPECT_EQ(h.ui().priceModel->rowCount(), 6);
    // Only 10001 and 10002 are left after "100"; every other fixture code drops out.
    QTest::keyClicks(h.ui().SerchText, u"100"_s);
    EXPECT_EQ(MainWindowHarness::column(h.ui().DBGridEh1, u"CODE"_s),
              (QStringList{u"10001"_s, u"10002"_s}));

    // A letter typed into the grid replaces the search text.
    h.ui().DBGridEh1->setFocus();
    // The grid has focus, so the key goes to it and is passed on to the search line; only the
    // 2xxxx codes remain.
    QTest::keyClicks(h.ui().DBGridEh1, u"2"_s);
    EXPECT_EQ(h.ui().SerchText->text(), u"2"_s);
    EXPECT_EQ(MainWindowHarness::column(h.ui().DBGridEh1, u"CODE"_s),
              (QStringList{u"20001"_s, u"20002"_s}));
    // "&" and "(" never start a search.
    QTest::keyClicks(h.ui().DBGridEh1, u"&("_s);
    EXPECT_EQ(h.ui().SerchText->text(), u"2"_s);
}

TEST(MainWindow, EnterOnAProductOrdersThroughTheQuantityDialog)
{
    MainWindowHarness h;
    // Worked numbers for 437 units: the sum of 1 398.40 is 3.20 per unit, the weight of 27.312 is
    // 0.0625 per unit, and the quantity splits into 2 boxes, 0 blocks, 3 packages and 7 loose
    // units.
    h.selectProduct(u"10001"_s);
    QStringList breakdown;
    answerQuantity(u"437"_s, &breakdown);
    // Return opens the quantity dialog modally, and the handler registered above answers it before
    // keyClick returns, so the checks below already see the posted line.
    QTest::keyClick(h.ui().DBGridEh1, Qt::Key_Return);

    EXPECT_EQ(breakdown, (QStringList{u"2"_s, u"0"_s, u"3"_s, u"7"_s, u"1 398.40"_s, u"27.312"_s,
                                      u"0.1049"_s}));
    ASSERT_EQ(h.ui().zakazModel->rowCount(), 1);
    EXPECT_EQ(MainWindowHarness::cell(h.ui().grdZakaz, 0, u"KOL"_s), u"437"_s);
    EXPECT_EQ(MainWindowHarness::cell(h.ui().grdZakaz, 0, u"SUMMA"_s), u"1 398.40"_s);
    EXPECT_EQ(MainWindowHarness::cell(h.ui().DBGridEh1, 0, u"KOLZAK"_s), u"437"_s);
    // The label reads order total minus discount equals amount due; with no discount the first and
    // last figures are the same.
    EXPECT_EQ(h.ui().Label1->text(), u"Сумма заказа: 1 398.40 - 0.00 = 1 398.40"_s);

    // Enter on the order line opens the dialog with the ordered quantity; 0 removes the line.
    QString shown;
    // This handler records the quantity the dialog opened with, then submits 0 with Return instead
    // of clicking OK.
    whenModal([&shown](QWidget *dialog) {
        auto *kol = dialog->findChild<QLineEdit *>(u"eKol"_s);
        shown = kol->text();
        kol->selectAll();
        QTest::keyClicks(kol, u"0"_s);
        QTest::keyClick(kol, Qt::Key_Return);
    });
    QTest::keyClick(h.ui().grdZakaz, Qt::Key_Return);
    EXPECT_EQ(shown, u"437"_s);
    EXPECT_EQ(h.ui().zakazModel->rowCount(), 0);
    // Removing the line also clears the KOLZAK mark on the price row, so the cell is empty again.
    EXPECT_EQ(MainWindowHarness::cell(h.ui().DBGridEh1, 0, u"KOLZAK"_s), QString());
}

TEST(MainWindow, GridModeTakesTheQuantityInTheOrderCellAndEscCancels)
{
    // Built with 0, the harness makes Return in the price grid open its order cell for editing
    // instead of the quantity dialog, which this test depends on.
    MainWindowHarness h(0);
    h.selectProduct(u"10001"_s);
    QTest::keyClick(h.ui().DBGridEh1, Qt::Key_Return);
    // openEditor returns the cell editor that Return opened, or null when there is none.
    QWidget *editor = openEditor(h.ui().DBGridEh1);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, u"437"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell posts once the key has been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.ui().zakazModel->rowCount() == 1; }));
    EXPECT_EQ(MainWindowHarness::cell(h.ui().DBGridEh1, 0, u"KOLZAK"_s), u"437"_s);
    EXPECT_EQ(h.ui().Label1->text(), u"Сумма заказа: 1 398.40 - 0.00 = 1 398.40"_s);

    // Esc leaves the order as it was.
    h.selectProduct(u"10002"_s);
    QTest::keyClick(h.ui().DBGridEh1, Qt::Key_Return);
    editor = openEditor(h.ui().DBGridEh1);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, u"5"_s);
    QTest::keyClick(editor, Qt::Key_Escape);
    // The short wait lets any queued commit run, so a 5 taken by mistake would show up as a second
    // order line.
    QTest::qWait(50);
    EXPECT_EQ(h.ui().zakazModel->rowCount(), 1);
    // After Esc the grid is back to selecting whole rows.
    EXPECT_EQ(h.ui().DBGridEh1->selectionBehavior(), QAbstractItemView::SelectRows);

    // A quantity that is no number is refused with a message, not taken as anything.
    QTest::keyClick(h.ui().DBGridEh1, Qt::Key_Return);
    editor = openEditor(h.ui().DBGridEh1);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, u"x"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The refusal arrives as an "error" prompt, and the order still holds only the line for 10001.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !h.prompts().texts(u"error"_s).isEmpty(); }));
    EXPECT_EQ(h.ui().zakazModel->rowCount(), 1);

    // The order grid edits "Кол-во" in place.
    h.ui().grdZakaz->setFocus();
    // Typing "1" on the order line starts the in-place edit with that digit. The "2" typed into
    // the editor makes 12, and the price grid's KOLZAK shows the same value.
    QTest::keyClicks(h.ui().grdZakaz, u"1"_s);
    editor = openEditor(h.ui().grdZakaz);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, u"2"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return MainWindowHarness::cell(h.ui().grdZakaz, 0, u"KOL"_s) == u"12"_s; }));
    EXPECT_EQ(MainWindowHarness::cell(h.ui().DBGridEh1, 0, u"KOLZAK"_s), u"12"_s);
}

TEST(MainWindow, DeleteOnAnOrderLineAsksAndYesRemovesIt)
{
    MainWindowHarness h;
    // addOrderLine puts 24 units of the product with id 1 into the order without going through the
    // UI.
    h.window().orderBook().addOrderLine(1, 24);
    h.ui().grdZakaz->setFocus();
    h.ui().grdZakaz->setCurrentIndex(h.ui().zakazModel->index(0, 0));

    // confirmAnswers gives the answers to the confirm prompts in turn. A No here must leave the
    // line in place.
    h.prompts().confirmAnswers = {false};
    QTest::keyClick(h.ui().grdZakaz, Qt::Key_Delete);
    EXPECT_EQ(h.prompts().texts(u"confirm"_s), QStringList{u"Удалить текщую позицию?"_s});
    EXPECT_EQ(h.ui().zakazModel->rowCount(), 1);

    h.prompts().confirmAnswers = {true};
    QTest::keyClick(h.ui().grdZakaz, Qt::Key_Delete);
    EXPECT_EQ(h.ui().zakazModel->rowCount(), 0);
    EXPECT_EQ(MainWindowHarness::cell(h.ui().DBGridEh1, 0, u"KOLZAK"_s), QString());
    // With the order empty, all three figures are zero.
    EXPECT_EQ(h.ui().Label1->text(), u"Сумма заказа: 0.00 - 0.00 = 0.00"_s);
}

TEST(MainWindow, TypingADiscountRepricesTheLinesAndTheCard)
{
    MainWindowHarness h;
    h.window().orderBook().addOrderLine(4, 3); // 123.45, no limit
    h.window().orderBook().addOrderLine(3, 7); // 19.99, at most 3 %
    h.selectProduct(u"20001"_s);
    QTest::keyClicks(h.ui().eProc, u"5"_s);
    // 5 % off 123.45 gives 117.2775, shown as 117.28. The second line is held to its 3 % limit:
    // 19.99 × 0.97 = 19.3903, shown as 19.39.
    EXPECT_EQ(MainWindowHarness::column(h.ui().grdZakaz, u"CENA"_s),
              (QStringList{u"117.28"_s, u"19.39"_s}));
    // Before the discount, 3 × 123.45 + 7 × 19.99 = 370.35 + 139.93 = 510.28. After it, 3 × 117.28
    // + 7 × 19.39 = 351.84 + 135.73 = 487.57, a difference of 22.71.
    EXPECT_EQ(h.ui().Label1->text(), u"Сумма заказа: 510.28 - 22.71 = 487.57"_s);
    // The card shows the selected product, 20001, at its discounted price.
    EXPECT_EQ(h.ui().edtCena->text(), u"117.28 руб."_s);
    // The field takes 0 to 100 only.
    QTest::keyClicks(h.ui().eProc, u"55"_s);
    // The field already holds "5". The first typed 5 makes "55"; the second would make 555 and is
    // refused.
    EXPECT_EQ(h.ui().eProc->text(), u"55"_s);
}

TEST(MainWindow, ATreeClickFiltersThePriceList)
{
    MainWindowHarness h;
    QTreeView *tree = h.ui().vdtGroupsTree;
    // treeNode looks up the tree index whose caption matches the text.
    tree->setCurrentIndex(h.treeNode(u"Бумажная продукция"_s));
    EXPECT_EQ(MainWindowHarness::column(h.ui().DBGridEh1, u"CODE"_s),
              (QStringList{u"20001"_s, u"20002"_s}));
    tree->setCurrentIndex(h.treeNode(u"Ручки гелевые"_s));
    EXPECT_EQ(MainWindowHarness::column(h.ui().DBGridEh1, u"CODE"_s), QStringList{u"10101"_s});
    // A group's products without subgroup sit under "Прочие...".
    const QModelIndex pencils = h.treeNode(u"Карандаши"_s);
    tree->setCurrentIndex(h.ui().treeModel->index(0, 0, pencils));
    EXPECT_EQ(MainWindowHarness::column(h.ui().DBGridEh1, u"CODE"_s), QStringList{u"30001"_s});
    // Without "Сохранять фильтр дерева" a search replaces the group.
    QTest::keyClicks(h.ui().SerchText, u"1"_s);
    // Three products match across the whole catalog, while the pencil subgroup showed one, so the
    // group filter has been dropped.
    EXPECT_EQ(h.ui().priceModel->rowCount(), 3);
    // Choosing the root node clears the search text and brings back all six products.
    tree->setCurrentIndex(h.ui().treeModel->index(0, 0));
    EXPECT_EQ(h.ui().SerchText->text(), QString());
    EXPECT_EQ(h.ui().priceModel->rowCount(), 6);
}

TEST(MainWindow, ATitleClickSortsAndMovesTheMarker)
{
    MainWindowHarness h;
    // titles() is the header that draws the sort marker; sortedSection reports the column that
    // carries it.
    TitleHeaderView *titles = h.ui().DBGridEh1->titles();
    const int codeColumn = h.ui().priceModel->columnOfField(u"CODE"_s);
    const int nameColumn = h.ui().priceModel->columnOfField(u"FULLNAME"_s);
    const int priceColumn = h.ui().priceModel->columnOfField(u"CENA"_s);
    // The grid starts sorted by code.
    EXPECT_EQ(titles->sortedSection(), codeColumn);

    // Emitting the header's signal directly runs the same handling as a click on the title.
    emit titles->sectionClicked(nameColumn);
    EXPECT_EQ(titles->sortedSection(), nameColumn);
    EXPECT_EQ(MainWindowHarness::cell(h.ui().DBGridEh1, 0, u"FULLNAME"_s),
              u"Карандаш простой HB"_s);
    // The name search follows the name sort.
    typeText(h.ui().SerchText, u"тет"_s);
    // The search line upper-cases what is typed, and "ТЕТ" then matches two names.
    EXPECT_EQ(h.ui().SerchText->text(), u"ТЕТ"_s);
    EXPECT_EQ(h.ui().priceModel->rowCount(), 2);

    emit titles->sectionClicked(priceColumn);
    EXPECT_EQ(titles->sortedSection(), priceColumn);
    // The two rows left by the search now run by price, lowest first.
    EXPECT_EQ(MainWindowHarness::column(h.ui().DBGridEh1, u"CENA"_s),
              (QStringList{u"0.75"_s, u"123.45"_s}));
    // Columns without a sort do nothing.
    emit titles->sectionClicked(h.ui().priceModel->columnOfField(u"TM"_s));
    // The click on TM leaves the marker on the price column.
    EXPECT_EQ(titles->sortedSection(), priceColumn);
}

TEST(MainWindow, Splitter1RefusesAnOrderPanelBelow210)
{
    MainWindowHarness h;
    LimitedSplitter *splitter = h.ui().Splitter1;
    const int before = h.ui().pZakaz->height();
    // positionFor turns a wanted order-panel height into a splitter position. tryMove returns
    // false and moves nothing when the panel would drop below 210.
    EXPECT_FALSE(splitter->tryMove(splitter->positionFor(209)));
    EXPECT_EQ(h.ui().pZakaz->height(), before);
    EXPECT_TRUE(splitter->tryMove(splitter->positionFor(210)));
    EXPECT_EQ(h.ui().pZakaz->height(), 210);
    // The tree panel keeps 200 pixels.
    EXPECT_FALSE(h.ui().Splitter2->tryMove(199));
    EXPECT_TRUE(h.ui().Splitter2->tryMove(200));
    EXPECT_EQ(h.ui().pTree->width(), 200);
}

TEST(MainWindow, TheCardStartsShownAndTheToggleFollowsIt)
{
    MainWindowHarness h;
    EXPECT_TRUE(h.ui().Panel2->isVisible());
    EXPECT_TRUE(h.ui().SpeedButton7->isChecked());
    // SpeedButton7 is a checkable toggle that stays in step with the card panel in both
    // directions.
    h.ui().SpeedButton7->click();
    EXPECT_FALSE(h.ui().Panel2->isVisible());
    EXPECT_FALSE(h.ui().SpeedButton7->isChecked());
    h.ui().SpeedButton7->click();
    EXPECT_TRUE(h.ui().Panel2->isVisible());
    EXPECT_TRUE(h.ui().SpeedButton7->isChecked());
}

TEST(MainWindow, HelpAndMailGoThroughTheShellAndClosingEndsTheWindow)
{
    MainWindowHarness h;
    // The shell is asked even when the help file is missing; nothing is reported.
    h.ui().SpeedButton8->click();
    // The recording shell only notes the path it is asked to open: the help file under program/ in
    // the harness directory.
    EXPECT_EQ(h.shell().openedDocuments,
              QStringList{h.dir().path() + u"program/FerrowCatalog.chm"_s});
    h.window().activateWindow();
    // The window is activated and waited for so that the F1 key press reaches it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window()));
    QTest::keyClick(&h.window(), Qt::Key_F1);
    EXPECT_EQ(h.shell().openedDocuments.size(), 2);
    QTest::mouseClick(h.ui().lblMailTo, Qt::LeftButton);
    // The label's own text becomes the mailto: address.
    EXPECT_EQ(h.shell().openedUrls, QStringList{u"mailto:"_s + h.ui().lblMailTo->text()});
    h.ui().SpeedButton9->click();
    EXPECT_FALSE(h.window().isVisible());
    // Closing through SpeedButton9 raises no prompt at all.
    EXPECT_TRUE(h.prompts().shown.empty());
}

TEST(MainWindow, SaveToTheArchiveThenLoadRestoresTheOrder)
{
    MainWindowHarness h;
    h.window().orderBook().addOrderLine(1, 437);
    // 437 × 3.20 = 1 398.40, plus 3 × 123.45 = 370.35, gives 1 768.75, the archived sum checked
    // below.
    h.window().orderBook().addOrderLine(4, 3);
    h.ui().SpeedButton3->click();
    EXPECT_EQ(h.prompts().texts(u"info"_s), QStringList{u"Текущий заказ сохранен."_s});

    // New order: asked whether to save (No), then empty, no product marked as ordered.
    h.prompts().confirmAnswers = {false};
    h.ui().SpeedButton1->click();
    EXPECT_EQ(h.ui().zakazModel->rowCount(), 0);
    // scalar runs SQL against the catalog database; no price row may keep a kolzak mark after a
    // new order.
    EXPECT_EQ(h.scalar(u"select count(*) from price where kolzak is not null"_s).toInt(), 0);

    QStringList listed;
    // The archive window lists orders in its DBGridEh1 and the chosen order's lines in DBGridEh2;
    // the handler reads both before Enter loads the order.
    whenModal([&listed](QWidget *dialog) {
        auto *orders = dialog->findChild<CatalogGrid *>(u"DBGridEh1"_s);
        auto *lines = dialog->findChild<CatalogGrid *>(u"DBGridEh2"_s);
        listed << MainWindowHarness::cell(orders, 0, u"SUMMA"_s)
               << MainWindowHarness::cell(orders, 0, u"ROWCOUNT"_s)
               << MainWindowHarness::column(lines, u"CODE"_s);
        QTest::keyClick(orders, Qt::Key_Return); // Enter loads
    });
    h.ui().SpeedButton2->click();
    EXPECT_EQ(listed, (QStringList{u"1 768.75"_s, u"2"_s, u"10001"_s, u"20001"_s}));
    // Loading with Enter also hides the archive window.
    EXPECT_FALSE(h.window().openForm()->isVisible());
    EXPECT_EQ(MainWindowHarness::column(h.ui().grdZakaz, u"KOL"_s),
              (QStringList{u"437"_s, u"3"_s}));
    EXPECT_EQ(h.ui().Label1->text(), u"Сумма заказа: 1 768.75 - 0.00 = 1 768.75"_s);
    EXPECT_EQ(MainWindowHarness::cell(h.ui().DBGridEh1, 0, u"KOLZAK"_s), u"437"_s);

    // Delete in the archive window asks first and empties the list.
    h.prompts().confirmAnswers = {true};
    int left = -1;
    // Delete asks for confirmation (answered Yes above) and removes the only archived order;
    // Escape then closes the window.
    whenModal([&left](QWidget *dialog) {
        auto *orders = dialog->findChild<CatalogGrid *>(u"DBGridEh1"_s);
        QTest::keyClick(orders, Qt::Key_Delete);
        left = orders->model()->rowCount();
        QTest::keyClick(orders, Qt::Key_Escape);
    });
    h.ui().SpeedButton2->click();
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(h.prompts().texts(u"confirm"_s).contains(u"Удалить текущий заказ из архива?"_s));
}

TEST(MainWindow, ExportWritesTheWorkbookAndAFailedPriceUpdateLeavesTheCatalog)
{
    MainWindowHarness h;
    h.window().orderBook().addOrderLine(1, 437);
    const QString file = h.dir().path() + u"order.xls"_s;
    // saveFileNames answers the save dialog with this path, so the export writes there without any
    // UI.
    h.prompts().saveFileNames = {file};
    h.ui().SpeedButton6->click();
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    // After writing, the workbook is handed to the shell to open.
    EXPECT_EQ(h.shell().openedDocuments.value(0), file);

    // Nothing listens on the server's port: the update says so and changes nothing.
    h.settings().ConnectHostWWW = u"http://127.0.0.1:9"_s;
    h.ui().btnGetNewPrice->click();
    EXPECT_EQ(h.prompts().texts(u"message"_s),
              QStringList{u"Не удается получить новый прайс из Интернета"_s});
    EXPECT_EQ(h.ui().priceModel->rowCount(), 6);
    EXPECT_EQ(h.ui().zakazModel->rowCount(), 1);
    EXPECT_TRUE(h.ui().btnGetNewPrice->isEnabled());
    // The panel's visibility is checked only after the pending layout has run.
    QApplication::processEvents(); // the toolbar lays itself out anew
    EXPECT_FALSE(h.ui().pnlExchange->isVisible());
}

// What the screen shows of the frozen columns after moving from row to row: each row looks
// there as it does in the rest of the grid, so the rows left behind lose their highlight (the
// window's own pixels, as the platform holds them; the test also runs on a real X server,
// where a view that does not paint its background keeps what was there before).
TEST(MainWindow, FrozenColumnsRepaintTheRowsTheSelectionLeaves)
{
    MainWindowHarness h;
    CatalogGrid *grid = h.ui().DBGridEh1;
    QTableView *frozen = grid->frozenView();
    ASSERT_TRUE(frozen->isVisible());
    // The current cell moves through rows 0, 2, 4 and 6, and events are processed after each move
    // so each move is painted.
    for (const int row : {0, 2, 4, 6}) {
        grid->setCurrentIndex(grid->model()->index(row, 2));
        QApplication::processEvents();
    }
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(h.window().winId()).toImage();
    // The right end of a cell, past any text.
    const auto shownAt = [&](QTableView *view, int row, int column) {
        const QRect cell = view->visualRect(grid->model()->index(row, column));
        const QPoint p =
            view->viewport()->mapTo(&h.window(), cell.topRight() + QPoint(-3, cell.height() / 2));
        // Logical coordinates are scaled by the image's device pixel ratio to find the matching
        // screen pixel.
        return screen.pixelColor(p * screen.devicePixelRatio());
    };
    const QColor selected = shownAt(grid, 6, 2);
    // Row 6 is current and row 5 is not; if they looked the same, the comparison below would prove
    // nothing.
    EXPECT_NE(selected, shownAt(grid, 5, 2)) << "the current row does not show as selected";
    // Frozen column 0 and the grid's column 2 must show the same colour on every row, including
    // the rows the selection passed through.
    for (const int row : {0, 1, 2, 3, 4, 5, 6})
        EXPECT_EQ(shownAt(frozen, row, 0).name().toStdString(),
                  shownAt(grid, row, 2).name().toStdString())
            << "row " << row;
}

// On a screen narrower than the design the exchange panel must stay on the toolbar (a toolbar
// that runs out of room hides what does not fit behind its extension button).
TEST(MainWindow, ExchangePanelStaysOnTheToolbarOfANarrowWindow)
{
    MainWindowHarness h;
    QAction *panel = h.ui().ToolBar1->findChild<QAction *>(u"pnlExchangeAction"_s);
    ASSERT_TRUE(panel);
    // The action that carries the exchange panel on the toolbar is made visible for these checks.
    panel->setVisible(true);
    for (const int width : {1280, 1024, 900, 820}) {
        SCOPED_TRACE(width);
        // The minimum width is dropped so setGeometry can really shrink the window; the ASSERT
        // below confirms it did.
        h.window().setMinimumWidth(0);
        h.window().setGeometry(0, 0, width, 700);
        QApplication::processEvents();
        ASSERT_EQ(h.window().width(), width);
        QWidget *frame = h.ui().pnlExchange;
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->parentWidget(), h.ui().ToolBar1);
        EXPECT_TRUE(h.ui().ToolBar1->rect().contains(frame->geometry()))
            << frame->geometry().x() << "+" << frame->geometry().width();
        EXPECT_TRUE(h.ui().SpeedButton9->isVisible());
        // The lower bound is min(405, width − 560): 405 at 1280 and at 1024, 340 at 900, and 260
        // at 820.
        EXPECT_GE(frame->width(), std::min(405, width - 560));
        EXPECT_EQ(frame->height(), 52);
    }
}

TEST(MainWindow, AClickOnTheFrozenColumnsSelectsTheWholeRowOnly)
{
    MainWindowHarness h;
    CatalogGrid *grid = h.ui().DBGridEh1;
    QTableView *frozen = grid->frozenView();
    ASSERT_TRUE(frozen->isVisible());
    for (const int row : {3, 1}) {
        // Column 1 is a frozen column, so its cell can be clicked in the frozen view.
        const QRect cell = frozen->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(grid->currentIndex().row(), row);
        const QModelIndexList rows = grid->selectionModel()->selectedRows();
        // Exactly one row may be selected, so the row clicked before must have lost its selection.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.value(0).row(), row);
    }
}

TEST(MainWindow, ARefusedQuantityInTheGridLeavesEnterAndSearchWorking)
{
    MainWindowHarness h(0);
    // The refused inputs are a trailing letter, digit groups split by a space, and a value above 2
    // 147 483 647, the largest 32-bit int.
    for (const QString &bad : {u"1a"_s, u"1 000"_s, u"99999999999"_s}) {
        SCOPED_TRACE(bad.toStdString());
        // The recorded prompts are cleared so that each pass waits for its own error.
        h.prompts().shown.clear();
        h.ui().DBGridEh1->setFocus();
        h.selectProduct(u"10001"_s);
        QTest::keyClick(h.ui().DBGridEh1, Qt::Key_Return);
        QLineEdit *editor = openEditor(h.ui().DBGridEh1);
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, bad);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !h.prompts().texts(u"error"_s).isEmpty(); }));
        EXPECT_EQ(h.ui().zakazModel->rowCount(), 0);

        // Enter on another row opens its cell and takes the quantity.
        h.selectProduct(u"10002"_s);
        QTest::keyClick(h.ui().DBGridEh1, Qt::Key_Return);
        editor = openEditor(h.ui().DBGridEh1);
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, u"4"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.ui().zakazModel->rowCount() == 1; }));
        // Removing the line empties the order again, so the next pass can expect zero lines after
        // its refusal.
        h.window().orderBook().deleteLine(h.window().orderBook().lineIds().front());

        // A letter typed into the grid searches again.
        h.ui().DBGridEh1->setFocus();
        QTest::keyClicks(h.ui().DBGridEh1, u"2"_s);
        EXPECT_EQ(h.ui().SerchText->text(), u"2"_s);
        // Clearing the search lets the next pass find 10001 in the unfiltered grid.
        h.ui().SerchText->clear();
    }
}

TEST(MainWindow, TheOrderLineJustAddedOrChangedIsSelectedAndShown)
{
    // The demo catalog under the source tree is used because 16 order lines are needed to make the
    // order grid scroll.
    MainWindowHarness h(1, QStringLiteral(FERROW_SOURCE_DIR) + u"/demo/"_s);
    OrderBook &order = h.window().orderBook();
    CatalogGrid *grid = h.ui().grdZakaz;
    auto currentCode = [&] {
        return MainWindowHarness::cell(grid, grid->currentIndex().row(), u"CODE"_s);
    };
    auto shown = [&] {
        const QRect line = grid->visualRect(grid->currentIndex());
        // A line counts as shown when its whole rectangle lies inside the viewport's height.
        return line.top() >= 0 && line.bottom() < grid->viewport()->height();
    };
    auto priceId = [&](int row) { return h.ui().priceModel->fieldValue(row, u"ID"_s).toInt(); };
    auto priceCode = [&](int row) {
        return h.ui().priceModel->fieldValue(row, u"CODE"_s).toString();
    };
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        // The product in price row N is ordered with N + 1 units; each new line must become
        // current and be scrolled into view.
        order.addOrderLine(priceId(row), row + 1);
        EXPECT_EQ(currentCode(), priceCode(row));
        EXPECT_TRUE(shown());
    }
    ASSERT_EQ(h.ui().zakazModel->rowCount(), 16);

    // A changed quantity brings its line back into view.
    order.setOrderLineKol(priceId(1), 50);
    EXPECT_EQ(currentCode(), priceCode(1));
    EXPECT_TRUE(shown());
    // A discount re-prices every line and moves nothing.
    QTest::keyClicks(h.ui().eProc, u"3"_s);
    EXPECT_EQ(currentCode(), priceCode(1));

    // After a removal the line that took its place is the current one, not the last.
    grid->setCurrentIndex(h.ui().zakazModel->index(5, 0));
    // Removing the line at index 5 moves the line for price row 6 up to index 5, and that line
    // becomes current.
    order.deleteLine(order.lineIds().at(5));
    EXPECT_EQ(grid->currentIndex().row(), 5);
    EXPECT_EQ(currentCode(), priceCode(6));
    EXPECT_TRUE(shown());
}

TEST(MainWindow, CommandKeysWorkFromTheTextFieldsAndF1FromEveryWindow)
{
    MainWindowHarness h;
    h.window().orderBook().addOrderLine(1, 2);
    // The window is made active so that the Ctrl+E shortcut is dispatched while a text field has
    // focus.
    QApplication::setActiveWindow(&h.window());
    for (QWidget *field : std::initializer_list<QWidget *>{h.ui().eProc, h.ui().SerchText}) {
        SCOPED_TRACE(field->objectName().toStdString());
        h.prompts().shown.clear();
        field->setFocus();
        // Ctrl+E starts the export. With no saveFileNames scripted, the save prompt is cancelled,
        // so exactly one "save" prompt is recorded each time.
        QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
        // The export asks for the file name (the script cancels).
        EXPECT_EQ(h.prompts().texts(u"save"_s).size(), 1);
    }
    // Ctrl+E in the search line still leaves the search text alone.
    EXPECT_TRUE(h.ui().SerchText->text().isEmpty());

    const QString help = h.dir().path() + u"program/FerrowCatalog.chm"_s;
    // F1 inside the quantity dialog must reach the shell; Escape then closes the dialog without
    // ordering.
    whenModal([](QWidget *dialog) {
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    });
    h.selectProduct(u"10001"_s);
    QTest::keyClick(h.ui().DBGridEh1, Qt::Key_Return);
    // Only the dialog's F1 asked for help, so there is exactly one request.
    EXPECT_EQ(h.shell().openedDocuments, QStringList{help});

    whenModal([](QWidget *dialog) {
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        dialog->close();
    });
    // SpeedButton4 opens another modal window, and F1 there adds the second request for the same
    // help file.
    h.ui().SpeedButton4->click();
    EXPECT_EQ(h.shell().openedDocuments, (QStringList{help, help}));
}

TEST(MainWindow, ASortedTitleShowsWholeAndTheOrderGridCentresItsFrozenTitles)
{
    MainWindowHarness h;
    TitleHeaderView *titles = h.ui().DBGridEh1->titles();
    const int stock = h.ui().priceModel->columnOfField(u"KOLTEK"_s);
    emit titles->sectionClicked(stock);
    ASSERT_EQ(titles->sortedSection(), stock);
    // The title's text keeps its margins beside the marker.
    EXPECT_GE(h.ui().DBGridEh1->columnWidth(stock) - 6 - TitleHeaderView::markerRoom,
              QFontMetrics(titles->font()).horizontalAdvance(u"Остаток"_s));

    auto *frozen =
        qobject_cast<TitleHeaderView *>(h.ui().grdZakaz->frozenView()->horizontalHeader());
    ASSERT_TRUE(frozen);
    EXPECT_TRUE(h.ui().grdZakaz->titles()->centredTitles());
    EXPECT_TRUE(frozen->centredTitles());
}

TEST(MainWindow, TheStatusBarCountsTheProductsFoundAndAll)
{
    MainWindowHarness h;
    // The label reads found count "из" total count.
    EXPECT_EQ(h.ui().lblFound->text(), u"Найдено: 6 из 6"_s);
    QTest::keyClicks(h.ui().SerchText, u"100"_s);
    EXPECT_EQ(h.ui().lblFound->text(), u"Найдено: 2 из 6"_s);
    h.ui().vdtGroupsTree->setCurrentIndex(h.treeNode(u"Ручки гелевые"_s));
    EXPECT_EQ(h.ui().lblFound->text(), u"Найдено: 1 из 6"_s);
    h.ui().vdtGroupsTree->setCurrentIndex(h.ui().treeModel->index(0, 0));
    // chbOnlyNew narrows the list; the label follows whatever count remains, which must be fewer
    // than six.
    h.ui().chbOnlyNew->click();
    EXPECT_EQ(h.ui().lblFound->text(), u"Найдено: %1 из 6"_s.arg(h.ui().priceModel->rowCount()));
    EXPECT_LT(h.ui().priceModel->rowCount(), 6);
}

TEST(MainWindow, ANameCutByItsColumnShowsWholeAsATooltip)
{
    MainWindowHarness h;
    CatalogGrid *grid = h.ui().DBGridEh1;
    QTableView *names = grid->frozenView(); // the name is one of the frozen columns
    const int column = h.ui().priceModel->columnOfField(u"FULLNAME"_s);
    const QModelIndex cell = h.ui().priceModel->index(0, column);
    const QString name = cell.data().toString();
    // tipAt sends a ToolTip help event to the frozen viewport at the centre of the cell and
    // returns the tooltip's text if one is showing, or an empty string.
    auto tipAt = [&] {
        QApplication::processEvents();
        const QPoint at = names->visualRect(cell).center();
        QHelpEvent tip(QEvent::ToolTip, at, names->viewport()->mapToGlobal(at));
        QApplication::sendEvent(names->viewport(), &tip);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // At 40 pixels the name is cut off, so the whole name shows as a tooltip; at 600 it fits and
    // no tooltip appears.
    grid->setColumnWidth(column, 40);
    EXPECT_EQ(tipAt(), name);
    QToolTip::hideText();
    // The test waits for the first tooltip to disappear so the second probe cannot read it.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    grid->setColumnWidth(column, 600);
    EXPECT_EQ(tipAt(), QString());
}
