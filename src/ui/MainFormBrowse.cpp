// The main window's browsing: group tree, search line, sorting, typing into the price grid,
// the product card and its picture.
#include "ui/MainForm.h"

#include "browse/PriceView.h"
#include "common/DisplayFormat.h"
#include "data/Database.h"
#include "data/SqlRowSource.h"
#include "data/Statement.h"
#include "exchange/TcsExchange.h"
#include "order/OrderBook.h"
#include "order/QuantityEntry.h"
#include "ui/BigImageForm.h"
#include "ui/CatalogGrid.h"
#include "ui/GroupTreeModel.h"
#include "ui/PictureView.h"
#include "ui/PriceTableModel.h"
#include "ui/SearchEdit.h"
#include "ui/TitleHeaderView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
// Gives the group and subgroup ids stored on the model node behind a tree index. It returns
// nullopt when the index has no node, and the focus handler uses that case to leave the filter as
// it is.
std::optional<TreeNodeIds> idsOf(const QModelIndex &index)
{
    const GroupTreeModel::Node *node = GroupTreeModel::nodeOf(index);
    if (!node)
        return std::nullopt;
    return TreeNodeIds{node->idGroup, node->idSubGroup};
}
} // namespace

// Rebuilds the tree control from scratch. The old nodes are cleared, and the tree is then added
// depth-first, parents before children, so that every child has its parent node to hang from.
void TAppMainForm::fillGroupTree(const GroupTreeNode &root)
{
    GroupTreeModel *tree = m_ui.treeModel;
    tree->clear();
    // The generic lambda receives itself as its first argument, because a lambda cannot name
    // itself to recurse.
    auto add = [tree](auto &self, GroupTreeModel::Node *parent, const GroupTreeNode &node) -> void {
        GroupTreeModel::Node *added =
            tree->addNode(parent, node.data.Name, node.data.IdGroup, node.data.IdSubGroup);
        for (const GroupTreeNode &child : node.children)
            self(self, added, child);
    };
    add(add, nullptr, root);
    tree->finish();
    // The root is the first node added, so row 0 under the invalid parent is the root. Expanding
    // it shows the top-level groups.
    m_ui.vdtGroupsTree->expand(tree->index(0, 0));
}

void TAppMainForm::applyPriceFilter()
{
    // The current product's id is taken before the view's row set changes, so that the same
    // product can stay current after filtering or sorting.
    const int keepId = currentPriceId();
    m_priceView->apply(m_browsing.filter(), m_browsing.filtered(), m_browsing.sortFields());
    m_priceRows->setIds(m_priceView->ids());
    // One repaint for the new rows, after the engine has evaluated them.
    m_ui.DBGridEh1->setUpdatesEnabled(false);
    m_ui.priceModel->reload();
    // For example, if product 42 was current at row 7 and the new filter places it at row 2, row 2
    // becomes current. If the filter hides it, rowOf gives a negative row and the first row is
    // chosen instead. With no rows at all, nothing is selected.
    int row = keepId > 0 ? m_priceRows->rowOf(keepId) : -1;
    if (row < 0 && m_priceRows->rowCount() > 0)
        row = 0;
    if (row >= 0) {
        const QModelIndex index = m_ui.priceModel->index(row, 0);
        m_ui.DBGridEh1->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_ui.DBGridEh1->scrollTo(index);
    }
    // Updates are turned back on only after the selection and scroll, so the grid paints the new
    // rows once, already scrolled to their place.
    m_ui.DBGridEh1->setUpdatesEnabled(true);
    showFoundCount();
    // The card and the count follow the row chosen above. Both run even when no row is left.
    PriceAfterScroll();
}

void TAppMainForm::showFoundCount()
{
    // The catalog's size changes only with a new catalog; it is counted once per catalog.
    if (m_priceTotal < 0) {
        // When the query returns no row the total is 0. The result stays cached until m_priceTotal
        // is set back to -1 for a new catalog.
        Statement count = m_services.db.prepare(u"select count(*) from price"_s);
        m_priceTotal = count.step() ? count.columnInt(0) : 0;
    }
    m_ui.lblFound->setText(u"Найдено: %1 из %2"_s.arg(
        DisplayFormat::format(double(m_priceRows->rowCount()), u"# ##0"_s),
        DisplayFormat::format(double(m_priceTotal), u"# ##0"_s)));
}

int TAppMainForm::currentPriceId() const
{
    // Returns -1 while the price row source does not exist yet. Otherwise it maps the grid's
    // current row to its product id.
    if (!m_priceRows)
        return -1;
    return m_priceRows->idAt(m_ui.DBGridEh1->currentIndex().row());
}

void TAppMainForm::vdtGroupsTreeFocusChanging(const QModelIndex &oldNode,
                                              const QModelIndex &newNode)
{
    const std::optional<TreeNodeIds> newIds = idsOf(newNode);
    // An empty new index carries no ids to filter by.
    if (!newIds)
        return; // the focus left every node: the filter stays
    m_browsing.treeFocusChanging(idsOf(oldNode), newIds);
    syncSearchBox();
    applyPriceFilter();
}

void TAppMainForm::syncSearchBox()
{
    // The browsing state may have emptied the search; the box shows it without searching again.
    if (m_ui.SerchText->text() != m_browsing.searchText()) {
        // The flag makes SerchTextChange ignore the change that setText raises, so the filter is
        // not applied a second time.
        m_syncingSearch = true;
        m_ui.SerchText->setText(m_browsing.searchText());
        m_syncingSearch = false;
    }
}

void TAppMainForm::SerchTextChange(const QString &text)
{
    if (m_syncingSearch)
        return;
    m_browsing.searchTextChanged(text);
    applyPriceFilter();
}

void TAppMainForm::CheckBox1Click(bool checked)
{
    m_browsing.keepTreeFilterToggled(checked);
    applyPriceFilter();
}

void TAppMainForm::chbOnlyNewClick(bool checked)
{
    m_browsing.onlyNewToggled(checked);
    applyPriceFilter();
}

void TAppMainForm::DBGridEh1TitleClick(int section)
{
    const auto &columns = m_ui.priceModel->columns();
    // Sections outside the model's column list are ignored, so a header click can never index past
    // the columns.
    if (section < 0 || size_t(section) >= columns.size())
        return;
    const QString oldSort = m_browsing.sortFields();
    const QString oldFilter = m_browsing.filter();
    // When the browsing state refuses the click, neither the marker nor the rows change.
    if (!m_browsing.titleClicked(columns[size_t(section)].field))
        return;
    showSortMarker();
    // The rows are filtered again only when the click changed the sort or the filter. A click that
    // changed neither only redraws the marker.
    if (m_browsing.sortFields() != oldSort || m_browsing.filter() != oldFilter)
        applyPriceFilter();
}

void TAppMainForm::showSortMarker()
{
    // The marker goes on both headers, the scrolling one and the frozen columns' one, so it shows
    // whichever part holds the sorted column.
    const int column = m_ui.priceModel->columnOfField(m_browsing.sortedColumnField());
    m_ui.DBGridEh1->titles()->setSortedSection(column);
    if (auto *frozen =
            qobject_cast<TitleHeaderView *>(m_ui.DBGridEh1->frozenView()->horizontalHeader()))
        frozen->setSortedSection(column);
    m_ui.DBGridEh1->fitColumns();
}

bool TAppMainForm::DBGridEh1KeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        BeginKolEntry();
        return true;
    }
    const QString text = event->text();
    // Only printable characters typed without Ctrl or Alt can start a search. Other keys go back
    // to the grid's normal handling.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar ch = text.at(0);
    // The browsing state decides whether the key starts a search. It is also told whether the
    // price grid is editing a quantity.
    if (!m_browsing.gridKeyPress(ch, m_entry->state().IsPriceEditing))
        return false;
    // A new search starts with the typed character as its whole text.
    m_ui.SerchText->setFocus();
    m_ui.SerchText->clear();
    // The character is typed rather than set, so the search box raises its change and the filter
    // runs with this one-character text.
    m_ui.SerchText->typeText(QString(ch));
    m_ui.SerchText->setCursorPosition(int(m_ui.SerchText->text().trimmed().size()));
    return true;
}

bool TAppMainForm::SerchTextKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_ui.DBGridEh1->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A scanned barcode takes precedence. Otherwise Enter starts quantity entry on the current
        // row.
        if (scannerEnter(m_ui.SerchText->text()))
            return true;
        const QString code =
            m_ui.priceModel->fieldValue(m_ui.DBGridEh1->currentIndex().row(), u"CODE"_s).toString();
        // A row with a blank code cannot be ordered, so Enter is swallowed there and does nothing.
        if (code.trimmed().isEmpty())
            return true;
        m_ui.DBGridEh1->setFocus();
        BeginKolEntry();
        return true;
    }
    default:
        return false;
    }
}

void TAppMainForm::PriceAfterScroll()
{
    const int row = m_ui.DBGridEh1->currentIndex().row();
    const int id = m_priceRows->idAt(row);
    std::optional<ProductCard::Row> cardRow;
    QString code;
    QString name;
    // A row without a product id, such as an empty grid, leaves the card with no row and clears
    // the code and name.
    if (id > 0) {
        const QVariantList v = m_priceRows->rowValues(
            row, {u"CODE"_s, u"FULLNAME"_s, u"CENA"_s, u"MAXDISCOUNT"_s, u"ISPHOTO"_s});
        code = v.value(0).toString();
        name = v.value(1).toString();
        cardRow = ProductCard::Row{code, v.value(2).toDouble(), v.value(3).toDouble(),
                                   v.value(4).toInt() != 0};
    }
    PictureView *picture = m_ui.Image1;
    m_card.refresh(cardRow, m_order->discountBox(), m_services.settings.TempPictureFolder,
                   m_services.settings.PathPicture, [picture](const QString &path) {
                       // The view is cleared before each load, so a picture that fails to load
                       // does not leave the previous product's picture showing.
                       picture->clear();
                       return picture->load(path);
                   });
    m_ui.DBEditEh1->setText(code);
    m_ui.DBMemo1->setPlainText(name);
    m_ui.edtCena->setText(DisplayFormat::format(m_card.discountedPrice(), u"# ##0.00 руб."_s));
    auto *stack = static_cast<QStackedLayout *>(m_ui.Panel4->layout());
    stack->setCurrentWidget(m_card.showPicture() ? static_cast<QWidget *>(m_ui.Image1)
                                                 : static_cast<QWidget *>(m_ui.ImageNull));
    m_ui.btnSaveOnePicture->setEnabled(m_card.saveEnabled());
    if (m_card.handCursor())
        m_ui.Image1->setCursor(Qt::PointingHandCursor);
    // Fetching one picture is offered only when the card allows it and no exchange is running.
    m_ui.btnGetOnePicture->setEnabled(m_card.getPictureEnabled() && !m_exchange->Running());
}

void TAppMainForm::Image1Click()
{
    // The card decides whether a click opens the large view.
    if (!m_card.pictureClicked())
        return;
    m_bigImage->showPicture(m_card.currentPictureFile());
    // The large picture opens as a modal dialog, so this call returns only after it is closed.
    m_bigImage->exec();
}

void TAppMainForm::btnSaveOnePictureClick()
{
    // The picture is copied as the view shows it, and the card chooses the path it is saved to as
    // JPG.
    const QImage image = m_ui.Image1->image();
    m_card.savePicture(m_services.prompts,
                       [image](const QString &path) { return image.save(path, "JPG"); });
}
