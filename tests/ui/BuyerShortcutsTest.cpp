// A shop buyer's shortcuts on a real desktop (Xvfb and openbox): an order pasted from a
// spreadsheet, a barcode scanner's burst of digits, the digest of a price update and the
// question on closing with an order not in the archive.
#include "../exchange/LoopbackPeers.h"
#include "DesktopSession.h"
#include "MainWindowHarness.h"
#include "TestPaths.h"

#include "common/TextUtils.h"
#include "order/OrderBook.h"
#include "order/OrderDraft.h"
#include "ui/CatalogGrid.h"
#include "ui/OrderListForm.h"
#include "ui/PriceChangesForm.h"
#include "ui/PriceTableModel.h"
#include "ui/SearchEdit.h"
#include "ui/TitleHeaderView.h"
#include "ui/ZakazTableModel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void saveShot(QWidget *widget, const QString &name)
{
    const QString folder = QStringLiteral(FERROW_ARTIFACTS_DIR) + u"/screenshots/"_s;
    QDir().mkpath(folder);
    QApplication::processEvents();
    EXPECT_TRUE(widget->grab().save(folder + name + u".png"_s)) << name.toStdString();
}

// Keys as a keyboard (or a scanner) types them: each to whatever has the focus at that moment.
void typeToFocus(const QString &text)
{
    for (const QChar ch : text) {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, ch.toLatin1());
    }
}

QPushButton *buttonWithText(QWidget *box, const QString &text)
{
    for (QPushButton *button : box->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

int zakazKol(MainWindowHarness &h, const QString &code)
{
    return h.scalar(u"select kol from zakaz where code='"_s + code + u"'"_s).toInt();
}

} // namespace

TEST(BuyerShortcuts, ListPastedFromTheClipboardIsPreviewedAndOkAddsItAll)
{
    FERROW_ON_DESKTOP(1280, 1024);
    MainWindowHarness h;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window()));
    h.window().orderBook().addOrderLine(1, 5); // 10001 is in the order already
    // Cells copied from a spreadsheet: titles, code / article / barcode, a bad line, a repeat.
    QApplication::clipboard()->setText(u"Код\tКоличество\r\n10001\t2\r\nрш-02\t1 000\r\n"
                                       u"4600000000035\t3.0\r\n99999\t1\r\n10101\tмного\r\n"
                                       u"10001\t1\r\n"_s);

    int shownRows = -1;
    QString summary;
    whenModal([&](QWidget *dialog) {
        auto *form = qobject_cast<OrderListForm *>(dialog);
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->findChild<QPushButton *>(u"btnListPaste"_s), Qt::LeftButton);
        shownRows = form->grid()->model()->rowCount();
        summary = form->findChild<QLabel *>(u"lblListSummary"_s)->text();
        saveShot(form, u"order-list-preview"_s);
        QTest::mouseClick(form->findChild<QPushButton *>(u"btnListOk"_s), Qt::LeftButton);
    });
    QTest::keyClick(h.ui().DBGridEh1, Qt::Key_L, Qt::ControlModifier);

    EXPECT_EQ(shownRows, 5); // three products, two bad lines
    EXPECT_TRUE(summary.contains(u"Товаров к добавлению: 3"_s)) << summary.toStdString();
    EXPECT_EQ(h.ui().zakazModel->rowCount(), 3);
    EXPECT_EQ(zakazKol(h, u"10001"_s), 8);
    EXPECT_EQ(zakazKol(h, u"10002"_s), 1000);
    EXPECT_EQ(zakazKol(h, u"10101"_s), 3);
    EXPECT_EQ(h.scalar(u"select kolzak from price where id=2"_s).toInt(), 1000);
    EXPECT_TRUE(h.prompts().shown.empty());

    // Cancel changes nothing.
    whenModal([&](QWidget *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"btnListPaste"_s), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"btnListCancel"_s), Qt::LeftButton);
    });
    h.ui().btnOrderFromList->click();
    EXPECT_EQ(zakazKol(h, u"10001"_s), 8);
    EXPECT_EQ(h.ui().zakazModel->rowCount(), 3);
}

TEST(BuyerShortcuts, AScannersBurstOfDigitsAndEnterStartsTheQuantityEntryForThatProduct)
{
    FERROW_ON_DESKTOP(1280, 1024);
    MainWindowHarness h; // quantities in the dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window()));
    h.ui().DBGridEh1->setFocus();
    // Sorted by name, so the search line matches names: the scan must work all the same.
    emit h.ui().DBGridEh1->titles()->sectionClicked(1);
    ASSERT_EQ(h.window().browsing().searchField(), u"fullname_ind"_s);
    QString current;
    whenModal([&](QWidget *dialog) {
        current = h.ui()
                      .priceModel->fieldValue(h.ui().DBGridEh1->currentIndex().row(), u"CODE"_s)
                      .toString();
        // The window with the dialog over it, as the screen shows them, at a reduced size.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(300);
        const QRect frame = h.window().frameGeometry();
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
            0, frame.x(), frame.y(), frame.width(), frame.height());
        const QString folder = QStringLiteral(FERROW_ARTIFACTS_DIR) + u"/screenshots/"_s;
        QDir().mkpath(folder);
        EXPECT_TRUE(
            shot.scaledToWidth(900, Qt::SmoothTransformation).save(folder + u"scanner.png"_s));
        auto *kol = dialog->findChild<QLineEdit *>(u"eKol"_s);
        kol->selectAll();
        QTest::keyClicks(kol, u"7"_s);
        QTest::keyClick(kol, Qt::Key_Return);
    });
    typeToFocus(u"4600000000042"_s); // the first digit in the grid starts a search
    EXPECT_EQ(QApplication::focusWidget(), h.ui().SerchText);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(current, u"20001"_s);
    EXPECT_EQ(zakazKol(h, u"20001"_s), 7);

    // A barcode that no product has: said in the status bar, the search stays as it was.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window()));
    h.ui().SerchText->setFocus();
    h.ui().SerchText->clear();
    typeToFocus(u"4600000000091"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(h.ui().StatusBar1->currentMessage().contains(u"4600000000091"_s))
        << h.ui().StatusBar1->currentMessage().toStdString();
    EXPECT_EQ(h.ui().SerchText->text(), u"4600000000091"_s);
    EXPECT_EQ(h.ui().zakazModel->rowCount(), 1);
    EXPECT_TRUE(h.prompts().shown.empty());
}

TEST(BuyerShortcuts, AnUpdateThatChangedThePriceListShowsItsChangesOnce)
{
    FERROW_ON_DESKTOP(1280, 1024);
    // The fixture catalog, then on the server: 10001 dearer, 20001 out of stock, 30001 gone,
    // a new product 40001.
    TempDir demo;
    QFile classes(QStringLiteral(FERROW_FIXTURES_DIR) + u"/ui/ExportClass.csv"_s);
    ASSERT_TRUE(classes.open(QIODevice::ReadOnly));
    demo.write(u"ExportClass.csv"_s, classes.readAll());
    QFile prices(QStringLiteral(FERROW_FIXTURES_DIR) + u"/ui/ExportPrice.csv"_s);
    ASSERT_TRUE(prices.open(QIODevice::ReadOnly));
    QString text = TextUtils::fromCp1251(prices.readAll());
    text.replace(u"1;10001;Ручка шариковая синяя;20;500;3.20"_s,
                 u"1;10001;Ручка шариковая синяя;20;500;3.52"_s);
    text.replace(u"4;20001;Тетрадь 48 листов клетка;10;1000;"_s,
                 u"4;20001;Тетрадь 48 листов клетка;10;0;"_s);
    text = text.left(text.indexOf(u"6;30001"_s));
    text += u"8;40001;Ластик белый;20;90;12.00;0;Л-1;Koh-i-Noor;Чехия;1;10;100;1;0.01;3;0;1;0;"
            u"4600000000080\r\n"_s;
    demo.write(u"ExportPrice.csv"_s, TextUtils::toCp1251(text));
    TempDir scratch;
    DemoServer server(demo.path(), scratch.file(u"site"_s));

    MainWindowHarness h;
    h.settings().ConnectHostWWW = server.url();
    EXPECT_EQ(h.window().priceChangesForm(), nullptr); // nothing shown at start
    h.ui().btnGetNewPrice->click();
    for (const auto &shown : h.prompts().shown)
        ADD_FAILURE() << shown.kind.toStdString() << ": " << shown.text.toStdString();

    PriceChangesForm *digest = h.window().priceChangesForm();
    ASSERT_NE(digest, nullptr);
    EXPECT_TRUE(digest->isVisible());
    QAbstractItemModel *rows = digest->grid()->model();
    ASSERT_EQ(rows->rowCount(), 4);
    QStringList kinds;
    for (int r = 0; r < 4; ++r)
        kinds << rows->index(r, 0).data().toString() + u' ' + rows->index(r, 1).data().toString();
    EXPECT_EQ(kinds, (QStringList{u"Новый товар 40001"_s, u"Нет в прайсе 30001"_s,
                                  u"Цена выросла 10001"_s, u"Закончился на складе 20001"_s}));
    EXPECT_EQ(rows->index(2, 5).data().toString(), u"+10.0"_s);
    saveShot(digest, u"price-changes"_s);

    // Filtered by kind, sorted by code descending.
    digest->kindFilter()->setCurrentIndex(1 + PriceChange::PriceUp);
    ASSERT_EQ(rows->rowCount(), 1);
    digest->kindFilter()->setCurrentIndex(0);
    digest->grid()->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(rows->index(0, 1).data().toString(), u"40001"_s);

    // Enter on a line makes its product the current one in the catalog.
    h.ui().SerchText->setText(u"4"_s); // a search that hides the product
    digest->activateWindow();
    const int row = int(digest->grid()
                            ->model()
                            ->match(rows->index(0, 1), Qt::DisplayRole, u"20001"_s)
                            .value(0)
                            .row());
    digest->grid()->setCurrentIndex(rows->index(row, 0));
    QTest::keyClick(digest->grid(), Qt::Key_Return);
    EXPECT_EQ(
        h.ui().priceModel->fieldValue(h.ui().DBGridEh1->currentIndex().row(), u"CODE"_s).toString(),
        u"20001"_s);
    digest->close();

    // An update that changes nothing shows nothing.
    h.ui().btnGetNewPrice->click();
    EXPECT_FALSE(digest->isVisible());
    h.ui().btnPriceChanges->click();
    EXPECT_TRUE(digest->isVisible());
    EXPECT_EQ(digest->grid()->model()->rowCount(), 0);
}

TEST(BuyerShortcuts, ClosingWithAnOrderNotInTheArchiveAsksYesNoOrCancel)
{
    FERROW_ON_DESKTOP(1280, 1024);
    MainWindowHarness h;
    const QString draft = h.settings().WorkFolder + OrderDraft::fileName();
    h.window().orderBook().addOrderLine(1, 2);
    EXPECT_EQ(OrderDraft::load(draft).lines.size(), 1); // the draft follows the order

    const auto answer = [&](const QString &button) {
        QString question;
        whenModal([&, button](QWidget *box) {
            question = box->findChild<QLabel *>(u"qt_msgbox_label"_s)->text();
            if (button == u"Cancel"_s)
                saveShot(box, u"close-question"_s);
            QTest::mouseClick(buttonWithText(box, button), Qt::LeftButton);
        });
        const bool closed = h.window().close();
        EXPECT_EQ(question, u"Сохранить заказ в архив перед выходом?"_s);
        return closed;
    };

    EXPECT_FALSE(answer(u"Cancel"_s));
    EXPECT_TRUE(h.window().isVisible());
    EXPECT_EQ(h.scalar(u"select count(*) from main"_s).toInt(), 0);

    EXPECT_TRUE(answer(u"&No"_s));
    EXPECT_EQ(h.scalar(u"select count(*) from main"_s).toInt(), 0);
    EXPECT_EQ(OrderDraft::load(draft).lines.size(), 1); // the next start gets it back

    h.window().show();
    EXPECT_TRUE(answer(u"&Yes"_s));
    EXPECT_EQ(h.scalar(u"select count(*) from main"_s).toInt(), 1);
    EXPECT_EQ(h.prompts().texts(u"info"_s), QStringList{u"Текущий заказ сохранен."_s});
    EXPECT_FALSE(OrderDraft::load(draft).unsaved);

    // Saved to the archive and unchanged since: no question.
    h.window().show();
    EXPECT_TRUE(h.window().close());
}

// The next start over the same working folder finds the order again, with its discount, and
// names the line whose product has left the price list.
TEST(BuyerShortcuts, TheNextStartRestoresTheDraftAndNamesTheLinesItCannot)
{
    MainWindowHarness h;
    h.window().orderBook().addOrderLine(1, 2);
    h.window().orderBook().addOrderLine(4, 5);
    QTest::keyClicks(h.ui().eProc, u"5"_s);
    const QString path = h.settings().WorkFolder + OrderDraft::fileName();
    OrderDraft draft = OrderDraft::load(path);
    ASSERT_EQ(draft.lines.size(), 2);
    draft.lines.append({999, 3, u"99999"_s, u"Снятый товар"_s});
    draft.save(path);
    const QString totals = h.ui().Label1->text();

    // The first copy keeps its working folder locked while it runs: the next start gets a copy
    // of the folder as the first one leaves it.
    TempDir profile;
    const QString from = h.dir().path() + u"Application Data/FerrowCatalog/"_s;
    for (const QString &name : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(from + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        profile.write(u"Application Data/FerrowCatalog/"_s + name, file.readAll());
    }

    CatalogSettings settings;
    NoStartupMessages messages;
    ScriptedPrompts prompts;
    RecordingShell shell;
    CatalogDataLoader loader;
    loader.setServices(settings, messages, prompts);
    StartupEnvironment where;
    where.env = QProcessEnvironment();
    where.env.insert(u"USERPROFILE"_s, profile.path());
    where.programPath = h.dir().path() + u"program/ferrow-catalog"_s;
    TAppMainForm::Services services{settings,          messages,           prompts, shell, loader,
                                    loader.database(), &loader.groupTree()};
    TAppMainForm next(services, where);
    ASSERT_FALSE(next.endRequested());
    next.show();
    QTest::qWait(50);

    EXPECT_EQ(next.orderBook().lineCount(), 2);
    EXPECT_EQ(next.controls().eProc->text(), u"5"_s);
    EXPECT_EQ(next.controls().Label1->text(), totals);
    EXPECT_EQ(next.controls().zakazModel->rowCount(), 2);
    const QStringList notes = prompts.texts(u"info"_s);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.at(0).contains(u"99999 Снятый товар (3 шт.)"_s)) << notes.at(0).toStdString();
    // The draft no longer holds it.
    EXPECT_EQ(OrderDraft::load(settings.WorkFolder + OrderDraft::fileName()).lines.size(), 2);
}
