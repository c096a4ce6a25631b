#include "data/ParallelTableBuild.h"

#include <sqlite3.h>

#include <atomic>
#include <exception>
#include <thread>

#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/TableDef.h"

namespace ParallelTableBuild {

namespace {

// What one connection built; its database stays open until its pages are copied.
struct Half {
    std::unique_ptr<Database> db;
    BtreeSplice::ImageView image;
    QList<SchemaEntry> entries;
    qint64 rows = -1;
    qint64 lastRowId = -1;
    std::exception_ptr failure;
};

using PagesFinal = std::function<void(BtreeSplice::ImageView image, unsigned pageSize)>;

BtreeSplice::ImageView lentImage(const Database &db)
{
    sqlite3_int64 size = 0;
    const unsigned char *bytes =
        sqlite3_serialize(db.handle(), "main", &size, SQLITE_SERIALIZE_NOCOPY);
    return {bytes, bytes ? size_t(size) : 0};
}

void buildHalf(const TableDef &def, const QStringList &columns, RowFeed::Source &source,
               const QStringList &indexSql, std::atomic<qsizetype> &nextIndex, bool withTriggers,
               const PagesFinal &pagesFinal, Half &half)
{
    try {
        half.db = std::make_unique<Database>();
        Database &db = *half.db;
        // An in-memory database kept in one block, whose bytes the engine lends as they are.
        const int rc =
            sqlite3_deserialize(db.handle(), "main", nullptr, 0, 0,
                                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
        if (rc != SQLITE_OK)
            throw DatabaseError(QStringLiteral("The table %1 cannot be built in one block: %2")
                                    .arg(def.name, QString::fromUtf8(sqlite3_errstr(rc))));
        db.exec(QStringLiteral("PRAGMA main.page_size=%1").arg(Database::kTablePageSize));
        db.exec(def.createTableSql(QStringLiteral("main")));
        {
            const RowFeed feed(db, QStringLiteral("ferrow_build_rows"), columns, source);
            QStringList names;
            for (const QString &column : columns) {
                if (def.field(column))
                    names << quoted(column);
            }
            db.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM ferrow_build_rows")
                        .arg(quoted(def.name), names.join(QStringLiteral(", "))));
        }
        // The rows' pages stay as they are from now on, and so do an index's once it is built:
        // the statements after them only add pages (and change the first one).
        const auto reportPages = [&] {
            if (pagesFinal)
                pagesFinal(lentImage(db), unsigned(Database::kTablePageSize));
        };
        reportPages();
        // Both connections draw from one list, so neither waits long for the other at the end.
        for (qsizetype k; (k = nextIndex.fetch_add(1)) < indexSql.size();) {
            db.exec(indexSql[k]);
            reportPages();
        }
        if (withTriggers) {
            for (const QString &sql : def.createTriggerSql(QStringLiteral("main")))
                db.exec(sql);
        }

        Statement rows = db.prepare(
            QStringLiteral("SELECT count(*), max(rowid) FROM main.%1").arg(quoted(def.name)));
        rows.step();
        half.rows = rows.columnInt64(0);
        half.lastRowId = rows.columnInt64(1);
        rows.reset();
        Statement schema = db.prepare(
            QStringLiteral("SELECT type, name, rootpage, sql FROM main.sqlite_master WHERE type IN "
                           "('index', 'trigger') ORDER BY rowid"));
        while (schema.step())
            half.entries << SchemaEntry{schema.columnText(0), schema.columnText(1),
                                        unsigned(schema.columnInt64(2)), schema.columnText(3)};
        schema.reset();

        half.image = lentImage(db);
    } catch (...) {
        half.failure = std::current_exception();
    }
}

const SchemaEntry *findEntry(const QList<SchemaEntry> &entries, const QString &name)
{
    for (const SchemaEntry &e : entries) {
        if (QString::compare(e.name, name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

// The table with only the fields its indexes hold (and its row key): an index's entries are
// the same as over the whole table, and the rows go in and are read much faster.
TableDef indexedFieldsOnly(const TableDef &def)
{
    TableDef narrow = def;
    narrow.fields.clear();
    for (const FieldDef &f : def.fields) {
        bool indexed = false;
        for (const IndexDef &index : def.indexes)
            indexed = indexed || index.fields.contains(f.name, Qt::CaseInsensitive);
        if (indexed)
            narrow.fields << f;
    }
    return narrow;
}

} // namespace

std::unique_ptr<Database> build(const TableDef &def, const QStringList &columns,
                                const std::function<std::unique_ptr<RowFeed::Source>()> &makeSource,
                                const PagesFinal &pagesFinal)
{
    const QStringList indexSql = def.createIndexSql(QStringLiteral("main"));
    std::atomic<qsizetype> nextIndex{0};
    const std::unique_ptr<RowFeed::Source> firstRows = makeSource();
    const std::unique_ptr<RowFeed::Source> secondRows = makeSource();
    Half first, second;
    const TableDef narrow = indexedFieldsOnly(def);
    std::thread helper(
        [&] { buildHalf(narrow, columns, *secondRows, indexSql, nextIndex, false, {}, second); });
    buildHalf(def, columns, *firstRows, indexSql, nextIndex, true, pagesFinal, first);
    helper.join();
    if (first.failure)
        std::rethrow_exception(first.failure);
    if (second.failure)
        std::rethrow_exception(second.failure);
    // The index entries of the second connection point at its rows by row id.
    if (first.rows != second.rows || first.lastRowId != second.lastRowId)
        throw DatabaseError(
            QStringLiteral("The two builds of the table %1 hold different rows").arg(def.name));

    QList<BtreeSplice::Tree> moved;
    for (const SchemaEntry &e : second.entries) {
        if (e.type == QStringLiteral("index"))
            moved << BtreeSplice::Tree{e.name, e.root, 0};
    }
    BtreeSplice::Image image = BtreeSplice::appendIndexTrees(first.image, second.image, moved);
    for (Half *half : {&first, &second}) {
        half->image = {};
        half->db.reset();
    }

    // Listed in the table's order, as a build on one connection lists them.
    QList<SchemaEntry> schema;
    for (const IndexDef &index : def.indexes) {
        if (index.primary && def.primaryIsRowKey)
            continue;
        SchemaEntry entry;
        if (const SchemaEntry *own = findEntry(first.entries, index.name)) {
            entry = *own;
        } else if (const SchemaEntry *other = findEntry(second.entries, index.name)) {
            entry = *other;
            for (const BtreeSplice::Tree &tree : moved) {
                if (tree.name == other->name)
                    entry.root = tree.root;
            }
        } else {
            throw DatabaseError(QStringLiteral("The index %1 was not built").arg(index.name));
        }
        schema << entry;
    }
    for (const SchemaEntry &e : first.entries) {
        if (e.type == QStringLiteral("trigger"))
            schema << e;
    }
    return open(std::move(image), def.name, schema);
}

QByteArrayView imageOf(const Database &built)
{
    const BtreeSplice::ImageView image = lentImage(built);
    return QByteArrayView(reinterpret_cast<const char *>(image.bytes), qsizetype(image.size));
}

std::unique_ptr<Database> open(BtreeSplice::Image image, const QString &table,
                               const QList<SchemaEntry> &schema)
{
    auto db = std::make_unique<Database>();
    const sqlite3_int64 size = sqlite3_int64(image.size);
    // The engine frees the bytes, whether it takes them or not.
    const int rc =
        sqlite3_deserialize(db->handle(), "main", image.bytes.release(), size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK)
        throw DatabaseError(QStringLiteral("The table %1 cannot be opened: %2")
                                .arg(table, QString::fromUtf8(sqlite3_errstr(rc))));

    // The engine's own way to change its schema table: entries rewritten while the schema
    // is writable, then a new schema version, so that it is read again.
    db->exec(QStringLiteral("PRAGMA writable_schema=ON"));
    try {
        db->exec(
            QStringLiteral("DELETE FROM main.sqlite_master WHERE type IN ('index', 'trigger')"));
        Statement insert = db->prepare(
            QStringLiteral("INSERT INTO main.sqlite_master (type, name, tbl_name, rootpage, sql) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)"));
        for (const SchemaEntry &e : schema) {
            insert.bind(1, e.type).bind(2, e.name).bind(3, table);
            insert.bind(4, qint64(e.root)).bind(5, e.sql);
            insert.exec();
            insert.reset();
        }
        Statement version = db->prepare(QStringLiteral("PRAGMA main.schema_version"));
        version.step();
        const qint64 next = version.columnInt64(0) + 1;
        version.reset();
        db->exec(QStringLiteral("PRAGMA main.schema_version=%1").arg(next));
    } catch (...) {
        db->exec(QStringLiteral("PRAGMA writable_schema=OFF"));
        throw;
    }
    db->exec(QStringLiteral("PRAGMA writable_schema=OFF"));

    Statement indexes =
        db->prepare(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type='index'"));
    indexes.step();
    qsizetype expected = 0;
    for (const SchemaEntry &e : schema)
        expected += e.type == QStringLiteral("index") ? 1 : 0;
    if (indexes.columnInt64(0) != expected)
        throw DatabaseError(QStringLiteral("The table %1 lost its indexes").arg(table));
    indexes.reset();
    return db;
}

} // namespace ParallelTableBuild
