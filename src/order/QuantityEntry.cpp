/*
 * Tracks the in-grid and dialog quantity entry for the order. The m_state flags record which edit
 * is open, whether it updates an existing line and which product it concerns. Each handler returns
 * an Action telling the caller what to do next, and the posting handlers parse the typed text and
 * call OrderBook to add, set or post a quantity. dialogMode() decides whether entry goes through
 * the quantity dialog or the grid cell.
 */
#include "order/QuantityEntry.h"

#include "common/UserPrompts.h"
#include "order/OrderBook.h"
#include "order/OrderError.h"

#include <QLocale>

QuantityEntry::QuantityEntry(OrderBook &book, UserPrompts &prompts)
    : m_book(book), m_prompts(prompts)
{
}

// Empty text gives 0, and text that is not a whole number throws an OrderError; the C locale makes
// parsing the same whatever the system locale.
int QuantityEntry::parseKol(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const int value = QLocale::c().toInt(trimmed, &ok);
    if (!ok)
        throw OrderError(QStringLiteral("\"%1\" не является целым числом").arg(trimmed));
    return value;
}

QuantityEntry::Action QuantityEntry::beginKolEntry(int priceId, const QString &code)
{
    // A row with a blank code takes no quantity.
    if (code.trimmed().isEmpty())
        return Action::None;
    bool opened = false;
    // The product and its ordered quantity are captured only when no update is pending; an
    // existing line (count > 0) means an update rather than an add.
    if (!m_state.IsKolUpdate) {
        m_state.CurrentPriceId = priceId;
        const auto ordered = m_book.quantityOf(priceId);
        m_orderedKol = ordered.kol;
        if (ordered.count > 0)
            m_state.IsKolUpdate = true;
        if (dialogMode())
            return Action::ShowDialog;
        if (!m_state.IsPriceEditing) {
            m_state.IsPriceEditing = true;
            opened = true;
        }
    }
    // The first keypress only opens the cell; a later call while editing returns PostCell.
    if (opened)
        return Action::OpenCell; // this keypress only opens the cell for typing
    return m_state.IsPriceEditing ? Action::PostCell : Action::None;
}

void QuantityEntry::priceCellPosted(int priceId, const QString &kolText)
{
    if (!m_state.IsPriceEditing)
        return;
    const bool update = m_state.IsKolUpdate;
    // The edit is over whatever the text or the line operation says: a refused quantity must
    // leave the grid ready for the next entry and for searching.
    m_state.IsKolUpdate = false;
    m_state.IsPriceEditing = false;
    const int kol = parseKol(kolText);
    if (update)
        m_book.setOrderLineKol(priceId, kol);
    else
        m_book.addOrderLine(priceId, kol);
}

void QuantityEntry::priceCellCancelled()
{
    m_state.IsPriceEditing = false;
    m_state.IsKolUpdate = false;
}

void QuantityEntry::zakazBeforeEdit()
{
    // In-grid editing of the order is tracked only when the dialog is not used.
    m_state.IsZakazEditing = !dialogMode();
}

QuantityEntry::Action QuantityEntry::orderGridEnter(int lineId)
{
    const std::optional<OrderLine> line = m_book.line(lineId);
    if (!line || line->code.trimmed().isEmpty())
        return Action::None;
    if (dialogMode()) {
        m_orderedKol = m_book.quantityOf(line->idPrice).kol;
        m_state.CurrentPriceId = line->idPrice;
        m_state.IsKolUpdate = true;
        return Action::ShowDialog;
    }
    // The Enter that follows an edit posts the cell and clears the flag.
    if (m_state.IsZakazEditing) {
        m_state.IsZakazEditing = false;
        return Action::PostCell;
    }
    return Action::None;
}

void QuantityEntry::orderLinePosted(int lineId, const QString &kolText)
{
    m_state.IsZakazEditing = false;
    m_book.postLineKol(lineId, parseKol(kolText));
}

bool QuantityEntry::orderGridDelete(int lineId)
{
    const std::optional<OrderLine> line = m_book.line(lineId);
    if (!line || line->code.trimmed().isEmpty())
        return false;
    // Declining the prompt leaves the line and returns false.
    if (!m_prompts.confirm(QStringLiteral("Удалить текщую позицию?")))
        return false;
    m_book.deleteLine(lineId);
    return true;
}

KolDialogModel QuantityEntry::openDialog() const
{
    const std::optional<Product> product = Product::find(m_book.database(), m_state.CurrentPriceId);
    // The product can have left the price list since the entry began, and then no dialog model is
    // built.
    if (!product)
        throw OrderError::productMissing(m_state.CurrentPriceId);
    KolDialogModel model;
    model.open(*product, m_state.IsKolUpdate, m_orderedKol);
    return model;
}

void QuantityEntry::dialogOk(const QString &quantityText)
{
    const bool update = m_state.IsKolUpdate;
    // Cleared before parsing, so a refused quantity does not leave an update pending for the next
    // entry.
    m_state.IsKolUpdate = false;
    const int kol = parseKol(quantityText);
    if (update)
        m_book.setOrderLineKol(m_state.CurrentPriceId, kol);
    else
        m_book.addOrderLine(m_state.CurrentPriceId, kol);
}

void QuantityEntry::dialogClosed()
{
    m_state.IsKolUpdate = false;
}

void QuantityEntry::discountChanged(const QString &text)
{
    m_book.setDiscountText(text);
    // Changing the discount ends any order-grid edit that was being tracked.
    m_state.IsZakazEditing = false;
}
