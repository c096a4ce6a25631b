/*
 * Lists what the last price update changed, with one row per PriceChange. The form keeps its own
 * copy of the list in m_changes. PriceChangesModel reads that copy by pointer and shows it through
 * a QSortFilterProxyModel, which sorts on raw values under kSortRole and filters on the kind under
 * kKindRole. The combo box holds one entry per kind plus "all", carrying -1 for all, and each
 * entry shows its count. Activating a row maps it back through the proxy to its product ID and
 * emits productChosen.
 */
#include "ui/PriceChangesForm.h"

#include <QColor>

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Sorting uses raw numbers under this role, so prices sort by value and not by their formatted
// text.
constexpr int kSortRole = Qt::UserRole;
// Gives the kind as a number, for the kind filter on column 0.
constexpr int kKindRole = Qt::UserRole + 1;

QString money(double value)
{
    // Always two decimals with "." whatever the system locale, e.g. 12.5 gives "12.50".
    return QLocale::c().toString(value, 'f', 2);
}

} // namespace

class PriceChangesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setChanges(const QList<PriceChange> *changes)
    {
        beginResetModel();
        m_changes = changes;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_changes ? 0 : int(m_changes->size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 8;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList titles = {u"Изменение"_s,   u"Код"_s,         u"Наименование"_s,
                                           u"Старая цена"_s, u"Новая цена"_s,  u"Изм., %"_s,
                                           u"Остаток был"_s, u"Остаток стал"_s};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_changes || !index.isValid())
            return {};
        const PriceChange &c = m_changes->at(index.row());
        // A new product has no old price or stock, and a gone product has no new ones; those cells
        // stay blank.
        const bool hasOld = c.kind != PriceChange::New;
        const bool hasNew = c.kind != PriceChange::Gone;
        if (role == kKindRole)
            return int(c.kind);
        if (role == Qt::TextAlignmentRole && index.column() >= 3)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // A rise is dark red and a fall dark green, only when a percent is present.
        if (role == Qt::ForegroundRole && index.column() == 5 && c.percent)
            return *c.percent > 0 ? QColor(Qt::darkRed) : QColor(Qt::darkGreen);
        if (role != Qt::DisplayRole && role != kSortRole)
            return {};
        const bool sort = role == kSortRole;
        switch (index.column()) {
        case 0:
            // Sorting column 0 follows the kind numbers, not the alphabetical order of their
            // texts.
            return sort ? QVariant(int(c.kind)) : QVariant(PriceChange::kindText(c.kind));
        case 1:
            return c.code;
        case 2:
            return c.name;
        case 3:
            return !hasOld ? QVariant() : sort ? QVariant(c.oldPrice) : QVariant(money(c.oldPrice));
        case 4:
            return !hasNew ? QVariant() : sort ? QVariant(c.newPrice) : QVariant(money(c.newPrice));
        case 5:
            // A percent is shown only for price rises and falls. For example, 12.34 shows "+12.3"
            // and -3 shows "-3.0"; the minus sign comes from the number itself.
            if (!c.percent || (c.kind != PriceChange::PriceUp && c.kind != PriceChange::PriceDown))
                return {};
            return sort ? QVariant(*c.percent)
                        : QVariant((*c.percent > 0 ? u"+"_s : QString()) +
                                   QLocale::c().toString(*c.percent, 'f', 1));
        case 6:
            return hasOld ? QVariant(c.oldStock) : QVariant();
        case 7:
            return hasNew ? QVariant(c.newStock) : QVariant();
        default:
            return {};
        }
    }

private:
    const QList<PriceChange> *m_changes = nullptr;
};

PriceChangesForm::PriceChangesForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"PriceChangesForm"_s);
    setWindowTitle(u"Изменения прайса"_s);
    resize(1000, 540);

    auto *layout = new QVBoxLayout(this);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(u"Показать:"_s, this));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(u"cbChangeKind"_s);
    filterRow->addWidget(m_kind);
    m_summary = new QLabel(this);
    m_summary->setObjectName(u"lblChangesSummary"_s);
    filterRow->addWidget(m_summary, 1);
    layout->addLayout(filterRow);

    m_model = new PriceChangesModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // The sort and filter roles must match those the model answers in data().
    m_proxy->setSortRole(kSortRole);
    m_proxy->setFilterRole(kKindRole);
    m_proxy->setSortLocaleAware(true);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"grdPriceChanges"_s);
    m_grid->setModel(m_proxy);
    m_grid->setSortingEnabled(true);
    // The list opens sorted by kind.
    m_grid->sortByColumn(0, Qt::AscendingOrder);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    const int widths[] = {160, 70, 280, 95, 95, 80, 95, 95};
    for (int c = 0; c < 8; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->setToolTip(u"Двойной щелчок или Enter — перейти к товару в каталоге"_s);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(u"Закрыть"_s, QDialogButtonBox::RejectRole);
    close->setObjectName(u"btnChangesClose"_s);
    // Close is not an auto-default button, so Enter in the grid is not taken as a press of Close.
    close->setAutoDefault(false);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &PriceChangesForm::filterChanged);
    connect(m_grid, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        // The row is a proxy row and is mapped in idAt. An ID of 0 (no such row) emits nothing.
        const int id = idAt(index.row());
        if (id > 0)
            emit productChosen(id);
    });
}

int PriceChangesForm::idAt(int row) const
{
    // m_changes is in the same order as the model's rows, because the model reads that very list.
    const QModelIndex source = m_proxy->mapToSource(m_proxy->index(row, 0));
    return source.isValid() ? m_changes.at(source.row()).id : 0;
}

void PriceChangesForm::setChanges(const QList<PriceChange> &changes, bool compared)
{
    // The model is detached while the list is copied, so no view reads it mid-assignment.
    m_model->setChanges(nullptr);
    m_changes = changes;
    m_model->setChanges(&m_changes);

    // One counter per kind, indexed by the kind's number.
    int counts[6] = {};
    for (const PriceChange &c : m_changes)
        ++counts[c.kind];
    // Without the blocker, clearing and refilling the combo box would call filterChanged on each
    // change. It is called once, explicitly, below.
    const QSignalBlocker block(m_kind);
    m_kind->clear();
    // -1 marks "all changes"; filterChanged turns it into an empty filter.
    m_kind->addItem(u"Все изменения (%1)"_s.arg(m_changes.size()), -1);
    for (int kind = PriceChange::New; kind <= PriceChange::BackInStock; ++kind)
        m_kind->addItem(
            u"%1 (%2)"_s.arg(PriceChange::kindText(PriceChange::Kind(kind))).arg(counts[kind]),
            kind);
    m_kind->setCurrentIndex(0);
    filterChanged();
    // Three cases: no earlier update to compare with, an update that changed nothing, or a list of
    // changes.
    m_summary->setText(!compared ? u"Сравнивать пока не с чем: изменения появятся после "
                                   u"следующего обновления прайса."_s
                       : m_changes.isEmpty()
                           ? u"Последнее обновление прайса ничего не изменило."_s
                           : u"Что изменилось при последнем обновлении прайса. Двойной щелчок "
                             u"или Enter — перейти к товару."_s);
    if (m_proxy->rowCount() > 0)
        m_grid->selectRow(0);
}

void PriceChangesForm::filterChanged()
{
    // Kind -1 sets an empty filter and shows every row. Any other kind filters on its number as
    // text, e.g. "2", matched against the kKindRole value of column 0.
    const int kind = m_kind->currentData().toInt();
    m_proxy->setFilterFixedString(kind < 0 ? QString() : QString::number(kind));
    m_proxy->setFilterKeyColumn(0);
    // The first visible row is selected again after each filter change.
    if (m_proxy->rowCount() > 0)
        m_grid->selectRow(0);
}
