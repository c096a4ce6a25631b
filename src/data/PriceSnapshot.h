#pragma once

#include <QString>

#include <vector>

class Database;

// The figures of a price list that a buyer compares between two updates, one entry per
// product, ordered by ID.
struct PriceSnapshot {
    struct Entry {
        int id = 0;
        QString code;
        QString name;
        double cena = 0;
        int koltek = 0;
    };
    std::vector<Entry> entries;

    // The table (Price) as the database holds it now.
    static PriceSnapshot of(Database &db, const QString &table = QStringLiteral("Price"));
    // The price list a working file "Price.lst" holds; empty when there is no such file or it
    // cannot be read (then every product counts as new).
    static PriceSnapshot ofFile(const QString &filePath);
};
