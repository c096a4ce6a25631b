/*
 * Adapts OrderArchive to the archive window. reopen copies the saved order headers into an
 * in-memory row list and selects the first one; selectHeader points the line source at that
 * order's line ids; load and delete act on the selected order's id.
 */
#include "order/ArchiveAccess.h"

#include "data/CatalogTables.h"

using namespace Qt::StringLiterals;

QVariantList ArchiveAccess::Headers::rowValues(int row, const QStringList &wanted) const
{
    // A wanted field that is not one of these four, or a row out of range, yields an invalid
    // QVariant instead of failing; wanted {"SUMMA","X"} gives {summa, QVariant()}.
    static const QStringList fields = {u"ID"_s, u"DATET"_s, u"SUMMA"_s, u"ROWCOUNT"_s};
    QVariantList values;
    for (const QString &field : wanted) {
        const qsizetype c = fields.indexOf(field);
        values << (row >= 0 && row < rows.size() && c >= 0 ? rows[row].value(c) : QVariant());
    }
    return values;
}

ArchiveAccess::ArchiveAccess(OrderArchive &archive)
    : m_archive(archive), m_lineRows(archive.database(), CatalogTables::Doc)
{
}

void ArchiveAccess::reopen()
{
    m_headers = m_archive.headers();
    m_headerRows.rows.clear();
    for (const OrderArchive::Header &h : m_headers)
        m_headerRows.rows.append({h.id, OrderArchive::dateText(h.datet), h.summa, h.rowCount});
    // The lines are cleared and the selection reset before selecting, so an empty archive shows no
    // lines and load and delete return false.
    m_lineRows.setIds({});
    m_selected = -1;
    selectHeader(m_headers.isEmpty() ? -1 : 0);
}

void ArchiveAccess::selectHeader(int row)
{
    if (row < 0 || row >= m_headers.size())
        return; // no order: the lines stay as they were
    m_selected = row;
    m_lineRows.setIds(m_archive.lineIds(m_headers[row].id));
}

bool ArchiveAccess::loadSelected()
{
    if (m_selected < 0 || m_selected >= m_headers.size())
        return false;
    return m_archive.load(m_headers[m_selected].id);
}

bool ArchiveAccess::deleteSelected()
{
    if (m_selected < 0 || m_selected >= m_headers.size())
        return false;
    return m_archive.remove(m_headers[m_selected].id);
}
