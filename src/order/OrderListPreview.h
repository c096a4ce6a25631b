#pragma once

#include <QList>
#include <QPair>
#include <QString>

class Database;

// What an order list would do to the current order, worked out before anything changes:
// each product found with the quantity the order would then hold, and each line that cannot
// be used with the reason. Lines naming the same product are merged into one.
struct OrderListPreview {
    struct Item {
        int priceId = 0;
        QString code;
        QString name;
        int listQuantity = 0;   // the sum of the list's lines for the product
        int orderedBefore = 0;  // already in the order
        int resulting = 0;      // what the product's line holds after OK
        QList<int> lineNumbers; // the list lines that named it
    };
    struct Problem {
        int lineNumber = 0;
        QString text;
        QString reason;
    };

    QList<Item> items;
    QList<Problem> problems;
    int headerLine = 0; // the skipped header's line number, 0 when there was none

    // The list's text against the price list and the current order (Zakaz).
    static OrderListPreview build(Database &db, const QString &text);

    // (product ID, quantity to add) for OrderBook::addQuantities.
    QList<QPair<int, int>> quantities() const;
};
