#pragma once

#include "data/PriceSnapshot.h"

#include <QList>
#include <QString>

#include <optional>

// What changed in the price list from one update to the next, product by product (by ID).
struct PriceChange {
    enum Kind { New, Gone, PriceUp, PriceDown, OutOfStock, BackInStock };
    Kind kind = New;
    int id = 0;
    QString code;
    QString name;
    double oldPrice = 0;
    double newPrice = 0;
    // The change of the price in percent of the old one; none when the old price was 0.
    std::optional<double> percent;
    int oldStock = 0;
    int newStock = 0;

    // "Новый товар", "Снят с продажи", ... for the window's kind column and filter.
    static QString kindText(Kind kind);
};

// The changes between two price lists, in ID order; a product whose price and stock both
// changed has one change of each. Identical lists give none; against an empty previous list
// every product is new.
QList<PriceChange> comparePriceLists(const PriceSnapshot &before, const PriceSnapshot &after);
