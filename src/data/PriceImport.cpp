#include "data/PriceImport.h"

#include <atomic>
#include <functional>
#include <thread>

#include <QFileInfo>
#include <QSet>

#include "common/StartupMessages.h"
#include "common/UserPrompts.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/ErrorReason.h"
#include "data/ExportLines.h"
#include "data/ImportError.h"
#include "data/LineReader.h"
#include "data/PriceIdCheck.h"
#include "data/PriceRows.h"
#include "data/RowFeed.h"
#include "data/TableStore.h"
#include "data/Transaction.h"

using namespace Qt::StringLiterals;

namespace {

using PriceRows::MergedPriceRows;
using PriceRows::PriceLinesRead;
using PriceRows::readPriceLines;

const int kClassFields = 3;

void insertRow(Statement &insert, const ExportLines &lines, const QString &table, QStringView id)
{
    try {
        insert.exec();
    } catch (const DatabaseError &e) {
        if (e.text().contains(QStringLiteral("UNIQUE constraint failed")))
            lines.fail(QStringLiteral("ID"), id,
                       QStringLiteral("уже есть среди ID таблицы %1").arg(table));
        throw;
    }
}

// The rows of the price export, converted, checked and counted on the splash line.
struct PriceExportRows {
    PriceLinesRead first, second; // each in stored order
    int count = 0;
};

PriceExportRows readPrice(Database &db, const QString &oldSchema, ExportLines &lines,
                          StartupMessages &messages, const ImportTuning &tuning)
{
    const QString title = QStringLiteral("Импорт прайса...");
    messages.setStartupMessage(title);
    const PriceRows::PriceTextSizes sizes;

    // IDs the table holds already.
    QSet<int> oldIds;
    Statement oldRows = db.prepare(QStringLiteral("SELECT ID FROM \"%1\".Price").arg(oldSchema));
    while (oldRows.step())
        oldIds.insert(oldRows.columnInt(0));

    // The splash line counts the rows of both halves, by hundreds as they pass.
    std::atomic<int> secondCount{0};
    int firstCount = 0;
    int shown = 0; // the next count to show
    const auto showProgress = [&](int added) {
        while (shown < added) {
            messages.setStartupMessage(title + QStringLiteral("(%1)").arg(shown));
            shown += 100;
        }
    };

    PriceExportRows read;
    if (lines.remainingSize() >= tuning.twoReadersFrom) {
        ExportLines secondLines = lines.splitOffSecondHalf();
        std::thread reader([&] {
            read.second = readPriceLines(
                secondLines, sizes, [&] { secondCount.fetch_add(1, std::memory_order_relaxed); });
        });
        read.first = readPriceLines(lines, sizes, [&] {
            ++firstCount;
            showProgress(firstCount + secondCount.load(std::memory_order_relaxed));
        });
        reader.join();
    } else {
        read.first = readPriceLines(lines, sizes, [&] {
            ++firstCount;
            showProgress(firstCount);
        });
    }
    CheckPriceIds(lines, read.first, read.second, oldIds);
    read.count = int(read.first.rows.size() + read.second.rows.size());
    showProgress(read.count);
    return read;
}

// Both halves are in stored order; merged as the engine reads them, all in one statement.
void insertPrice(Database &db, const QString &schema, const PriceExportRows &read,
                 const ExportLines &lines, StartupMessages &messages)
{
    MergedPriceRows merged(read.first.rows, read.second.rows);
    merged.rowsGiven = [&](int given) {
        messages.setStartupMessage(QStringLiteral("Импорт прайса: запись...(%1)").arg(given));
    };
    const RowFeed feed(db, QStringLiteral("ferrow_import_price"), MergedPriceRows::columns(),
                       merged);
    try {
        db.exec(QStringLiteral("INSERT INTO \"%1\".Price (%2) SELECT * FROM ferrow_import_price")
                    .arg(schema, MergedPriceRows::columns().join(u", "_s)));
    } catch (const DatabaseError &e) {
        throw ImportError(QStringLiteral("%1, строка %2: %3")
                              .arg(lines.fileName())
                              .arg(merged.currentLine())
                              .arg(ErrorReason::ofDatabase(e)));
    }
}

void importClasses(Database &db, const QString &schema, ExportLines &lines,
                   StartupMessages &messages)
{
    const QString title = QStringLiteral("Импорт классификатора...");
    messages.setStartupMessage(title);
    Statement insert = db.prepare(
        QStringLiteral("INSERT INTO \"%1\".Class (ID, NAME, IDPARENT) VALUES (?1, ?2, ?3)")
            .arg(schema));
    const int nameSize = CatalogTables::classTable().fieldSize(QStringLiteral("NAME"));
    int m = 0;
    while (lines.nextLine()) {
        const LineReader row(lines, kClassFields);
        QStringView name = row.text(2, nameSize);
        if (name.isEmpty())
            name = u"-";
        insert.bind(1, row.whole(1, u"ID")).bindText(2, name).bind(3, row.integer(3, u"IDPARENT"));
        insertRow(insert, lines, CatalogTables::Class, row.field(1));
        ++m;
        if (m % 100 == 0)
            messages.setStartupMessage(title + QStringLiteral("(%1)").arg(m));
    }
    messages.setStartupMessage(title + QStringLiteral("(%1)").arg(m));
}

// Staged tables are dropped unless the import got through.
class StagingGuard {
public:
    explicit StagingGuard(TableStore &store) : m_store(store) {}
    ~StagingGuard()
    {
        for (const QString &schema : m_schemas) {
            try {
                m_store.discardStaging(schema);
            } catch (...) {
            }
        }
    }
    QString begin(const QString &table)
    {
        m_schemas << m_store.beginStaging(table);
        return m_schemas.last();
    }
    void release() { m_schemas.clear(); }

private:
    TableStore &m_store;
    QStringList m_schemas;
};

} // namespace

bool ImportPriceAndClasses(TableStore &store, const QString &workFolder,
                           const QString &priceExportFileName, const QString &classExportFileName,
                           StartupMessages &messages, UserPrompts &prompts,
                           const ImportTuning &tuning)
{
    const QString pricePath = workFolder + priceExportFileName;
    const QString classPath = workFolder + classExportFileName;
    if (!QFileInfo(classPath).isFile() || !QFileInfo(pricePath).isFile()) {
        prompts.error(QStringLiteral("Файл(ы) импорта не были найдены в искомом месте. Импорт "
                                     "данных будет пропущен."));
        return false;
    }
    // Checked first, so that the swap at the end cannot fail half-way.
    store.requireIdle(CatalogTables::Price);
    store.create(CatalogTables::Price);
    store.create(CatalogTables::FPrice);
    store.create(CatalogTables::Class);
    Database &db = store.database();

    // The new tables are built apart and swapped in only when everything succeeded, so a
    // failure leaves the tables and their files as they were.
    const QString oldPrice = store.schemaOf(CatalogTables::Price);
    const QString oldClass = store.schemaOf(CatalogTables::Class);
    StagingGuard staging(store);
    ExportLines priceLines(pricePath, priceExportFileName);
    PriceExportRows priceRows = readPrice(db, oldPrice, priceLines, messages, tuning);
    const int priceCount = priceRows.count;
    const QString classFile = workFolder + CatalogTables::ClassFile;
    const QString priceFile = workFolder + CatalogTables::PriceFile;
    const QString classTemporary = WorkingFile::temporaryPathFor(classFile);
    const QString priceTemporary = WorkingFile::temporaryPathFor(priceFile);
    // Rows already there stay: the caller empties the tables when it means to.
    const QString priceSchema = staging.begin(CatalogTables::Price);
    {
        Transaction transaction(db);
        db.exec(QStringLiteral("INSERT INTO \"%1\".Price SELECT * FROM \"%2\".Price")
                    .arg(priceSchema, oldPrice));
        insertPrice(db, priceSchema, priceRows, priceLines, messages);
        transaction.commit();
    }
    priceRows = {}; // in the table now; their memory is wanted for the indexes
    // A large price list takes seconds for each of these steps: the splash line moves on.
    store.completeStaging(priceSchema, CatalogTables::Price, [&](int built, int count) {
        messages.setStartupMessage(
            QStringLiteral("Импорт прайса: индексы...(%1 из %2)").arg(built).arg(count));
    });
    messages.setStartupMessage(QStringLiteral("Импорт прайса...(%1)").arg(priceCount));

    const QString classSchema = staging.begin(CatalogTables::Class);
    {
        Transaction transaction(db);
        db.exec(QStringLiteral("INSERT INTO \"%1\".Class SELECT * FROM \"%2\".Class")
                    .arg(classSchema, oldClass));
        ExportLines classLines(classPath, classExportFileName);
        importClasses(db, classSchema, classLines, messages);
        transaction.commit();
    }
    store.completeStaging(classSchema, CatalogTables::Class);

    try {
        store.writeSchemaFile(classSchema, classTemporary);
        // Told only while a large price list is written, in steps.
        store.writeSchemaFile(priceSchema, priceTemporary, [&](int percent) {
            messages.setStartupMessage(QStringLiteral("Сохранение прайса...(%1%)").arg(percent));
        });
    } catch (...) {
        WorkingFile::removeQuietly(classTemporary);
        WorkingFile::removeQuietly(priceTemporary);
        throw;
    }
    // The group tree cache goes before the new files arrive: a crash between the renames must
    // not leave it beside a price list it was not built from. Should the renames fail, the
    // next tree build makes it again from the old files.
    WorkingFile::removeQuietly(workFolder + CatalogTables::TreeFile);
    WorkingFile::replaceAll({{classTemporary, classFile}, {priceTemporary, priceFile}});
    store.installStaging(classSchema, CatalogTables::Class);
    store.installStaging(priceSchema, CatalogTables::Price);
    staging.release();
    // The load that follows an import keeps these tables instead of reading the files back.
    store.heldAsWritten(CatalogTables::Class, classFile);
    store.heldAsWritten(CatalogTables::Price, priceFile);
    return true;
}
