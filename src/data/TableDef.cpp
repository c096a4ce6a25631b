/*
 * Turns a TableDef into SQLite DDL: the table itself, its secondary and unique indexes, triggers
 * that cut text to the declared sizes, and a temp view for view definitions. Every identifier is
 * put in double quotes. Field lookup by name ignores letter case, and fieldSize() reports a limit
 * only for text fields.
 */
#include "data/TableDef.h"

QString quoted(const QString &identifier)
{
    // For example, Price becomes "Price".
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

namespace {

// The first index marked primary, or nullptr if there is none.
const IndexDef *primaryIndex(const TableDef &table)
{
    for (const IndexDef &index : table.indexes) {
        if (index.primary)
            return &index;
    }
    return nullptr;
}

QString sqlType(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::AutoIncrement:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Float:
        return QStringLiteral("REAL");
    case FieldType::Text:
        // SQLite treats a declared VARCHAR size as type affinity only and stores longer text as it
        // is. That is why createTriggerSql() adds the triggers that cut text.
        return QStringLiteral("VARCHAR(%1)").arg(field.size);
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::DateTime:
        return QStringLiteral("DATETIME");
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace

QString cutToSize(const QString &text, int size)
{
    // A size of 0 or less means no limit. Counted in UTF-16 units: "ABCDEF" with size 4 gives
    // "ABCD".
    return size > 0 && text.size() > size ? text.left(size) : text;
}

const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const FieldDef &f : fields) {
        if (QString::compare(f.name, fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

int TableDef::fieldSize(const QString &fieldName) const
{
    const FieldDef *f = field(fieldName);
    return f && f->type == FieldType::Text ? f->size : 0;
}

QStringList TableDef::fieldNames() const
{
    QStringList names;
    for (const FieldDef &f : fields)
        names << f.name;
    return names;
}

QString TableDef::createTableSql(const QString &schema) const
{
    // A primary index on one integer field makes that field the row key: the lookup by ID
    // is then the engine's fastest, and a repeated ID is refused at the insert.
    const IndexDef *primary = primaryIndex(*this);
    QStringList columns;
    for (const FieldDef &f : fields) {
        QString column = quoted(f.name) + QLatin1Char(' ') + sqlType(f);
        // Only a one-field primary index on an Integer field is turned into INTEGER PRIMARY KEY,
        // the engine's rowid alias. When primaryIsRowKey is false, createIndexSql() builds the
        // primary index as a unique index instead.
        if (primary && primaryIsRowKey && f.type == FieldType::Integer &&
            primary->fields.size() == 1 &&
            QString::compare(primary->fields.first(), f.name, Qt::CaseInsensitive) == 0)
            column = quoted(f.name) + QStringLiteral(" INTEGER PRIMARY KEY");
        columns << column;
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (%3)")
        .arg(quoted(schema), quoted(name), columns.join(QStringLiteral(", ")));
}

QStringList TableDef::createIndexSql(const QString &schema) const
{
    QStringList statements;
    for (const IndexDef &index : indexes) {
        if (index.primary && primaryIsRowKey)
            continue; // the row key
        QStringList columns;
        for (const QString &f : index.fields)
            columns << quoted(f);
        // A primary index gets UNIQUE. The index name carries the schema while the table name is
        // plain, as CREATE INDEX requires: the index goes into the schema that holds the table.
        statements << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2.%3 ON %4 (%5)")
                          .arg(index.primary ? QStringLiteral("UNIQUE ") : QString(),
                               quoted(schema), quoted(index.name), quoted(name),
                               columns.join(QStringLiteral(", ")));
    }
    return statements;
}

QStringList TableDef::createTriggerSql(const QString &schema) const
{
    // The result is one AFTER INSERT trigger and one AFTER UPDATE OF the text columns. Each fires
    // only when some text is longer than its size, then cuts every text column with substr on that
    // rowid. For example, 12 characters in a CODE of size 10 leave the first 10. After the cut
    // every text fits, so the WHEN clause of the update trigger is false for the trigger's own
    // update.
    QStringList tooLong;
    QStringList cuts;
    QStringList textColumns;
    for (const FieldDef &f : fields) {
        if (f.type != FieldType::Text)
            continue;
        tooLong << QStringLiteral("length(NEW.%1)>%2").arg(quoted(f.name)).arg(f.size);
        cuts << QStringLiteral("%1=substr(%1,1,%2)").arg(quoted(f.name)).arg(f.size);
        textColumns << quoted(f.name);
    }
    // A table without text fields gets no triggers.
    if (tooLong.isEmpty())
        return {};
    const QString when = tooLong.join(QStringLiteral(" OR "));
    const QString body = QStringLiteral("BEGIN UPDATE %1 SET %2 WHERE rowid=NEW.rowid; END")
                             .arg(quoted(name), cuts.join(QStringLiteral(", ")));
    return {
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1.%2 AFTER INSERT ON %3 WHEN %4 %5")
            .arg(quoted(schema), quoted(name + QStringLiteral("_cut_insert")), quoted(name), when,
                 body),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1.%2 AFTER UPDATE OF %3 ON %4 WHEN %5 %6")
            .arg(quoted(schema), quoted(name + QStringLiteral("_cut_update")),
                 textColumns.join(QStringLiteral(", ")), quoted(name), when, body),
    };
}

QString TableDef::createViewSql() const
{
    QStringList columns;
    for (const FieldDef &f : fields)
        columns << quoted(f.name);
    // Created in the temp schema and naming its source table without a schema, so the lookup finds
    // whichever attached schema holds that table.
    return QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS %1 AS SELECT %2 FROM %3")
        .arg(quoted(name), columns.join(QStringLiteral(", ")), quoted(viewOf));
}
