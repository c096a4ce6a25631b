/*
 * Previews a buyer's list of products before anything is added to the order. Text comes from a
 * file or from the clipboard and is passed to the caller's build function. The result is kept in
 * m_preview and shown through OrderListPreviewModel, which reads it by pointer. showList is the
 * one path for every case. It resets the model, rebuilds the preview, points the model at it
 * again, rewrites the source label and summary, and enables OK only when products were found. OK
 * accepts the dialog, and the caller then reads preview().
 */
#include "ui/OrderListForm.h"

#include "common/TextUtils.h"
#include "data/ErrorReason.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <cerrno>

using namespace Qt::StringLiterals;

// The preview's rows: the products found, then the lines that cannot be used.
class OrderListPreviewModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The pointer is swapped inside a reset, so views drop every cached row and ask for the row
    // count again.
    void setPreview(const OrderListPreview *preview)
    {
        beginResetModel();
        m_preview = preview;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (parent.isValid() || !m_preview)
            return 0;
        // Found items come first, then problem lines. For example, 3 items and 2 problems give 5
        // rows: rows 0–2 are items and rows 3–4 are problems.
        return int(m_preview->items.size() + m_preview->problems.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 7;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList titles = {u"Строка"_s,    u"Код"_s,      u"Наименование"_s,
                                           u"В списке"_s,  u"В заказе"_s, u"Станет"_s,
                                           u"Примечание"_s};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_preview || !index.isValid())
            return {};
        const qsizetype items = m_preview->items.size();
        if (index.row() >= items) {
            // In that example, row 3 maps to problems[0].
            const OrderListPreview::Problem &p = m_preview->problems.at(index.row() - items);
            if (role == Qt::ForegroundRole)
                return QColor(Qt::darkRed);
            if (role != Qt::DisplayRole)
                return {};
            switch (index.column()) {
            case 0:
                return p.lineNumber;
            case 2:
                // Tabs from pasted table cells become a visible separator, so the raw line stays
                // readable in one cell. The copy leaves p.text itself unchanged.
                return QString(p.text).replace(u'\t', u"  ·  "_s);
            case 6:
                return p.reason;
            default:
                return {};
            }
        }
        const OrderListPreview::Item &item = m_preview->items.at(index.row());
        // Only the three quantity columns are right-aligned.
        if (role == Qt::TextAlignmentRole && index.column() >= 3 && index.column() <= 5)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0: {
            QStringList numbers;
            for (int n : item.lineNumbers)
                numbers << QString::number(n);
            return numbers.join(u", "_s);
        }
        case 1:
            return item.code;
        case 2:
            return item.name;
        case 3:
            return item.listQuantity;
        case 4:
            // A product not yet in the order leaves this cell blank instead of showing 0.
            return item.orderedBefore > 0 ? QVariant(item.orderedBefore) : QVariant();
        case 5:
            return item.resulting;
        case 6:
            // Summed lines take priority over the note about an existing order line.
            if (item.lineNumbers.size() > 1)
                return u"строки списка сложены"_s;
            return item.orderedBefore > 0 ? u"добавится к строке заказа"_s : u"новая строка"_s;
        default:
            return {};
        }
    }

private:
    const OrderListPreview *m_preview = nullptr;
};

OrderListForm::OrderListForm(std::function<OrderListPreview(const QString &)> build,
                             QWidget *parent)
    : QDialog(parent), m_build(std::move(build))
{
    setObjectName(u"OrderListForm"_s);
    setWindowTitle(u"Заказ из списка"_s);
    resize(860, 520);

    auto *layout = new QVBoxLayout(this);
    auto *sourceRow = new QHBoxLayout;
    auto *fileButton = new QPushButton(u"Открыть файл…"_s, this);
    fileButton->setObjectName(u"btnListFile"_s);
    fileButton->setToolTip(u"Текстовый файл: код, артикул или штрихкод и количество через "
                           u"\";\", \",\" или табуляцию"_s);
    auto *pasteButton = new QPushButton(u"Вставить из буфера обмена (Ctrl+V)"_s, this);
    pasteButton->setObjectName(u"btnListPaste"_s);
    pasteButton->setToolTip(u"Ячейки, скопированные из таблицы: код и количество"_s);
    m_source = new QLabel(this);
    m_source->setObjectName(u"lblListSource"_s);
    sourceRow->addWidget(fileButton);
    sourceRow->addWidget(pasteButton);
    sourceRow->addWidget(m_source, 1);
    layout->addLayout(sourceRow);

    m_model = new OrderListPreviewModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"grdListPreview"_s);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // One width per column, seven in all, matching columnCount.
    const int widths[] = {60, 80, 320, 70, 70, 70, 200};
    for (int c = 0; c < 7; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    m_summary = new QLabel(this);
    m_summary->setObjectName(u"lblListSummary"_s);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(u"btnListOk"_s);
    QPushButton *cancel = buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"btnListCancel"_s);
    layout->addWidget(buttons);

    connect(fileButton, &QPushButton::clicked, this, &OrderListForm::openFile);
    connect(pasteButton, &QPushButton::clicked, this, &OrderListForm::pasteClipboard);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Ctrl+V (or the platform's paste key) works anywhere in the dialog, not only on the paste
    // button.
    auto *paste = new QShortcut(QKeySequence::Paste, this);
    connect(paste, &QShortcut::activated, this, &OrderListForm::pasteClipboard);
    // Starts empty: the prompt text in the source label, no summary and OK disabled.
    showList(QString(), QString());
}

void OrderListForm::showList(const QString &text, const QString &source)
{
    // The model is detached while m_preview is being replaced, so no view reads it halfway through
    // the assignment.
    m_model->setPreview(nullptr);
    // Empty text skips the build function and gives an empty preview.
    m_preview = text.isEmpty() ? OrderListPreview{} : m_build(text);
    m_model->setPreview(&m_preview);
    m_source->setText(source.isEmpty() ? u"Откройте файл со списком или вставьте строки из "
                                         u"таблицы: код, артикул или штрихкод и количество."_s
                                       : source);
    const qsizetype found = m_preview.items.size();
    // Items not already in the order become new lines; the rest change existing lines. For
    // example, 5 found with 2 already ordered gives 3 new and 2 changed.
    qsizetype fresh = 0;
    for (const OrderListPreview::Item &item : m_preview.items)
        fresh += item.orderedBefore > 0 ? 0 : 1;
    QString summary;
    // With no source there is no list, so the summary stays empty.
    if (!source.isEmpty()) {
        summary =
            u"Товаров к добавлению: %1 (новых строк заказа: %2, изменится строк: %3)."_s.arg(found)
                .arg(fresh)
                .arg(found - fresh);
        if (!m_preview.problems.isEmpty())
            summary += u" Строк списка не понято: %1 — они не войдут в заказ, причина указана "
                       u"в примечании."_s.arg(m_preview.problems.size());
        // A positive headerLine is the list line that was taken as a header and skipped.
        if (m_preview.headerLine > 0)
            summary += u" Строка %1 — заголовок, пропущена."_s.arg(m_preview.headerLine);
        summary += found > 0 ? u" OK добавит товары в заказ, Cancel ничего не изменит."_s
                             : u" Добавлять нечего: исправьте список и откройте его снова."_s;
    }
    m_summary->setText(summary);
    // OK stays disabled when nothing can be added, so an accepted dialog always has at least one
    // item.
    m_ok->setEnabled(found > 0);
}

void OrderListForm::openFile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, u"Список для заказа"_s, QString(),
                                     u"Текстовые файлы (*.csv *.txt *.tsv);;Все файлы (*)"_s);
    if (path.isEmpty())
        return;
    QFile file(path);
    // errno is cleared first so that the reason shown belongs to this open attempt and not to an
    // earlier call.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        m_source->setText(u"Файл «%1» не открывается: %2. Выберите другой файл."_s.arg(
            QFileInfo(path).fileName(), ErrorReason::ofSystem(errno, file.errorString())));
        return;
    }
    // The bytes go through TextUtils::fromCp1251OrUtf8. The label shows only the file name, not
    // the full path.
    showList(TextUtils::fromCp1251OrUtf8(file.readAll()), u"Файл: "_s + QFileInfo(path).fileName());
}

void OrderListForm::pasteClipboard()
{
    const QString text = QApplication::clipboard()->text();
    // Whitespace-only text counts as empty. showList is called first because it rewrites the
    // source label itself, and the message below must replace that text.
    if (text.trimmed().isEmpty()) {
        showList(QString(), QString());
        m_source->setText(u"В буфере обмена нет текста. Скопируйте ячейки с кодами и "
                          u"количествами и вставьте снова."_s);
        return;
    }
    showList(text, u"Из буфера обмена"_s);
}
