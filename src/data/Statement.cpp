/*
 * Wraps one prepared SQLite statement. The constructor compiles the text and throws DatabaseError
 * on failure. The bind methods return the statement so calls can chain, step() walks the result
 * rows, and the column readers convert the current row to Qt types. The object owns the compiled
 * statement: ownership moves with it and ends in the destructor's finalize, while the connection
 * handle is only borrowed. Dates are written as C-locale text in one fixed format and read back
 * from that text, from ISO text or from epoch seconds.
 */
#include "data/Statement.h"

#include <sqlite3.h>

#include <QLocale>

#include "data/DatabaseError.h"

namespace {

// A fixed-width, largest-unit-first form, so date texts compare in time order inside SQL.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString engineMessage(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    // The byte length is passed with the text. Only the first statement in the text is compiled;
    // any rest is ignored because no tail pointer is asked for.
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // The engine's message is taken before finalize touches the statement again.
        const QString message = engineMessage(m_db);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DatabaseError(QStringLiteral("SQL error: %1\n%2").arg(message, sql), rc);
    }
    // Text holding only spaces or comments compiles with SQLITE_OK but gives no statement; it is
    // refused here so that every later call has one.
    if (!m_stmt)
        throw DatabaseError(QStringLiteral("SQL error: the text holds no statement\n%1").arg(sql));
}

// The source is left with a null statement, and finalizing null does nothing, so its destructor
// has no effect.
Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The statement held so far is finalized before the other's is taken over.
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::check(int rc, const char *what) const
{
    // Every bind result passes through here. Any code but SQLITE_OK becomes a DatabaseError
    // carrying the step name, the engine's message and the SQL text.
    if (rc != SQLITE_OK)
        throw DatabaseError(QStringLiteral("SQL error (%1): %2\n%3")
                                .arg(QLatin1String(what), engineMessage(m_db), sql()),
                            rc);
}

Statement &Statement::bind(int index, const QString &value)
{
    const QByteArray text = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because `text` is a local array that is freed
    // when the call returns.
    check(sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT),
          "bind");
    return *this;
}

Statement &Statement::bindText(int index, QStringView value)
{
    // The length is in bytes, two per UTF-16 unit. A null view is bound as empty text, because a
    // null pointer would bind SQL NULL.
    check(sqlite3_bind_text16(m_stmt, index, value.isNull() ? u"" : value.utf16(),
                              int(value.size() * 2), SQLITE_TRANSIENT),
          "bind");
    return *this;
}

Statement &Statement::bindUtf8Static(int index, const char *data, qsizetype size)
{
    // SQLITE_STATIC means no copy is made: data must stay valid until the parameter is bound
    // again, its bindings are cleared or the statement is finalized. A size of 0 binds "" so that
    // empty text is never NULL.
    check(sqlite3_bind_text(m_stmt, index, size ? data : "", int(size), SQLITE_STATIC), "bind");
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value), "bind");
    return *this;
}

Statement &Statement::bind(int index, int value)
{
    check(sqlite3_bind_int(m_stmt, index, value), "bind");
    return *this;
}

Statement &Statement::bind(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value), "bind");
    return *this;
}

Statement &Statement::bind(int index, bool value)
{
    check(sqlite3_bind_int(m_stmt, index, value ? 1 : 0), "bind");
    return *this;
}

Statement &Statement::bind(int index, const QDateTime &value)
{
    if (!value.isValid())
        return bindNull(index);
    return bind(index, QLocale::c().toString(value, kDateTimeFormat));
}

Statement &Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index), "bind");
    return *this;
}

Statement &Statement::bindValue(int index, const QVariant &value)
{
    // Invalid and null variants bind NULL. UInt and Long go through the 64-bit bind, so values
    // above INT_MAX keep their value. Any type not listed throws.
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return bind(index, value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return bind(index, value.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return bind(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(index, value.toDouble());
    case QMetaType::QDateTime:
        return bind(index, value.toDateTime());
    case QMetaType::QString:
        return bind(index, value.toString());
    default:
        throw DatabaseError(QStringLiteral("SQL error: a value of type %1 cannot be bound\n%2")
                                .arg(QLatin1String(value.typeName()), sql()));
    }
}

int Statement::parameterIndex(const QString &name) const
{
    // SQLite gives 0 for a name it does not know; the name must include its prefix, as in ":id".
    const int index = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
    if (index == 0)
        throw DatabaseError(
            QStringLiteral("SQL error: no parameter named %1\n%2").arg(name, sql()));
    return index;
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

bool Statement::step()
{
    // Returns true on a row and false at the end. Any other code resets the statement before
    // throwing, so it can be stepped again after the error.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = engineMessage(m_db);
    sqlite3_reset(m_stmt);
    throw DatabaseError(QStringLiteral("SQL error: %1\n%2").arg(message, sql()), rc);
}

void Statement::exec()
{
    // Runs to the end and ignores any rows, then resets so the same bindings can be run again.
    while (step()) {
    }
    sqlite3_reset(m_stmt);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

void Statement::clearBindings()
{
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int Statement::columnIndex(const QString &name) const
{
    const int count = columnCount();
    // Search ignores letter case and returns the first match, or -1 when none matches;
    // requireColumn() throws instead.
    for (int i = 0; i < count; ++i) {
        if (QString::compare(columnName(i), name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Statement::requireColumn(const QString &name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("SQL error: no field named %1\n%2").arg(name, sql()));
    return index;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QString Statement::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // The byte count is read after the text call, so it measures the UTF-8 form just returned. A
    // NULL column gives an empty string.
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

double Statement::columnDouble(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

int Statement::columnInt(int column) const
{
    return sqlite3_column_int(m_stmt, column);
}

qint64 Statement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool Statement::columnBool(int column) const
{
    // Read as 64-bit, so a large nonzero value is still true.
    return sqlite3_column_int64(m_stmt, column) != 0;
}

QDateTime Statement::columnDateTime(int column) const
{
    // NULL gives an invalid date. Numbers are taken as UTC seconds since the epoch, with a float
    // cut to whole seconds. Text is tried in the fixed format first and then as ISO 8601.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return QDateTime::fromSecsSinceEpoch(columnInt64(column), Qt::UTC);
    default: {
        const QString text = columnText(column);
        QDateTime value = QLocale::c().toDateTime(text, kDateTimeFormat);
        if (!value.isValid())
            value = QDateTime::fromString(text, Qt::ISODate);
        return value;
    }
    }
}

QVariant Statement::columnValue(int column) const
{
    // Integers are always returned as qint64, so a value bound with bind(int) comes back as a
    // LongLong.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(columnInt64(column));
    case SQLITE_FLOAT:
        return QVariant(columnDouble(column));
    case SQLITE_TEXT:
        return QVariant(columnText(column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    default:
        return {};
    }
}

QString Statement::sql() const
{
    // The text as it was prepared; empty for a statement that has been moved from.
    return m_stmt ? QString::fromUtf8(sqlite3_sql(m_stmt)) : QString();
}
