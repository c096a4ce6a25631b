/*
 * Reads a price grid row. The Product columns come first and the six extra ones follow in the
 * order columns() lists them, so the two must change together.
 */
#include "browse/PriceRow.h"

#include "data/Statement.h"

const QString &PriceRow::columns()
{
    static const QString list =
        Product::columns() + QStringLiteral(",koltek,idgroup,idsubgroup,kolzak,isphoto,isnew");
    return list;
}

PriceRow PriceRow::fromRow(const Statement &row)
{
    PriceRow r;
    static_cast<Product &>(r) = Product::fromRow(row);
    int c = Product::ColumnCount;
    r.kolTek = row.columnInt(c++);
    r.idGroup = row.columnInt(c++);
    r.idSubGroup = row.columnInt(c++);
    // A null ordered quantity leaves kolZak empty. c moves past that column either way.
    if (!row.isNull(c))
        r.kolZak = row.columnInt(c);
    ++c;
    r.isPhoto = row.columnBool(c++);
    r.isNew = row.columnBool(c++);
    return r;
}
