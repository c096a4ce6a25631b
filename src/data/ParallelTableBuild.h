#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "data/BtreeSplice.h"
#include "data/RowFeed.h"

class Database;
struct TableDef;

// Builds a table with many indexes on two cores. The engine builds an index on one thread
// only, and a large price list spends most of its import there; so two connections, one per
// thread, each take the rows and build the indexes they draw from a shared list, and the
// index trees of the second are then moved into the first's image (BtreeSplice). The result
// is the table as one connection would have built it: rows, every index, the triggers, the
// schema table listing them in the table's order.
namespace ParallelTableBuild {

// One entry of the schema table, other than the table's own.
struct SchemaEntry {
    QString type;
    QString name;
    unsigned root = 0;
    QString sql;
};

struct Built {
    BtreeSplice::Image image;
    QList<SchemaEntry> schema; // indexes in the table's order, then triggers
};

// Each call of makeSource gives a new reader of the same rows in the same order; the columns
// name the table's fields the readers give, in their order.
Built build(const TableDef &def, const QStringList &columns,
            const std::function<std::unique_ptr<RowFeed::Source>()> &makeSource);

// Gives an attached schema of the connection the built table: the image becomes the schema's
// content, then its schema table is rewritten to list every index and trigger. Raises a
// DatabaseError when the engine refuses either step; the schema's content is then undefined
// and the caller detaches it.
void install(Database &db, const QString &schema, const TableDef &def, Built built);

} // namespace ParallelTableBuild
