/*
 * Holds the ordered ids that the current filter and sort select, plus a current id, and fetches
 * single rows on demand. apply() queries again only when the effective filter or the sort key
 * changed, while reload() always does. The filter text goes through FilterTranslator and
 * withLikePrefixRanges into a condition whose values are bound, not pasted into the SQL.
 */
#include "browse/PriceView.h"

#include "data/Database.h"
#include "data/FilterTranslator.h"
#include "data/LikePrefixRange.h"
#include "data/Statement.h"

#include <algorithm>

namespace {

// Only the indexed sort keys reach SQL; they are never taken from user text.
QString sortKey(const QString &sortFields)
{
    static const QStringList keys = {QStringLiteral("code"), QStringLiteral("fullname_ind"),
                                     QStringLiteral("articul_ind"), QStringLiteral("koltek"),
                                     QStringLiteral("cena")};
    const QString key = sortFields.trimmed().toLower();
    // The key is trimmed and lowercased, and anything else falls back to code: " CENA " gives
    // "cena", while "price" gives "code".
    return keys.contains(key) ? key : keys.first();
}

} // namespace

PriceView::PriceView(Database &db) : m_db(db) {}

bool PriceView::apply(const QString &filter, bool filtered, const QString &sortFields)
{
    // When filtered is false the filter text is ignored, so that state compares equal to an empty
    // filter.
    const QString effective = filtered ? filter : QString();
    const QString key = sortKey(sortFields);
    // m_computed makes the first call run the query even if both values start out empty.
    if (m_computed && effective == m_filter && key == m_sortKey)
        return false;
    m_filter = effective;
    m_sortKey = key;
    recompute();
    return true;
}

void PriceView::reload()
{
    recompute();
}

void PriceView::recompute()
{
    SqlCondition condition = withLikePrefixRanges(FilterTranslator().translate(m_filter));
    // New items are a small share of a price list. Told so, the engine takes them from their
    // index and sorts them, instead of walking the whole sort index and reading every row.
    condition.sql.replace(QStringLiteral("\"ISNEW\" > ?"),
                          QStringLiteral("unlikely(\"ISNEW\" > ?)"));
    // id after the sort key gives rows with equal keys a fixed order. The hint above applies only
    // to a condition spelled exactly "ISNEW" > ?.
    Statement q = m_db.prepare(QStringLiteral("select id from price") + condition.whereClause() +
                               QStringLiteral(" order by ") + m_sortKey + QStringLiteral(", id"));
    condition.bindTo(q);
    std::vector<int> ids;
    // The previous result's size serves as a size guess.
    ids.reserve(m_ids.size());
    while (q.step())
        ids.push_back(q.columnInt(0));
    m_ids = std::move(ids);
    m_computed = true;
    // The current id survives while it is still in the list. Otherwise the first id, or 0 for an
    // empty list, becomes current.
    if (m_currentId == 0 || indexOfId(m_currentId) < 0)
        m_currentId = m_ids.empty() ? 0 : m_ids.front();
}

int PriceView::indexOfId(int id) const
{
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : int(it - m_ids.begin());
}

void PriceView::setCurrentId(int id)
{
    // Ids outside the current list are ignored, so the current id stays one of the listed ids or
    // 0.
    if (indexOfId(id) >= 0)
        m_currentId = id;
}

std::optional<PriceRow> PriceView::row(int id) const
{
    Statement q = m_db.prepare(QStringLiteral("select ") + PriceRow::columns() +
                               QStringLiteral(" from price where id=?1"));
    q.bind(1, id);
    // An id with no row gives nullopt.
    if (!q.step())
        return std::nullopt;
    PriceRow r = PriceRow::fromRow(q);
    q.reset();
    return r;
}

std::optional<PriceRow> PriceView::currentRow() const
{
    if (m_currentId == 0)
        return std::nullopt;
    return row(m_currentId);
}
