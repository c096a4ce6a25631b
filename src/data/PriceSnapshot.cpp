#include "data/PriceSnapshot.h"

#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/Statement.h"
#include "data/TableStore.h"

#include <QFileInfo>

PriceSnapshot PriceSnapshot::of(Database &db, const QString &table)
{
    PriceSnapshot snapshot;
    Statement count = db.prepare(QStringLiteral("select count(*) from ") + table);
    count.step();
    snapshot.entries.reserve(size_t(count.columnInt(0)));
    count.reset();
    // ID is the row key, so the rows come in ID order without a sort.
    Statement q = db.prepare(QStringLiteral("select id, code, fullname, cena, koltek from ") +
                             table + QStringLiteral(" order by id"));
    while (q.step())
        snapshot.entries.push_back(
            {q.columnInt(0), q.columnText(1), q.columnText(2), q.columnDouble(3), q.columnInt(4)});
    return snapshot;
}

PriceSnapshot PriceSnapshot::ofFile(const QString &filePath)
{
    if (!QFileInfo(filePath).isFile())
        return {};
    try {
        Database db;
        TableStore store(db);
        store.load(CatalogTables::Price, filePath);
        return of(db);
    } catch (const DatabaseError &) {
        return {};
    }
}
