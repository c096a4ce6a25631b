/*
 * Builds the grid's filter text from three inputs: the tree node (m_treeFilter), the search box
 * (m_searchFilter, a like pattern on the current search field) and the new-items switch. They are
 * combined into m_filter, and m_filtered is set after each change so that the view can query
 * again. With keepTreeFilter on, the filter is the tree part and the search part joined by "and".
 * With it off, a search replaces the tree part and a tree change clears the search. Column titles
 * choose the sort key and search field from kSortColumns, and a key typed in the grid starts a new
 * search.
 */
#include "browse/BrowsingState.h"

#include "common/TextUtils.h"

namespace {

const QString kAndIsNew = QStringLiteral(" and IsNew > 0 ");
const QString kIsNew = QStringLiteral(" IsNew > 0 ");
const QString kCode = QStringLiteral("code");

// One sortable column: the grid field name that titleClicked matches, the sort key for the query,
// and the field the search box then searches.
struct SortColumn {
    const char *field;
    const char *sortFields;
    const char *searchField;
};

// Sorting by stock or price searches by name.
const SortColumn kSortColumns[] = {
    {"CODE", "code", "code"},
    {"FULLNAME", "fullname_ind", "fullname_ind"},
    {"ARTICUL", "articul_ind", "articul_ind"},
    {"KOLTEK", "koltek", "fullname_ind"},
    {"CENA", "cena", "fullname_ind"},
};

} // namespace

void BrowsingState::treeFocusChanging(std::optional<TreeNodeIds> /*oldNode*/,
                                      std::optional<TreeNodeIds> newNode)
{
    // No new node (the focus left every node, or there was none at all): keep the filter.
    if (!newNode)
        return;
    // Without keepTreeFilter, choosing a node starts over: the search text and its clause are
    // dropped.
    if (!m_keepTreeFilter) {
        setSearchText(QString());
        m_searchFilter.clear();
    }
    const int g = newNode->idGroup;
    const int s = newNode->idSubGroup;
    if (s > 0)
        m_treeFilter = QStringLiteral("idsubgroup=") + QString::number(s);
    else if (g <= 0)
        m_treeFilter.clear();
    else
        m_treeFilter = QStringLiteral("idgroup=") + QString::number(g);
    // For g=5 and s=-2 the result is "idgroup=5 and not(idsubgroup>0)", the group's items that
    // have no subgroup. Any other s of 0 or below falls back to the group, or to no restriction.
    if (s == -2 && g > 0)
        m_treeFilter = QStringLiteral("idgroup=") + QString::number(g) +
                       QStringLiteral(" and not(idsubgroup>0)");
    // groupAndSearch is called whatever keepTreeFilter says. Without it the search part was just
    // cleared, so only the tree part remains.
    m_filter = groupAndSearch();
    applyNewItemsClause();
    m_filtered = true;
}

void BrowsingState::searchTextChanged(const QString &text)
{
    setSearchText(text);
}

void BrowsingState::setSearchText(const QString &text)
{
    const QString upper = text.toUpper();
    // The comparison is on the uppercased text, so a change of letter case alone does nothing and
    // leaves m_filtered as it was.
    if (upper == m_searchText)
        return; // the box reports no change
    m_searchText = upper;
    buildSearchFilter();
    m_filter = m_keepTreeFilter ? groupAndSearch() : m_searchFilter;
    applyNewItemsClause();
    m_filtered = true;
}

void BrowsingState::buildSearchFilter()
{
    m_searchFilter.clear();
    const QString trimmed = m_searchText.trimmed();
    if (trimmed.isEmpty())
        return;
    // The user's double quotes are dropped so that they can never end the literal early.
    QString pattern = trimmed;
    // Uppercased "ab*c" on fullname_ind gives " fullname_ind like "AB%C%"": the star becomes a
    // wildcard and the trailing % makes it a prefix match.
    pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
    pattern.remove(QLatin1Char('"'));
    // Trimmed again because removing the quotes can leave blanks at either end.
    pattern = pattern.trimmed();
    m_searchFilter = QStringLiteral(" ") + m_searchField + QStringLiteral(" like \"") + pattern +
                     QStringLiteral("%\"");
}

QString BrowsingState::groupAndSearch() const
{
    // Returns the tree part alone when there is no search. "and" is added only when both parts
    // have text.
    if (m_searchFilter.trimmed().isEmpty())
        return m_treeFilter;
    QString result = m_treeFilter;
    if (!m_treeFilter.trimmed().isEmpty())
        result += QStringLiteral(" and ");
    return result + m_searchFilter;
}

void BrowsingState::applyNewItemsClause()
{
    if (!m_onlyNew)
        return;
    // Appends the same text that onlyNewToggled later searches for to strip it.
    if (!m_filter.isEmpty())
        m_filter += kAndIsNew;
    else
        m_filter = kIsNew;
}

void BrowsingState::keepTreeFilterToggled(bool checked)
{
    m_keepTreeFilter = checked;
    m_filter = m_keepTreeFilter ? groupAndSearch() : m_searchFilter;
    applyNewItemsClause();
    m_filtered = true;
}

void BrowsingState::onlyNewToggled(bool checked)
{
    m_onlyNew = checked;
    // Unlike the other handlers, this edits m_filter in place instead of rebuilding it. On
    // removal, ReplaceAllText drops every " and IsNew > 0 " case-insensitively, or else the bare
    // clause.
    if (checked) {
        if (!m_filter.trimmed().isEmpty())
            m_filter += kAndIsNew;
        else
            m_filter = kIsNew;
    } else if (m_filter.contains(kAndIsNew)) {
        m_filter = TextUtils::ReplaceAllText(kAndIsNew, m_filter, QString());
    } else if (m_filter.contains(kIsNew)) {
        m_filter = TextUtils::ReplaceAllText(kIsNew, m_filter, QString());
    }
    m_filtered = true;
}

bool BrowsingState::titleClicked(const QString &fieldName)
{
    const SortColumn *column = nullptr;
    // Field names compare case-insensitively. An unknown field changes nothing and returns false.
    for (const SortColumn &c : kSortColumns)
        if (fieldName.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            column = &c;
    if (!column)
        return false;
    m_sortedColumnField = QLatin1String(column->field);
    const QString sortFields = QLatin1String(column->sortFields);
    if (sortFields != m_sortFields.trimmed())
        m_sortFields = sortFields;
    const QString searchField = QLatin1String(column->searchField);
    // Only a change of search field rebuilds the search clause. With keepTreeFilter on and no
    // search text, the filter text stays as it was.
    if (searchField != m_searchField.trimmed()) {
        m_searchField = searchField;
        buildSearchFilter();
        if (m_keepTreeFilter && !m_searchFilter.isEmpty()) {
            m_filter = groupAndSearch();
            applyNewItemsClause();
        } else if (!m_keepTreeFilter) {
            m_filter = m_searchFilter;
            applyNewItemsClause();
        }
        m_filtered = true;
    }
    return true;
}

bool BrowsingState::gridKeyPress(QChar ch, bool isPriceEditing)
{
    if (isPriceEditing)
        return false;
    const char16_t code = ch.unicode();
    // Enter, Escape, '&' and '(' are left to the grid.
    if (code == 13 || code == 27 || code == u'&' || code == u'(')
        return false;
    // Clearing first makes the second call see a change even when the last search was this same
    // single character, so the search restarts from this key.
    setSearchText(QString());
    setSearchText(QString(ch));
    return true;
}

void BrowsingState::activate()
{
    // A search in effect keeps its old field until the text next changes.
    m_sortedColumnField = QStringLiteral("CODE");
    m_sortFields = kCode;
    m_searchField = kCode;
}

void BrowsingState::resetAfterReload()
{
    m_sortedColumnField = QStringLiteral("CODE");
    m_sortFields = kCode;
    m_searchField = kCode;
    // Clearing the search rebuilds m_filter from the old tree part. The lines below then discard
    // that.
    setSearchText(QString());
    // The tree was rebuilt and its root selected, which stands for no group restriction.
    m_treeFilter.clear();
    m_filter.clear();
    // The new-items restriction is dropped as well, so the reloaded list is unfiltered in every
    // respect.
    m_onlyNew = false;
    m_filtered = true;
}
