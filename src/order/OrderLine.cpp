/*
 * Builds the select list for an order line and reads one row of it back: id and idprice come
 * first, then the ProductDetails columns, then the eight figure columns. fromRow reads by
 * position, so columns() and fromRow must change together.
 */
#include "order/OrderLine.h"

#include "data/Statement.h"

const QString &OrderLine::figureColumns()
{
    static const QString list = QStringLiteral(
        "kol,cenaprice,procentdiscount,cena,summa,cenadiscouint,summaprice,summadiscount");
    return list;
}

const QString &OrderLine::columns()
{
    static const QString list = QStringLiteral("id,idprice,") + ProductDetails::columns() +
                                QLatin1Char(',') + figureColumns();
    return list;
}

OrderLine OrderLine::fromRow(const Statement &row)
{
    const int details = 2;
    // The figures start after the details; if ProductDetails::columnCount were 5, kol would be
    // read from column 7.
    const int figures = details + ProductDetails::columnCount;
    OrderLine l;
    l.id = row.columnInt(0);
    l.idPrice = row.columnInt(1);
    l.read(row, details);
    int c = figures;
    l.kol = row.columnInt(c++);
    l.cenaPrice = row.columnDouble(c++);
    l.procentDiscount = row.columnDouble(c++);
    l.cena = row.columnDouble(c++);
    l.summa = row.columnDouble(c++);
    l.cenaDiscount = row.columnDouble(c++);
    l.summaPrice = row.columnDouble(c++);
    l.summaDiscount = row.columnDouble(c++);
    return l;
}
