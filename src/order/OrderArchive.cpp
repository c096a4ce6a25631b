/*
 * Saves the current order from zakaz into the archive tables main (one header row) and doc (its
 * lines), and lists, loads and deletes archived orders while keeping both tables' working files in
 * step with the database. Each archive change commits in the database first and then writes both
 * files through replaceWorkingFiles. If that throws, a compensating transaction puts back what was
 * there before and the error is rethrown. For a save, that means the autoincrement counters read
 * by sequence. For a delete, that means the rows captured by keepRows, which restoreRows inserts
 * again. Loading takes only product IDs and quantities and hands them to OrderBook::replaceLines.
 */
#include "order/OrderArchive.h"

#include "common/CatalogSettings.h"
#include "common/Clock.h"
#include "common/UserPrompts.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/Statement.h"
#include "data/TableStore.h"
#include "data/Transaction.h"
#include "order/OrderBook.h"
#include "order/OrderError.h"

#include <QLocale>

namespace {

// What a saved line copies of the order's line.
const QString &docColumns()
{
    // idprice comes first, then the product details and the line figures. The same list therefore
    // serves as the insert target into doc and as the select source from zakaz in
    // saveCurrentOrder. It is built once, on first use.
    static const QString list = QStringLiteral("idprice,") + ProductDetails::columns() +
                                QLatin1Char(',') + OrderLine::figureColumns();
    return list;
}

} // namespace

// Keeps references to its collaborators, so each of them must outlive the archive.
OrderArchive::OrderArchive(OrderBook &book, TableStore &store, UserPrompts &prompts,
                           const Clock &clock, QString mainFilePath, QString docFilePath)
    : m_book(book), m_store(store), m_prompts(prompts), m_clock(clock),
      m_mainFilePath(std::move(mainFilePath)), m_docFilePath(std::move(docFilePath))
{
}

// Folder and file name are joined by plain concatenation, with no separator inserted between them.
OrderArchive::OrderArchive(OrderBook &book, TableStore &store, UserPrompts &prompts,
                           const Clock &clock, const CatalogSettings &settings)
    : OrderArchive(book, store, prompts, clock, settings.WorkFolder + settings.MainFileName,
                   settings.WorkFolder + settings.DocFileName)
{
}

// Only a WorkingFileError is translated, into an OrderError reading whatFailed, a space, then the
// file error's text. Any other exception passes through unchanged.
void OrderArchive::writeWorkingFiles(const QString &whatFailed)
{
    try {
        replaceWorkingFiles();
    } catch (const WorkingFileError &e) {
        throw OrderError(whatFailed + QLatin1Char(' ') + e.text());
    }
}

void OrderArchive::replaceWorkingFiles()
{
    // Both files are written aside first and only then renamed into place together, so a
    // failure on either leaves both old files as they were.
    const QString mainTemporary = WorkingFile::temporaryPathFor(m_mainFilePath);
    const QString docTemporary = WorkingFile::temporaryPathFor(m_docFilePath);
    try {
        // Main is written before Doc.
        m_store.writeSchemaFile(m_store.schemaOf(CatalogTables::Main), mainTemporary);
        m_store.writeSchemaFile(m_store.schemaOf(CatalogTables::Doc), docTemporary);
    } catch (...) {
        // Whichever write failed, both temporaries are removed so no half-written file stays
        // beside the working ones. The original exception is then rethrown.
        WorkingFile::removeQuietly(mainTemporary);
        WorkingFile::removeQuietly(docTemporary);
        throw;
    }
    WorkingFile::replaceAll({{mainTemporary, m_mainFilePath}, {docTemporary, m_docFilePath}});
}

// The rows a change is about to remove, kept so that they can be put back as they were.
struct OrderArchive::KeptRows {
    QString table;
    // Column names in the order select * returned them; each kept row holds its values in this
    // same order, and restoreRows binds them by position.
    QStringList columns;
    QList<QVariantList> rows;
};

// table and keyColumn become part of the SQL text and only key is bound, so the first two must be
// real table and column names. Every column is kept, ids included, ordered by id.
OrderArchive::KeptRows OrderArchive::keepRows(const QString &table, const QString &keyColumn,
                                              int key) const
{
    KeptRows kept{table, {}, {}};
    Statement q = m_book.database().prepare(QStringLiteral("select * from ") + table +
                                            QStringLiteral(" where ") + keyColumn +
                                            QStringLiteral("=?1 order by id"));
    q.bind(1, key);
    // Column names are read from the prepared statement before the first step, so they are known
    // even when no row matches.
    for (int c = 0; c < q.columnCount(); ++c)
        kept.columns << q.columnName(c);
    while (q.step()) {
        QVariantList row;
        for (int c = 0; c < q.columnCount(); ++c)
            row << q.columnValue(c);
        kept.rows << row;
    }
    return kept;
}

// Builds one insert with ?1..?n for the kept columns and runs it once per row. The old id values
// are inserted too, so restored rows regain their former ids. With no rows, nothing is executed.
void OrderArchive::restoreRows(const KeptRows &kept)
{
    QStringList marks;
    for (int i = 1; i <= kept.columns.size(); ++i)
        marks << QStringLiteral("?") + QString::number(i);
    Statement q = m_book.database().prepare(
        QStringLiteral("insert into ") + kept.table + QStringLiteral(" (") +
        kept.columns.join(QLatin1Char(',')) + QStringLiteral(") values (") +
        marks.join(QLatin1Char(',')) + QStringLiteral(")"));
    for (const QVariantList &row : kept.rows) {
        // Resetting before binding lets the one prepared insert run again for the next row.
        q.reset();
        for (int i = 0; i < row.size(); ++i)
            q.bindValue(i + 1, row.at(i));
        q.exec();
    }
}

// Reads the autoincrement counter SQLite keeps for the table in sqlite_sequence, within the schema
// the store holds the table in. Returns nullopt when the table has no entry yet, as before its
// first insert.
std::optional<qint64> OrderArchive::sequence(const QString &table) const
{
    Statement q =
        m_book.database().prepare(QStringLiteral("select seq from \"") + m_store.schemaOf(table) +
                                  QStringLiteral("\".sqlite_sequence where name=?1"));
    q.bind(1, table);
    if (!q.step())
        return std::nullopt;
    const qint64 value = q.columnInt64(0);
    q.reset();
    return value;
}

// Puts the counter back, or removes the entry when there was none before, so the next save reuses
// the same id. Example: seq is 41 and the failed save inserted header 42, raising seq to 42;
// restoring writes 41, so the next save gets 42 again.
void OrderArchive::restoreSequence(const QString &table, std::optional<qint64> value)
{
    const QString sequenceTable =
        QStringLiteral("\"") + m_store.schemaOf(table) + QStringLiteral("\".sqlite_sequence");
    if (value) {
        Statement q = m_book.database().prepare(QStringLiteral("update ") + sequenceTable +
                                                QStringLiteral(" set seq=?2 where name=?1"));
        q.bind(1, table).bind(2, *value).exec();
    } else {
        Statement q = m_book.database().prepare(QStringLiteral("delete from ") + sequenceTable +
                                                QStringLiteral(" where name=?1"));
        q.bind(1, table).exec();
    }
}

bool OrderArchive::saveCurrentOrder()
{
    if (m_book.isEmpty())
        return false;
    Database &db = m_book.database();
    // Read before any insert, so they hold the values to return to if the files cannot be written.
    const std::optional<qint64> mainSequence = sequence(CatalogTables::Main);
    const std::optional<qint64> docSequence = sequence(CatalogTables::Doc);
    int orderId = 0;
    {
        Transaction t(db);
        Statement totals =
            db.prepare(QStringLiteral("select sum(summa) as summa, count(*) as c from zakaz"));
        // The sum and count over all zakaz lines become the header's summa and rowcount.
        totals.step();
        const double summa = totals.columnDouble(0);
        const int count = totals.columnInt(1);
        totals.reset();

        QDateTime now = m_clock.now();
        // Drops the milliseconds so the stored moment is whole seconds: 12:30:05.678 becomes
        // 12:30:05.
        now = now.addMSecs(-now.time().msec());
        Statement header =
            db.prepare(QStringLiteral("insert into main (datet,summa,rowcount) values (?1,?2,?3)"));
        header.bind(1, now).bind(2, summa).bind(3, count).exec();
        // The new header's rowid is what every copied line refers to through iddoc.
        orderId = int(db.lastInsertRowId());

        // Copying in zakaz id order makes doc ids rise in line order, so lines() reading by id
        // returns the order's lines as they were.
        Statement copy = db.prepare(QStringLiteral("insert into doc (iddoc,") + docColumns() +
                                    QStringLiteral(") select ?1,") + docColumns() +
                                    QStringLiteral(" from zakaz order by id"));
        copy.bind(1, orderId).exec();
        t.commit();
    }
    // The engine copies a table to its file only outside a transaction: the rows are in, and
    // taken out again, numbers included, when a file cannot be written.
    try {
        writeWorkingFiles(QStringLiteral("Заказ не сохранён в архив, текущий заказ не изменён."));
    } catch (...) {
        // Deletes the new lines and header by orderId and resets both counters in one transaction,
        // then rethrows the file error to the caller.
        Transaction undo(db);
        Statement lines = db.prepare(QStringLiteral("delete from doc where iddoc=?1"));
        lines.bind(1, orderId).exec();
        Statement header = db.prepare(QStringLiteral("delete from main where id=?1"));
        header.bind(1, orderId).exec();
        restoreSequence(CatalogTables::Main, mainSequence);
        restoreSequence(CatalogTables::Doc, docSequence);
        undo.commit();
        throw;
    }
    // Reached only after both files were replaced.
    m_book.markSaved();
    m_prompts.info(QStringLiteral("Текущий заказ сохранен."));
    return true;
}

// An empty order is left alone with no prompt. If saveCurrentOrder throws, clear and clearDiscount
// are skipped, so the order stays as it was.
void OrderArchive::newOrder()
{
    if (m_book.isEmpty())
        return;
    if (m_prompts.confirm(QStringLiteral(
            "Перед открытием нового заказа ,можно сохранить текущий заказ. Сохранить?")))
        saveCurrentOrder();
    m_book.clear();
    m_book.clearDiscount();
}

QList<OrderArchive::Header> OrderArchive::headers() const
{
    QList<Header> result;
    Statement q = m_book.database().prepare(
        QStringLiteral("select id,datet,summa,rowcount from main order by datet desc, id desc"));
    while (q.step())
        result << Header{q.columnInt(0), q.columnDateTime(1), q.columnDouble(2), q.columnInt(3)};
    return result;
}

QList<OrderLine> OrderArchive::lines(int headerId) const
{
    QList<OrderLine> result;
    Statement q =
        m_book.database().prepare(QStringLiteral("select ") + OrderLine::columns() +
                                  QStringLiteral(" from doc where doc.iddoc=?1 order by id"));
    q.bind(1, headerId);
    while (q.step())
        result << OrderLine::fromRow(q);
    return result;
}

// Same filter and order as lines(), so position i in both refers to the same doc row.
std::vector<int> OrderArchive::lineIds(int headerId) const
{
    std::vector<int> ids;
    Statement q = m_book.database().prepare(
        QStringLiteral("select id from doc where doc.iddoc=?1 order by id"));
    q.bind(1, headerId);
    while (q.step())
        ids.push_back(q.columnInt(0));
    return ids;
}

Database &OrderArchive::database() const
{
    return m_book.database();
}

// The prompt appears only when the current order has lines; declining returns false and changes
// nothing.
bool OrderArchive::load(int headerId)
{
    if (!m_book.isEmpty() &&
        !m_prompts.confirm(QStringLiteral(
            "Загрузка заказа из архива заказов перепишет текущий заказ. Продолжить?")))
        return false;
    // Only the product and the quantity come from the archive; the rest is today's price list.
    QList<QPair<int, int>> quantities;
    for (const OrderLine &line : lines(headerId))
        quantities.append({line.idPrice, line.kol});
    m_book.replaceLines(quantities);
    // replaceLines marked the order unsaved; this undoes that.
    m_book.markSaved(); // the loaded order is one the archive holds
    return true;
}

bool OrderArchive::remove(int headerId)
{
    // A non-positive id is refused without asking the user.
    if (headerId <= 0)
        return false;
    if (!m_prompts.confirm(QStringLiteral("Удалить текущий заказ из архива?")))
        return false;
    Database &db = m_book.database();
    // Captured before the delete, ids included, so a failed file write can restore exactly these
    // rows, header before lines.
    const KeptRows header = keepRows(CatalogTables::Main, QStringLiteral("id"), headerId);
    const KeptRows lines = keepRows(CatalogTables::Doc, QStringLiteral("iddoc"), headerId);
    {
        Transaction t(db);
        Statement deleteHeader = db.prepare(QStringLiteral("delete from main where main.id=?1"));
        deleteHeader.bind(1, headerId).exec();
        Statement deleteLines = db.prepare(QStringLiteral("delete from doc where doc.iddoc=?1"));
        deleteLines.bind(1, headerId).exec();
        t.commit();
    }
    try {
        writeWorkingFiles(QStringLiteral("Заказ не удалён из архива."));
    } catch (...) {
        Transaction undo(db);
        restoreRows(header);
        restoreRows(lines);
        undo.commit();
        throw;
    }
    return true;
}

QString OrderArchive::dateText(const QDateTime &datet)
{
    // The C locale keeps the text independent of the system's locale settings.
    return QLocale::c().toString(datet, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}
