#pragma once

#include <QByteArrayView>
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

// Each call of makeSource gives a new reader of the same rows in the same order; the columns
// name the table's fields the readers give, in their order. Returns a connection of its own
// whose main schema holds the table whole (the caller copies it where it is wanted, and may
// write imageOf() as its file). Raises a DatabaseError when the engine refuses a step.
// pagesFinal, when given, is told on the first connection's thread each time more pages of its
// database are final: all but the first page, which changes to the end; the pages spliced in
// from the second connection follow them. The finished database keeps the bytes of the pages
// reported.
std::unique_ptr<Database>
build(const TableDef &def, const QStringList &columns,
      const std::function<std::unique_ptr<RowFeed::Source>()> &makeSource,
      const std::function<void(BtreeSplice::ImageView image, unsigned pageSize)> &pagesFinal = {});

// The bytes of the built database's file.
QByteArrayView imageOf(const Database &built);

// Opens the image in a connection of its own and lists the given indexes and triggers in its
// schema table, in that order, in place of those it had.
std::unique_ptr<Database> open(BtreeSplice::Image image, const QString &table,
                               const QList<SchemaEntry> &schema);

} // namespace ParallelTableBuild
