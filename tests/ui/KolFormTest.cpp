/*
 * Exercises the quantity dialog opened by Return on the price grid: the breakdown into boxes,
 * blocks, packages and loose items, the sum, weight and volume as a quantity is typed; which keys
 * commit or cancel; name wrapping; and grouped display of large numbers. The tests that go through
 * the main window register a callback with whenModal before the key that opens the dialog, and
 * that callback types, reads the fields and closes the dialog with Esc. The key table builds a
 * TAppKolForm directly, prepares it with a product and a preset quantity, and watches onCommit.
 */
#include "MainWindowHarness.h"

#include "ui/CatalogGrid.h"
#include "ui/KolForm.h"
#include "ui/PriceTableModel.h"
#include "ui/ZakazTableModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(KolForm, ShowsTheBreakdownWhileTheQuantityIsTyped)
{
    // Product 10001: packages of 10, blocks of 50, boxes of 200 weighing 12.5 kg, 0.048 m3.
    MainWindowHarness h;
    h.selectProduct(u"10001"_s);
    const QStringList names = {u"eBoxes"_s, u"eBlocks"_s, u"ePackages"_s, u"eLoose"_s,
                               u"eSumma"_s, u"eWeight"_s, u"eVolume"_s};
    // Expected values come from the product's unit price of 3.2. For 437: 2 boxes of 200 leave 37,
    // no block of 50, 3 packages of 10 and 7 loose; sum 437 × 3.2 = 1 398.40; weight 437 × 12.5 /
    // 200 = 27.3125, shown as 27.312; volume 437 × 0.048 / 200 = 0.10488, shown as 0.1049.
    const std::pair<QString, QStringList> cases[] = {
        {u"0"_s, {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0.00"_s, u"0"_s, u"0"_s}},
        {u"7"_s, {u"0"_s, u"0"_s, u"0"_s, u"7"_s, u"22.40"_s, u"0.437"_s, u"0.0017"_s}},
        {u"437"_s, {u"2"_s, u"0"_s, u"3"_s, u"7"_s, u"1 398.40"_s, u"27.312"_s, u"0.1049"_s}},
        {u"1000"_s, {u"5"_s, u"0"_s, u"0"_s, u"0"_s, u"3 200.00"_s, u"62.5"_s, u"0.24"_s}},
    };
    std::vector<QStringList> shown;
    QString title;
    QStringList labels;
    // The callback is registered before the Return on the grid that opens the dialog, and it does
    // all its work while the dialog is up.
    whenModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        for (QLabel *l : dialog->findChildren<QLabel *>())
            labels << l->text();
        auto *kol = dialog->findChild<QLineEdit *>(u"eKol"_s);
        for (const auto &c : cases) {
            // Selecting all first makes each typed case replace the previous quantity rather than
            // add digits to it.
            kol->selectAll();
            QTest::keyClicks(kol, c.first);
            QStringList values;
            for (const QString &name : names)
                values << dialog->findChild<QLineEdit *>(name)->text();
            // Field texts are read right after typing, so the breakdown must update on each
            // keystroke, not on commit.
            shown.push_back(values);
        }
        QTest::keyClick(kol, Qt::Key_Escape);
    });
    QTest::keyClick(h.ui().DBGridEh1, Qt::Key_Return);
    EXPECT_EQ(title, u"Количество товара в заявке"_s);
    for (const QString &label :
         {u"коробка"_s, u"блок"_s, u"упаковка"_s, u"россыпью"_s, u"Стандарт (упаковка):  10 шт"_s,
          u"Стандарт (коробка):  200 шт"_s})
        EXPECT_TRUE(labels.contains(label)) << label.toStdString();
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], cases[i].second) << cases[i].first.toStdString();
    EXPECT_EQ(h.ui().zakazModel->rowCount(), 0); // Esc ordered nothing
}

TEST(KolForm, KeysCommitOrCancelAsTheKeyTableSays)
{
    struct Case {
        const char *widget;
        Qt::KeyboardModifiers modifiers;
        int key;
        bool commits;
    };
    const Case cases[] = {
        {"eKol", Qt::NoModifier, Qt::Key_Return, true},
        {"eKol", Qt::ControlModifier, Qt::Key_Return, true},
        {"eKol", Qt::NoModifier, Qt::Key_Escape, false},
        {"btnOk", Qt::NoModifier, Qt::Key_Return, true},
        {"btnOk", Qt::NoModifier, Qt::Key_Escape, false},
        {"btnCancel", Qt::NoModifier, Qt::Key_Return, false},
        {"btnCancel", Qt::ControlModifier, Qt::Key_Return, true},
        {"btnCancel", Qt::NoModifier, Qt::Key_Escape, false},
    };
    for (const Case &c : cases) {
        TAppKolForm form;
        std::optional<qint64> committed;
        form.onCommit = [&committed](qint64 kol) { committed = kol; };
        // The preset quantity 24 is what any committing key hands to onCommit, since nothing is
        // typed.
        form.prepare({u"Ручка"_s, u"10"_s, u"50"_s, u"200"_s, u"12.5"_s, u"0.048"_s, 3.2}, 24);
        form.show();
        QWidget *target = form.findChild<QWidget *>(QString::fromLatin1(c.widget));
        // On btnCancel a plain Return cancels while Ctrl+Return commits; every case must close the
        // form either way.
        QTest::keyClick(target, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(committed.has_value(), c.commits) << c.widget << " " << c.key;
        if (committed) {
            EXPECT_EQ(*committed, 24);
        }
        EXPECT_FALSE(form.isVisible()) << c.widget << " " << c.key;
    }
}

TEST(KolForm, ALongNameBreaksAtABlankLeftOfItsMiddle)
{
    EXPECT_EQ(TAppKolForm::wrapName(u"Ручка шариковая"_s, false), u"Ручка шариковая"_s);
    // The break comes after the last blank left of the middle, and that blank stays at the end of
    // the first line.
    EXPECT_EQ(TAppKolForm::wrapName(u"Тетрадь общая 96 листов клетка"_s, true),
              u"Тетрадь общая \n96 листов клетка"_s);
    // With no blank to break at, the name is moved whole onto a second line.
    EXPECT_EQ(TAppKolForm::wrapName(u"Суперконструктор"_s, true), u"\nСуперконструктор"_s);
}

TEST(KolForm, MillionsAreGroupedInTheGridTheCardAndTheDialogAndShownWhole)
{
    MainWindowHarness h;
    h.db().exec(u"update price set koltek=1234567, cena=1234567.89 where code='30001'"_s);
    h.ui().priceModel->refreshValues();
    h.selectProduct(u"10001"_s);
    h.selectProduct(u"30001"_s);
    const int row = h.ui().DBGridEh1->currentIndex().row();
    EXPECT_EQ(MainWindowHarness::cell(h.ui().DBGridEh1, row, u"KOLTEK"_s), u"1 234 567"_s);
    EXPECT_EQ(h.ui().edtCena->text(), u"1 234 567.89 руб."_s);

    QStringList shown;
    bool whole = true;
    whenModal([&](QWidget *dialog) {
        auto *kol = dialog->findChild<QLineEdit *>(u"eKol"_s);
        kol->selectAll();
        // 999999 × 1 234 567.89 = 1 234 566 655 432.11, the expected sum.
        QTest::keyClicks(kol, u"999999"_s);
        for (const char *name : {"eCenaPrice", "eSumma"}) {
            auto *box = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
            shown << box->text();
            // The text fits where the box paints it: inside its frame and margins.
            QStyleOptionFrame frame;
            frame.initFrom(box);
            frame.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box);
            const QRect inside =
                box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box);
            const QMargins m = box->textMargins();
            // The text must fit the contents rectangle the style reports, less the text margins
            // and a 4-pixel allowance, so no digit is clipped.
            whole = whole && box->fontMetrics().horizontalAdvance(box->text()) <=
                                 inside.width() - m.left() - m.right() - 4;
        }
        QTest::keyClick(kol, Qt::Key_Escape);
    });
    QTest::keyClick(h.ui().DBGridEh1, Qt::Key_Return);
    EXPECT_EQ(shown, (QStringList{u"1 234 567.89"_s, u"1 234 566 655 432.11"_s}));
    EXPECT_TRUE(whole);
}
