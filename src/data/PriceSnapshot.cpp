#include "data/PriceSnapshot.h"

#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/Statement.h"

#include <QFileInfo>

#include <sqlite3.h>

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
    // Read where it lies: a load would first check every page and index of the file, which
    // the start-up's own load does anyway, and a comparison needs five fields of each row.
    sqlite3 *file = nullptr;
    const QByteArray path = filePath.toUtf8();
    if (sqlite3_open_v2(path.constData(), &file, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(file);
        return {};
    }
    PriceSnapshot snapshot;
    try {
        Statement q(file, QStringLiteral("select id, code, fullname, cena, koltek from ") +
                              CatalogTables::Price + QStringLiteral(" order by id"));
        while (q.step())
            snapshot.entries.push_back({q.columnInt(0), q.columnText(1), q.columnText(2),
                                        q.columnDouble(3), q.columnInt(4)});
    } catch (const DatabaseError &) {
        snapshot.entries.clear(); // not a price list: nothing to compare with
    }
    sqlite3_close(file);
    return snapshot;
}
