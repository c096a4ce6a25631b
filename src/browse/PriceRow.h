#pragma once

#include "data/Product.h"

#include <QString>

#include <optional>

class Statement;

// One row of the price list as the price grid and the product card show it: the product and
// what the grid shows beside it.
struct PriceRow : Product {
    int kolTek = 0;
    int idGroup = 0;
    int idSubGroup = 0;
    std::optional<int> kolZak; // none when the product is not ordered
    bool isPhoto = false;
    bool isNew = false;

    // The select list that fromRow reads, in its order.
    static const QString &columns();
    static PriceRow fromRow(const Statement &row);
};
