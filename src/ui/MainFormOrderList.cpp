// The main window's shortcuts for a shop's buyer: an order from a list, the barcode scanner in
// the search line, the digest of what a price update changed, and the order draft that
// survives a crash or a closed window.
#include "ui/MainForm.h"

#include "browse/Barcode.h"
#include "data/DatabaseError.h"
#include "data/SqlRowSource.h"
#include "exchange/TcsExchange.h"
#include "order/OrderArchive.h"
#include "order/OrderBook.h"
#include "order/OrderDraft.h"
#include "order/OrderListPreview.h"
#include "ui/CatalogGrid.h"
#include "ui/GroupTreeModel.h"
#include "ui/OrderListForm.h"
#include "ui/PriceChangesForm.h"
#include "ui/PriceTableModel.h"
#include "ui/SearchEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

void TAppMainForm::connectBuyerCommands()
{
    // The handlers are connected before the panel lookup, so both buttons work even when no panel
    // action exists.
    connect(m_ui.btnOrderFromList, &QToolButton::clicked, this,
            &TAppMainForm::btnOrderFromListClick);
    connect(m_ui.btnPriceChanges, &QToolButton::clicked, this, &TAppMainForm::btnPriceChangesClick);
    // While a download runs its panel takes their place: the toolbar keeps the room the panel
    // needs, and no list is added to an order that a price update is about to replace.
    QAction *panel = m_ui.ToolBar1->findChild<QAction *>(u"pnlExchangeAction"_s);
    QList<QAction *> buyer;
    for (QAction *action : m_ui.ToolBar1->actions()) {
        QWidget *widget = m_ui.ToolBar1->widgetForAction(action);
        if (widget == m_ui.btnOrderFromList || widget == m_ui.btnPriceChanges)
            buyer << action;
    }
    if (!panel)
        return;
    // The two buyer actions are hidden whenever the panel action is visible. follow() runs once
    // right away so the buttons match the panel's current state.
    const auto follow = [panel, buyer] {
        for (QAction *action : buyer)
            action->setVisible(!panel->isVisible());
    };
    connect(panel, &QAction::visibleChanged, this, follow);
    follow();
}

void TAppMainForm::btnOrderFromListClick()
{
    if (m_exchange->Running())
        return; // the shortcut while the toolbar shows the download
    Database &db = m_services.db;
    // The preview builder captures the database by reference. It is rebuilt by the form from the
    // typed text.
    OrderListForm form([&db](const QString &text) { return OrderListPreview::build(db, text); },
                       this);
    // A cancelled form or an empty preview adds nothing and shows no message.
    if (form.exec() != QDialog::Accepted || form.preview().items.isEmpty())
        return;
    const QList<QPair<int, int>> quantities = form.preview().quantities();
    // added becomes true only if addQuantities returns without an OrderError, so the status
    // message appears only on success. Its count is the number of pairs, not the sum of the
    // quantities.
    bool added = false;
    guarded([&] {
        m_order->addQuantities(quantities);
        added = true;
    });
    if (added)
        m_ui.StatusBar1->showMessage(
            u"Из списка добавлено в заказ товаров: %1."_s.arg(quantities.size()), 10000);
}

bool TAppMainForm::showProduct(int priceId)
{
    // The filters are widened one at a time: search text, then the new-only box, then the root
    // group of the tree. Each step is taken only while the product is still absent, and rowOf is
    // checked again after it.
    if (m_priceRows->rowOf(priceId) < 0 && !m_ui.SerchText->text().isEmpty())
        m_ui.SerchText->clear(); // a search alone replaces the group restriction
    if (m_priceRows->rowOf(priceId) < 0 && m_ui.chbOnlyNew->isChecked())
        m_ui.chbOnlyNew->setChecked(false);
    if (m_priceRows->rowOf(priceId) < 0) {
        const QModelIndex root = m_ui.treeModel->index(0, 0);
        if (root.isValid())
            m_ui.vdtGroupsTree->setCurrentIndex(root);
    }
    const int row = m_priceRows->rowOf(priceId);
    if (row < 0)
        return false;
    // Column 0 of the found row becomes current with the whole row selected. The row is then
    // centred in the grid and the grid takes focus.
    const QModelIndex index = m_ui.priceModel->index(row, 0);
    m_ui.DBGridEh1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
    m_ui.DBGridEh1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_ui.DBGridEh1->setFocus();
    return true;
}

// Returns true when the Enter was handled as a scan. False leaves it to the search line.
bool TAppMainForm::scannerEnter(const QString &text)
{
    const QString code = text.trimmed();
    if (!Barcode::hasBarcodeShape(code))
        return false;
    if (const std::optional<int> id = Barcode::findProduct(m_services.db, code)) {
        // BeginKolEntry reads the grid's current row, so the product must be made current first by
        // showProduct.
        if (!showProduct(*id))
            return false;
        m_ui.StatusBar1->clearMessage();
        BeginKolEntry();
        return true;
    }
    // Enter on a search that shows nothing does nothing; a scan there deserves a word.
    if (!Barcode::isComplete(code) || currentPriceId() > 0)
        return false;
    m_ui.StatusBar1->showMessage(
        u"Товара со штрихкодом %1 нет в прайсе. Проверьте штрихкод или найдите товар по коду "
        u"или названию."_s.arg(code),
        15000);
    return true;
}

void TAppMainForm::btnPriceChangesClick()
{
    // The form is created once and kept. Its productChosen handler is connected only at creation,
    // while the changes are set again on every click.
    if (!m_priceChangesForm) {
        m_priceChangesForm = new PriceChangesForm(this);
        connect(m_priceChangesForm, &PriceChangesForm::productChosen, this, [this](int id) {
            activateWindow();
            if (!showProduct(id))
                m_ui.StatusBar1->showMessage(
                    u"Этого товара больше нет в прайсе: он снят с продажи."_s, 10000);
        });
    }
    m_priceChangesForm->setChanges(m_services.loader.priceChanges(),
                                   m_services.loader.priceComparisons() > 0);
    m_priceChangesForm->show();
    m_priceChangesForm->raise();
    m_priceChangesForm->activateWindow();
}

void TAppMainForm::priceUpdated()
{
    const int comparisons = m_services.loader.priceComparisons();
    // The digest opens only when the comparison count has grown since it was last seen and there
    // are changes. Example: seen 3, now 4 with changes, so it opens; a second call at 4 does not
    // open it.
    const bool fresh = comparisons > m_seenPriceComparisons;
    m_seenPriceComparisons = comparisons;
    if (fresh && !m_services.loader.priceChanges().isEmpty())
        btnPriceChangesClick();
}

void TAppMainForm::restoreDraft()
{
    // The count is recorded before anything else, so a comparison made before start-up is not
    // taken as fresh by priceUpdated.
    m_seenPriceComparisons = m_services.loader.priceComparisons();
    const QString path = m_services.settings.WorkFolder + OrderDraft::fileName();
    try {
        const OrderDraft draft = OrderDraft::load(path);
        // A draft with no lines and no discount text restores nothing.
        if (!draft.lines.isEmpty() || !draft.discountText.isEmpty()) {
            {
                // The box shows the discount the lines are restored with.
                const QSignalBlocker block(m_ui.eProc);
                m_ui.eProc->setText(draft.discountText);
            }
            const OrderDraft::Restored restored = draft.restoreInto(*m_order);
            m_draftNote = OrderDraft::droppedText(restored.dropped);
        }
    } catch (const WorkingFileError &e) {
        m_draftNote = e.text();
    }
    // saveDraft does nothing until the path is set. Connecting after the restore means its changes
    // are not saved one by one; the single save below covers them.
    m_draftPath = path;
    connect(m_order.get(), &OrderBook::changed, this, &TAppMainForm::saveDraft);
    // The draft now holds exactly what was restored.
    saveDraft();
}

void TAppMainForm::saveDraft()
{
    if (m_draftPath.isEmpty())
        return;
    try {
        // The draft records whether the order has unsaved changes. Any std::exception while saving
        // is shown in the status bar with no timeout.
        OrderDraft::of(*m_order, m_order->unsavedChanges()).save(m_draftPath);
    } catch (const std::exception &e) {
        m_ui.StatusBar1->showMessage(
            u"Черновик заказа не сохранён: %1. Сохраните заказ в архив."_s.arg(
                QString::fromUtf8(e.what())));
    }
}

bool TAppMainForm::askSaveBeforeClose()
{
    // Returns true when closing may go on. An empty order, or one with no unsaved changes, closes
    // without a question.
    if (m_order->isEmpty() || !m_order->unsavedChanges())
        return true;
    QMessageBox box(QMessageBox::Question, u"Подтверждение"_s,
                    u"Сохранить заказ в архив перед выходом?"_s, QMessageBox::NoButton, this);
    box.setObjectName(u"CloseQuestion"_s);
    QPushButton *yes = box.addButton(u"&Yes"_s, QMessageBox::YesRole);
    box.addButton(u"&No"_s, QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(u"Cancel"_s, QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    // A box closed without any button clicked counts as Cancel. Only No goes on without saving.
    if (box.clickedButton() == cancel || !box.clickedButton())
        return false;
    if (box.clickedButton() != yes)
        return true; // the draft keeps the order for the next start
    // If saving to the archive fails, the error is shown and false keeps the window open.
    try {
        m_orderArchive->saveCurrentOrder();
    } catch (const std::exception &e) {
        m_services.prompts.error(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}
