#pragma once

#include <functional>

#include <QHash>
#include <QString>

#include "data/WorkingFile.h"

class Database;
struct TableDef;

// The tables of the database by name: whether they exist, creating, emptying, saving to and
// loading from their working files.
//
// Each table lives in an in-memory schema of its own, attached to the one connection, so SQL
// reaches it by its plain name ("select * from price") and a working file is a page copy of
// that schema: saving and loading 100 000 products takes milliseconds and keeps the indexes.
// A working file is an SQLite database holding the table, its indexes and its triggers.
class TableStore {
public:
    explicit TableStore(Database &db);

    Database &database() { return m_db; }

    // Names in any letter case.
    bool exists(const QString &table);
    // Creates the table with its indexes unless it exists. fPrice is a view of Price.
    void create(const QString &table);
    // All rows removed, the table kept.
    void empty(const QString &table);
    void drop(const QString &table);
    int rowCount(const QString &table);

    // Writes the table to the file: a temporary file in the same folder renamed over the old
    // one, so a crash or a full disk never leaves a half-written file.
    void save(const QString &table, const QString &filePath);
    // Replaces the table in memory by the one the file holds. The file must be an SQLite
    // database holding the table with every field; otherwise a WorkingFileError, and the
    // table in memory stays as it was. Right after an import wrote the file from the table in
    // memory (see heldAsWritten), the table is kept and the file is not read again.
    void load(const QString &table, const QString &filePath);

    // For building a table apart and swapping it in at once (the import):
    // a new schema holding the bare table (row key only, no secondary indexes or triggers).
    QString beginStaging(const QString &table);
    // Adds the indexes and triggers, after the rows, which is faster than keeping them.
    // indexBuilt, when given, is told after each index how many of how many are built.
    void completeStaging(const QString &schema, const QString &table,
                         const std::function<void(int built, int count)> &indexBuilt = {});
    // Writes the schema to a file as it stands (no rename). written, when given, is told the
    // percentage written now and then while a large schema is written.
    void writeSchemaFile(const QString &schema, const QString &filePath,
                         const std::function<void(int percent)> &written = {});
    // The staged table becomes the table; the old one is dropped.
    void installStaging(const QString &schema, const QString &table);
    // Notes that the table in memory is, row for row, what the file now holds (the import wrote
    // the file from it): the next load of that table from that file keeps the table, unless the
    // file was replaced or changed, or a row of the database was written, in between.
    void heldAsWritten(const QString &table, const QString &filePath);
    void discardStaging(const QString &schema);

    // Raises a DatabaseError while a statement is stepping: a table cannot be swapped under it.
    void requireIdle(const QString &table);

    // Schema of a table created by this store, or empty.
    QString schemaOf(const QString &table);

private:
    void ensureStructure(const QString &schema, const TableDef &def,
                         const std::function<void(int built, int count)> &indexBuilt = {});
    template <typename Refuse>
    void checkTrees(const QString &schema, const QString &table, const Refuse &refuse);

    // A file as it was when a table was written to it (its path, inode, size and change time),
    // and the connection's count of changed rows then: any row written since, in any table and
    // through any store, makes the table possibly not the file any more.
    struct FileStamp {
        QString path;
        qint64 inode = -1, size = -1, changedNs = -1;
        qint64 rowsChanged = -1;
        bool operator==(const FileStamp &) const = default;
    };
    FileStamp stampOf(const QString &filePath) const;
    // The table changed, or went: whatever file it was known to match, it may not match now.
    void forgetWritten(const QString &table) { m_written.remove(table.toLower()); }

    Database &m_db;
    QHash<QString, FileStamp> m_written; // by table name in lower case
};
