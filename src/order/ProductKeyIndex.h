#pragma once

#include <QHash>
#include <QString>

class Database;

// Finds a product by a key a buyer writes: its code, its article or its barcode, tried in that
// order, without regard to letter case and to blanks at either end. The price list is read
// once, so a long list costs one pass over it and a hash probe per line.
class ProductKeyIndex {
public:
    explicit ProductKeyIndex(Database &db);

    struct Match {
        int priceId = 0; // > 0 when found
        QString error;   // why not, for the user
    };
    Match find(const QString &key) const;

    static QString normalized(const QString &key);

private:
    // -1 marks a key that several products share.
    QHash<QString, int> m_code;
    QHash<QString, int> m_articul;
    QHash<QString, int> m_barcode;
};
