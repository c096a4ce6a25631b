#pragma once

#include "data/Product.h"

#include <QString>

class Statement;

// One line of the current order (a Zakaz row) or of an archived order (a Doc row): the
// product's details as they were when it was priced, and the order's own figures.
struct OrderLine : ProductDetails {
    int id = 0;
    int idPrice = 0;
    int kol = 0;
    double cenaPrice = 0;
    double procentDiscount = 0;
    double cena = 0;
    double summa = 0;
    double cenaDiscount = 0; // CENADISCOUINT
    double summaPrice = 0;
    double summaDiscount = 0;

    // The order's own figures, KOL to SUMMADISCOUNT, in the order of the fields above.
    static const QString &figureColumns();
    // The select list that fromRow reads, in its order (columns of Zakaz and Doc).
    static const QString &columns();
    static OrderLine fromRow(const Statement &row);
};
