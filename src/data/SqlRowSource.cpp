/*
 * Serves a grid the rows of one table in the order set by setIds(), reading a row by its id only
 * when asked for its values. rowValues() keeps one prepared statement per field list, keyed by the
 * comma-joined names, so repeated paints of the same columns reuse it.
 */
#include "data/SqlRowSource.h"

#include "data/Database.h"
#include "data/Statement.h"

using namespace Qt::StringLiterals;

SqlRowSource::SqlRowSource(Database &db, QString table) : m_db(db), m_table(std::move(table)) {}

SqlRowSource::~SqlRowSource() = default;

void SqlRowSource::setIds(std::vector<int> ids)
{
    m_ids = std::move(ids);
}

int SqlRowSource::idAt(int row) const
{
    // With ids {7, 3}, row 1 gives 3 and row 2 gives -1.
    return row >= 0 && size_t(row) < m_ids.size() ? m_ids[size_t(row)] : -1;
}

int SqlRowSource::rowOf(int id) const
{
    // Linear scan; if an id appears twice, its first row is returned.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id)
            return int(i);
    return -1;
}

QVariantList SqlRowSource::rowValues(int row, const QStringList &fields) const
{
    QVariantList values;
    const int id = idAt(row);
    // A row outside the list still yields one null per field, so the caller always gets
    // fields.size() values.
    if (id < 0) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            values << QVariant();
        return values;
    }
    const QString key = fields.join(u',');
    auto found = m_statements.find(key);
    if (found == m_statements.end()) {
        const QString sql = u"select "_s + key + u" from "_s + m_table + u" where id=?"_s;
        found = m_statements.insert(key, std::make_shared<Statement>(m_db.prepare(sql)));
    }
    Statement &q = **found;
    // Reset before binding and again after reading, so a cached statement is never left in
    // mid-result between paints.
    q.reset();
    q.bind(1, id);
    if (q.step()) {
        for (int c = 0; c < fields.size(); ++c)
            values << (q.isNull(c) ? QVariant() : q.columnValue(c));
    } else {
        for (qsizetype i = 0; i < fields.size(); ++i)
            values << QVariant();
    }
    q.reset();
    return values;
}
