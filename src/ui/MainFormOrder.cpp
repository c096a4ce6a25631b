// The main window's order: quantity entry from both grids, the order grid, the discount and
// the order commands.
#include "ui/MainForm.h"

#include "data/Database.h"
#include "data/Product.h"
#include "data/SqlRowSource.h"
#include "data/Statement.h"
#include "order/KolDialogModel.h"
#include "order/OrderArchive.h"
#include "order/OrderArchiveAccess.h"
#include "order/OrderBook.h"
#include "order/OrderError.h"
#include "order/QuantityEntry.h"
#include "ui/CatalogGrid.h"
#include "ui/KolForm.h"
#include "ui/OpenForm.h"
#include "ui/PriceTableModel.h"
#include "ui/ZakazTableModel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

// Runs the operation and catches only OrderError, showing its text through the prompts; any other
// exception passes on to the caller. Nothing is returned, so a caller that must know whether the
// operation finished sets a flag or an optional inside the lambda.
void TAppMainForm::guarded(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const OrderError &e) {
        m_services.prompts.error(e.text());
    }
}

void TAppMainForm::BeginKolEntry()
{
    // The row of the price grid's current index gives both the product id (through m_priceRows)
    // and the CODE value. beginKolEntry picks one of three outcomes: open the dialog, open the
    // cell, or do nothing.
    const int row = m_ui.DBGridEh1->currentIndex().row();
    const QString code = m_ui.priceModel->fieldValue(row, u"CODE"_s).toString();
    switch (m_entry->beginKolEntry(m_priceRows->idAt(row), code)) {
    case QuantityEntry::Action::ShowDialog:
        showKolDialog();
        break;
    // The grid leaves row selection and the model is put into editing before edit() is called on
    // the KOLZAK cell of the same row.
    case QuantityEntry::Action::OpenCell: {
        // The grid mode: the "Заказ" cell opens for typing; Enter there posts it.
        m_ui.DBGridEh1->setRowSelectMode(false);
        m_ui.priceModel->setEditing(true);
        const QModelIndex cell =
            m_ui.priceModel->index(row, m_ui.priceModel->columnOfField(u"KOLZAK"_s));
        m_ui.DBGridEh1->setCurrentIndex(cell);
        m_ui.DBGridEh1->edit(cell);
        break;
    }
    default: // the open cell posts itself on Enter
        break;
    }
}

void TAppMainForm::showKolDialog()
{
    // The optional stays empty when openDialog throws an OrderError. dialogClosed is called on
    // that path and after exec alike, so the entry's state always ends.
    std::optional<KolDialogModel> model;
    guarded([&] { model = m_entry->openDialog(); });
    if (!model) {
        m_entry->dialogClosed();
        return;
    }
    TAppKolForm::Product shown;
    shown.name = model->product().fullName;
    shown.st1 = model->st1Text();
    shown.st2 = model->st2Text();
    shown.st3 = model->st3Text();
    shown.wst3 = model->wst3Text();
    shown.vst3 = model->vst3Text();
    shown.cena = model->listPrice();
    // The product is copied into the lambda by value because m_kolForm keeps the lambda after this
    // function returns and the local model is gone.
    const Product product = model->product();
    m_kolForm->breakdown = [product](qint64 a) {
        const KolDialogModel::Breakdown b = KolDialogModel::breakdown(product, a);
        return TAppKolForm::Breakdown{b.boxes, b.blocks, b.packages, b.loose,
                                      b.sum,   b.weight, b.volume};
    };
    // The committed quantity goes back as text to dialogOk. An OrderError there is shown, not
    // thrown out of the dialog.
    m_kolForm->onCommit = [this](qint64 kol) {
        guarded([&] { m_entry->dialogOk(QString::number(kol)); });
    };
    // A quantity is prefilled only when an existing order quantity is being changed (IsKolUpdate).
    // A new entry gets nullopt.
    std::optional<qint64> ordered;
    if (m_entry->state().IsKolUpdate)
        ordered = model->quantity();
    m_kolForm->prepare(shown, ordered);
    m_kolForm->exec();
    m_entry->dialogClosed();
}

void TAppMainForm::PriceAfterPost(int row, const QString &text)
{
    // The product id is taken now, while the row still maps to it. The deferred call then does not
    // depend on row numbers that a reload may shift.
    const int id = m_priceRows->idAt(row);
    // The order reports its changes through signals that reload the grids; the cell's editor
    // closes first.
    QTimer::singleShot(0, this,
                       [this, id, text] { guarded([&] { m_entry->priceCellPosted(id, text); }); });
}

void TAppMainForm::PriceAfterCancel(bool cancelled)
{
    // Only a real cancel is reported to the entry. The grid leaves editing mode in either case.
    if (cancelled)
        m_entry->priceCellCancelled();
    endPriceEditing();
}

// Undoes what the OpenCell branch set up. The current row is selected again because the grid is
// back in row-select mode.
void TAppMainForm::endPriceEditing()
{
    m_ui.priceModel->setEditing(false);
    m_ui.DBGridEh1->setRowSelectMode(true);
    const QModelIndex current = m_ui.DBGridEh1->currentIndex();
    if (current.isValid())
        m_ui.DBGridEh1->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
}

bool TAppMainForm::grdZakazKeyDown(QKeyEvent *event)
{
    // The return value tells whether the key was consumed: true for Enter and Delete, false for
    // every other key, including a digit.
    const int row = m_ui.grdZakaz->currentIndex().row();
    const int lineId = m_zakazRows->idAt(row);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        if (m_entry->orderGridEnter(lineId) == QuantityEntry::Action::ShowDialog)
            showKolDialog();
        return true; // in the grid mode the open cell posts itself
    }
    if (event->key() == Qt::Key_Delete) {
        guarded([&] { m_entry->orderGridDelete(lineId); });
        return true;
    }
    // A digit only matters when the order grid may be edited and the row carries a line id above
    // 0. The current cell moves to KOL before zakazBeforeEdit is called.
    if (m_entry->orderGridEditable() && lineId > 0 && !event->text().isEmpty() &&
        event->text().at(0).isDigit()) {
        // Typing a quantity goes to the "Кол-во" cell of the line.
        const QModelIndex cell =
            m_ui.zakazModel->index(row, m_ui.zakazModel->columnOfField(u"KOL"_s));
        if (m_ui.grdZakaz->currentIndex() != cell)
            m_ui.grdZakaz->setCurrentIndex(cell);
        m_entry->zakazBeforeEdit();
    }
    return false;
}

void TAppMainForm::ZakazPost(int row, const QString &text)
{
    // Same deferral as PriceAfterPost, keyed by the order line id instead of the row.
    const int lineId = m_zakazRows->idAt(row);
    QTimer::singleShot(0, this, [this, lineId, text] {
        guarded([&] { m_entry->orderLinePosted(lineId, text); });
    });
}

void TAppMainForm::eProcChange(const QString &text)
{
    // Text equal to the order's own discount text is not passed on. Setting the box from the
    // order, as SpeedButton1Click does, therefore causes no re-pricing. PriceAfterScroll runs in
    // either case.
    if (text != m_order->discountText())
        m_entry->discountChanged(text);
    PriceAfterScroll();
}

void TAppMainForm::zakazChanged()
{
    const int oldRow = m_ui.grdZakaz->currentIndex().row();
    const int keepId = m_zakazRows->idAt(oldRow);
    // An invalid current index has column -1, so qMax keeps the column at 0 or above.
    const int keepColumn = qMax(0, m_ui.grdZakaz->currentIndex().column());
    // The line just added or given another quantity is the one the user looks for; a re-pricing
    // of every line (the discount) changes no quantity and moves nothing.
    std::unordered_map<int, int> kols;
    int touchedId = 0;
    int touched = 0;
    Statement q = m_services.db.prepare(u"select id, kol from zakaz"_s);
    while (q.step()) {
        const int id = q.columnInt(0);
        const int kol = q.columnInt(1);
        kols.emplace(id, kol);
        const auto before = m_lineKols.find(id);
        if (before == m_lineKols.end() || before->second != kol) {
            touchedId = id;
            ++touched;
        }
    }
    const bool oneLineTouched = touched == 1;
    // The snapshot is replaced on every call, so the next comparison is made against this state.
    m_lineKols = std::move(kols);

    std::vector<int> ids;
    for (int id : m_order->lineIds())
        ids.push_back(id);
    // The row order comes from the order's line ids, and the model is reloaded only after the row
    // source has them.
    m_zakazRows->setIds(std::move(ids));
    m_ui.zakazModel->reload();
    // Selection falls back from the touched line to the previously current line. Example for the
    // clamp below: old row 4 with 3 rows left gives row 2; old row -1 gives 0.
    int row = m_zakazRows->rowOf(oneLineTouched ? touchedId : keepId);
    if (row < 0)
        row = m_zakazRows->rowOf(keepId);
    // A removed line hands the selection to the line that took its place.
    if (row < 0 && m_zakazRows->rowCount() > 0)
        row = std::clamp(oldRow, 0, m_zakazRows->rowCount() - 1);
    if (row >= 0) {
        const QModelIndex index = m_ui.zakazModel->index(row, keepColumn);
        m_ui.grdZakaz->setCurrentIndex(index);
        m_ui.grdZakaz->scrollTo(index);
    }
    m_ui.grdZakaz->fitColumns();
    m_ui.Label1->setText(m_order->totalsText());
}

void TAppMainForm::orderedQuantitiesChanged()
{
    m_ui.priceModel->refreshValues();
}

void TAppMainForm::SpeedButton1Click()
{
    // The discount box is refreshed after newOrder so it shows the new order's discount text.
    m_orderArchive->newOrder();
    m_ui.eProc->setText(m_order->discountText());
}

void TAppMainForm::SpeedButton3Click()
{
    m_orderArchive->saveCurrentOrder();
}

void TAppMainForm::SpeedButton2Click()
{
    m_openForm->exec();
}
