/*
 * Keeps each catalog table in its own in-memory schema attached to the shared connection, and
 * moves that schema to and from working files with SQLite's backup API. load() copies a file into
 * a fresh schema, checks the fields, the pages and the index counts, and only then detaches the
 * old schema. save() writes the schema to a temporary file and puts it in place with
 * WorkingFile::replaceAll. A replacement table is staged in its own schema through beginStaging,
 * completeStaging, then installStaging or discardStaging. m_written notes files this store wrote,
 * so that loading one of them unchanged skips the copy.
 */
#include "data/TableStore.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/ErrorReason.h"
#include "data/Statement.h"

namespace {

// A connection of its own to one working file.
class FileConnection {
public:
    // A failed open can still leave a handle. Its message and the OS error number then go into the
    // reason before it is closed; with no handle at all, only the code's generic text is
    // available.
    FileConnection(const QString &path, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString reason =
                m_db ? ErrorReason::ofSystem(
                           sqlite3_system_errno(m_db),
                           ErrorReason::ofEngine(rc, QString::fromUtf8(sqlite3_errmsg(m_db))))
                     : ErrorReason::ofEngine(rc, QString::fromUtf8(sqlite3_errstr(rc)));
            sqlite3_close(m_db);
            m_db = nullptr;
            // The reason alone: the caller says what it was doing with the file.
            throw DatabaseError(reason);
        }
    }
    // sqlite3_close_v2 does nothing for a null handle.
    ~FileConnection() { sqlite3_close_v2(m_db); }
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// Copies a whole schema page by page; a large one in steps, telling `copied` the percentage done
// after each.
void copySchema(sqlite3 *from, const QString &fromSchema, sqlite3 *to, const QString &toSchema,
                const std::function<void(int percent)> &copied = {})
{
    const QByteArray fromName = fromSchema.toUtf8();
    const QByteArray toName = toSchema.toUtf8();
    sqlite3_backup *backup =
        sqlite3_backup_init(to, toName.constData(), from, fromName.constData());
    if (!backup)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(to)));
    // 16 384 pages (64 MiB at the usual page size) a step: a few steps for the largest price
    // lists, each well under a second.
    const int pagesAStep = copied ? 16384 : -1;
    int rc = SQLITE_OK;
    do {
        // Each SQLITE_OK means pages remain. Any other code, busy or locked included, ends the
        // loop and is thrown unless it is SQLITE_DONE.
        rc = sqlite3_backup_step(backup, pagesAStep);
        const int count = sqlite3_backup_pagecount(backup);
        if (copied && rc == SQLITE_OK && count > 0)
            copied(int(qint64(count - sqlite3_backup_remaining(backup)) * 100 / count));
    } while (rc == SQLITE_OK);
    sqlite3_backup_finish(backup);
    // The backup is finished before the check, so its handle is released even on failure. The
    // destination's error code is preferred over the step's, and the OS error number is added to
    // it.
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_errcode(to) != SQLITE_OK ? sqlite3_errcode(to) : rc;
        throw DatabaseError(ErrorReason::ofSystem(
            sqlite3_system_errno(to),
            ErrorReason::ofEngine(code, QString::fromUtf8(sqlite3_errstr(code)))));
    }
}

void flushToDisk(const QString &path)
{
#ifdef Q_OS_UNIX
    // On Unix, fsync puts the file's bytes on disk before the caller renames it into place; on
    // other systems nothing is done.
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        ::fsync(file.handle());
#else
    Q_UNUSED(path);
#endif
}

} // namespace

TableStore::TableStore(Database &db) : m_db(db) {}

QString TableStore::schemaOf(const QString &table)
{
    const QString schema = m_db.schemaOfTable(table);
    // The temp schema holds the views, not a table's own schema, so it is reported as none, like a
    // table that is not loaded.
    return schema == QStringLiteral("temp") ? QString() : schema;
}

bool TableStore::exists(const QString &table)
{
    return !m_db.schemaOfTable(table).isEmpty();
}

void TableStore::create(const QString &table)
{
    const TableDef &def = CatalogTables::definition(table);
    if (exists(def.name))
        return;
    // A view needs its source table first and is created in temp.
    if (def.isView()) {
        create(def.viewOf);
        m_db.exec(def.createViewSql());
        return;
    }
    // A table gets a new in-memory schema. If building it fails, that schema is detached again, so
    // no half-built schema stays attached.
    const QString schema = m_db.attachMemorySchema();
    try {
        m_db.exec(def.createTableSql(schema));
        ensureStructure(schema, def);
    } catch (...) {
        m_db.detachSchema(schema);
        throw;
    }
}

void TableStore::ensureStructure(const QString &schema, const TableDef &def,
                                 const std::function<void(int built, int count)> &indexBuilt)
{
    // Indexes are built one at a time, reporting k + 1 of the count after each; the triggers
    // follow.
    const QStringList indexes = def.createIndexSql(schema);
    for (int k = 0; k < indexes.size(); ++k) {
        m_db.exec(indexes[k]);
        if (indexBuilt)
            indexBuilt(k + 1, int(indexes.size()));
    }
    for (const QString &sql : def.createTriggerSql(schema))
        m_db.exec(sql);
}

void TableStore::empty(const QString &table)
{
    // Once emptied, the table no longer matches any file this store wrote.
    forgetWritten(table);
    const TableDef &def = CatalogTables::definition(table);
    if (def.isView())
        throw DatabaseError(QStringLiteral("The table %1 cannot be changed").arg(def.name));
    m_db.exec(QStringLiteral("DELETE FROM %1").arg(quoted(def.name)));
}

void TableStore::drop(const QString &table)
{
    forgetWritten(table);
    const TableDef &def = CatalogTables::definition(table);
    if (def.isView()) {
        m_db.exec(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(quoted(def.name)));
        return;
    }
    // Each schema holds one table, so dropping a table detaches its whole schema.
    const QString schema = schemaOf(def.name);
    if (!schema.isEmpty())
        m_db.detachSchema(schema);
}

int TableStore::rowCount(const QString &table)
{
    Statement count = m_db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table)));
    count.step();
    return count.columnInt(0);
}

void TableStore::writeSchemaFile(const QString &schema, const QString &filePath,
                                 const std::function<void(int percent)> &written)
{
    // Order: remove any old file, create it empty, open it, turn the journal off, copy the pages,
    // flush. Any failure other than a WorkingFileError removes the file again and is reported as
    // cannotWrite for that path.
    WorkingFile::removeQuietly(filePath);
    try {
        // Created empty (which the engine takes for an empty database) and for the owner's
        // eyes only before a row goes in: the files hold the customer's orders and details.
        WorkingFile::writeBytes(filePath, nullptr, 0);
        FileConnection file(filePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // The file is temporary until renamed, so it needs no journal of its own.
        sqlite3_exec(file.handle(), "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
        copySchema(m_db.handle(), schema, file.handle(), QStringLiteral("main"), written);
    } catch (const WorkingFileError &) {
        // Rethrown as it is, without the removal below.
        throw;
    } catch (const std::exception &e) {
        WorkingFile::removeQuietly(filePath);
        throw WorkingFileError::cannotWrite(filePath, QString::fromUtf8(e.what()));
    }
    flushToDisk(filePath);
}

void TableStore::save(const QString &table, const QString &filePath)
{
    const TableDef &def = CatalogTables::definition(table);
    const QString schema = schemaOf(def.name);
    if (def.isView() || schema.isEmpty())
        throw DatabaseError(QStringLiteral("The table %1 cannot be saved").arg(def.name));
    const QString temporary = WorkingFile::temporaryPathFor(filePath);
    // Writing to a temporary path first means a failed write leaves the previous file in place.
    writeSchemaFile(schema, temporary);
    WorkingFile::replaceAll({{temporary, filePath}});
}

void TableStore::load(const QString &table, const QString &filePath)
{
    const TableDef &def = CatalogTables::definition(table);
    if (def.isView())
        throw DatabaseError(QStringLiteral("The table %1 cannot be loaded").arg(def.name));
    // Reading back the file just written from this very table would copy and check a large
    // price list a second time for nothing.
    const auto written = m_written.constFind(def.name.toLower());
    const bool held = written != m_written.constEnd() && written->path == filePath &&
                      *written == stampOf(filePath) && !schemaOf(def.name).isEmpty();
    forgetWritten(def.name);
    if (held)
        return;
    // Builds, but does not throw, a WorkingFileError naming the file, the table and the reason;
    // the callers throw it.
    const auto refuse = [&](const QString &why) {
        return WorkingFileError(
            QStringLiteral("Рабочий файл %1 повреждён: таблица %2 не читается (%3).")
                .arg(filePath, def.name, why));
    };
    if (!QFileInfo(filePath).isFile())
        throw WorkingFileError(QStringLiteral("Рабочий файл %1 не найден.").arg(filePath));
    // Checked before anything is attached, so a refusal leaves nothing behind.
    requireIdle(def.name);

    const QString schema = m_db.attachMemorySchema();
    try {
        {
            // An open failure becomes a WorkingFileError that names the path. The inner block
            // closes the file's connection as soon as the copy is done.
            const FileConnection file = [&] {
                try {
                    return FileConnection(filePath, SQLITE_OPEN_READONLY);
                } catch (const DatabaseError &e) {
                    throw WorkingFileError(QStringLiteral("Не удалось открыть рабочий файл %1: %2.")
                                               .arg(filePath, e.text()));
                }
            }();
            // The page size of an in-memory schema can only be set while it is empty.
            sqlite3_stmt *pageSize = nullptr;
            int rc = sqlite3_prepare_v2(file.handle(), "PRAGMA page_size", -1, &pageSize, nullptr);
            // SQLite refuses a backup into an in-memory database whose page size differs, so the
            // file's page size is given to the empty schema first.
            if (rc == SQLITE_OK && sqlite3_step(pageSize) == SQLITE_ROW)
                m_db.exec(QStringLiteral("PRAGMA %1.page_size=%2")
                              .arg(schema)
                              .arg(sqlite3_column_int(pageSize, 0)));
            sqlite3_finalize(pageSize);
            try {
                copySchema(file.handle(), QStringLiteral("main"), m_db.handle(), schema);
            } catch (const DatabaseError &e) {
                throw refuse(e.text());
            }
        }
        // Lists the columns of the table in the new schema; an empty list means the file has no
        // such table.
        Statement fields =
            m_db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2)"));
        fields.bind(1, def.name).bind(2, schema);
        QStringList present;
        while (fields.step())
            present << fields.columnText(0);
        if (present.isEmpty())
            throw refuse(QStringLiteral("нет такой таблицы"));
        // Each defined field must be present, in any letter case; extra columns are allowed.
        for (const FieldDef &f : def.fields) {
            if (!present.contains(f.name, Qt::CaseInsensitive))
                throw refuse(QStringLiteral("нет поля %1").arg(f.name));
        }
        // A damaged file is found now and not while browsing: the engine's own check of every
        // page and cell (a record area overwritten shows as keys out of order or cells that do
        // not add up), then the index trees counted against the table's.
        Statement check =
            m_db.prepare(QStringLiteral("PRAGMA %1.quick_check(1)").arg(quoted(schema)));
        // quick_check(1) returns at most one line, "ok" when it finds no problem; a failing
        // verdict is cut to 200 characters.
        const QString verdict = check.step() ? check.columnText(0) : QString();
        check.reset();
        if (verdict != QStringLiteral("ok"))
            throw refuse(verdict.left(200));
        checkTrees(schema, def.name, refuse);
        ensureStructure(schema, def);
    } catch (const DatabaseError &e) {
        m_db.detachSchema(schema);
        // Errors already worded for the file pass on unchanged; any other DatabaseError is wrapped
        // by refuse. In both cases the new schema is detached first.
        if (dynamic_cast<const WorkingFileError *>(&e))
            throw;
        throw refuse(e.text());
    } catch (...) {
        m_db.detachSchema(schema);
        throw;
    }
    // Until the old schema is detached, schemaOf() still finds the old one, so it differs from the
    // new schema whenever an earlier copy was loaded.
    const QString old = schemaOf(def.name);
    if (!old.isEmpty() && old != schema) {
        // Both schemas hold the table until the old one goes; plain names find the old first.
        m_db.detachSchema(old);
    }
}

void TableStore::requireIdle(const QString &table)
{
    // Any statement in progress on the connection, not only one on this table, blocks the swap.
    if (m_db.hasActiveStatements())
        throw DatabaseError(
            QStringLiteral("Таблица %1 сейчас читается и не может быть заменена. Повторите "
                           "действие ещё раз.")
                .arg(table));
}

template <typename Refuse>
void TableStore::checkTrees(const QString &schema, const QString &table, const Refuse &refuse)
{
    // Every index of the table in that schema, matched in any letter case.
    Statement indexes = m_db.prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE "
                                                    "type='index' AND tbl_name=?1 COLLATE NOCASE")
                                         .arg(quoted(schema)));
    indexes.bind(1, table);
    // The empty first entry stands for the table's own tree and sets the row count the others must
    // match. With 500 rows in the table, an index that counts 499 is refused by name.
    QStringList trees{QString()};
    while (indexes.step())
        trees << indexes.columnText(0);
    qint64 rows = -1;
    for (const QString &index : trees) {
        Statement count = m_db.prepare(
            QStringLiteral("SELECT count(*) FROM %1.%2%3")
                .arg(quoted(schema), quoted(table),
                     index.isEmpty() ? QString() : QStringLiteral(" INDEXED BY ") + quoted(index)));
        count.step();
        const qint64 n = count.columnInt64(0);
        if (rows >= 0 && n != rows)
            throw refuse(QStringLiteral("индекс %1 не совпадает со строками").arg(index));
        rows = n;
    }
}

// The new schema gets the bare table only; completeStaging() adds the indexes and triggers after
// the rows are in. On failure the schema is detached again.
QString TableStore::beginStaging(const QString &table)
{
    const TableDef &def = CatalogTables::definition(table);
    const QString schema = m_db.attachMemorySchema();
    try {
        m_db.exec(def.createTableSql(schema));
    } catch (...) {
        m_db.detachSchema(schema);
        throw;
    }
    return schema;
}

void TableStore::completeStaging(const QString &schema, const QString &table,
                                 const std::function<void(int built, int count)> &indexBuilt)
{
    ensureStructure(schema, CatalogTables::definition(table), indexBuilt);
}

void TableStore::installStaging(const QString &schema, const QString &table)
{
    forgetWritten(table);
    const TableDef &def = CatalogTables::definition(table);
    // Column 1 of database_list is the schema name. The names are collected and the statement
    // reset before anything is detached, so this statement does not hold the connection busy
    // during a detach.
    Statement schemas = m_db.prepare(QStringLiteral("PRAGMA database_list"));
    QStringList others;
    while (schemas.step()) {
        const QString name = schemas.columnText(1);
        if (name != schema && name != QStringLiteral("temp"))
            others << name;
    }
    schemas.reset();
    for (const QString &other : others) {
        Statement find = m_db.prepare(
            QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type='table' AND name=?1 "
                           "COLLATE NOCASE")
                .arg(quoted(other)));
        find.bind(1, def.name);
        // Every schema other than the staged one and temp that holds a table of this name is
        // detached, which leaves the staged copy as the one found by plain name.
        if (find.step()) {
            find.reset();
            m_db.detachSchema(other);
        }
    }
}

void TableStore::heldAsWritten(const QString &table, const QString &filePath)
{
    const FileStamp stamp = stampOf(filePath);
    // Noted only when the inode is not negative; stampOf() reads the inode only on Linux, and only
    // when stat succeeds.
    if (stamp.inode >= 0)
        m_written.insert(table.toLower(), stamp);
}

TableStore::FileStamp TableStore::stampOf(const QString &filePath) const
{
    FileStamp stamp;
    stamp.path = filePath;
#if defined(Q_OS_LINUX)
    // Elsewhere nothing is noted, and every load reads its file.
    struct stat st {};
    if (::stat(QFile::encodeName(filePath).constData(), &st) == 0) {
        stamp.inode = qint64(st.st_ino);
        stamp.size = qint64(st.st_size);
        // The change time in nanoseconds: 2 s and 5 ns give 2 000 000 005. rowsChanged is the
        // connection's total change count, so any later write through it alters the stamp.
        stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        stamp.rowsChanged = qint64(sqlite3_total_changes64(m_db.handle()));
    }
#endif
    return stamp;
}

void TableStore::discardStaging(const QString &schema)
{
    // The whole staging schema goes, together with the rows written into it.
    m_db.detachSchema(schema);
}
