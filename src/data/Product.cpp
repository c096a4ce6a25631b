/*
 * Maps a product's columns to their SQL names and reads or binds its fields by position. The name
 * table follows Product::Column, so columnNames(), the select lists built from it, fromRow() and
 * ProductDetails::read() all share one column order. find() relies on that order to read a single
 * fPrice row. Each list is built on its first use and then kept in a function-local static.
 */
#include "data/Product.h"

#include "data/Database.h"
#include "data/Statement.h"

#include <algorithm>
#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Named in the order of Product::Column.
constexpr std::array<std::u16string_view, Product::ColumnCount> kColumnNames{
    u"ID",  u"CODE", u"FULLNAME", u"ARTICUL", u"TM",   u"COUNTRY", u"BARCODE",    u"NDS",
    u"ST1", u"ST2",  u"ST3",      u"WST3",    u"VST3", u"CENA",    u"MAXDISCOUNT"};
// Checked at compile time: an array sized by ColumnCount but given fewer names would end in empty
// views, and the build fails instead.
static_assert(std::ranges::none_of(kColumnNames, [](auto name) { return name.empty(); }),
              "a name for every column");

// Takes the names from begin up to but not including end, lowercased and joined by commas. For
// example, Code to Vst3 + 1 gives the 12 names from "code" to "vst3".
QString selectList(const QStringList &names, int begin, int end)
{
    return names.mid(begin, end - begin).join(u',').toLower();
}

} // namespace

const QString &ProductDetails::columns()
{
    static const QString list =
        selectList(Product::columnNames(), Product::Code, Product::Vst3 + 1);
    return list;
}

// Reads columnCount values in the order of columns(). Here first is the column that holds code, so
// a row selected as "id," followed by columns() is read with first 1.
void ProductDetails::read(const Statement &row, int first)
{
    // By position: a lookup by name per field costs more than the rest of a re-pricing.
    int c = first;
    code = row.columnText(c++);
    fullName = row.columnText(c++);
    articul = row.columnText(c++);
    tm = row.columnText(c++);
    country = row.columnText(c++);
    barcode = row.columnText(c++);
    nds = row.columnDouble(c++);
    st1 = row.columnInt(c++);
    st2 = row.columnInt(c++);
    st3 = row.columnInt(c++);
    wst3 = row.columnDouble(c++);
    vst3 = row.columnDouble(c++);
}

// Binds parameters first to first + 11. The six texts go through `text` and the numbers are bound
// as they are. For example, first 3 puts code at ?3 and vst3 at ?14.
void ProductDetails::bind(Statement &q, int first,
                          const std::function<QString(const QString &)> &text) const
{
    // An empty std::function tests false, so when no text function is given each string is bound
    // unchanged.
    const auto t = [&text](const QString &s) { return text ? text(s) : s; };
    q.bind(first, t(code))
        .bind(first + 1, t(fullName))
        .bind(first + 2, t(articul))
        .bind(first + 3, t(tm))
        .bind(first + 4, t(country))
        .bind(first + 5, t(barcode))
        .bind(first + 6, nds)
        .bind(first + 7, st1)
        .bind(first + 8, st2)
        .bind(first + 9, st3)
        .bind(first + 10, wst3)
        .bind(first + 11, vst3);
}

const QStringList &Product::columnNames()
{
    // Built once on the first call; the language makes the initialisation of a static local run
    // only once.
    static const QStringList names = [] {
        QStringList list;
        for (std::u16string_view name : kColumnNames)
            list << QString::fromUtf16(name.data(), qsizetype(name.size()));
        return list;
    }();
    return names;
}

const QString &Product::columns()
{
    static const QString list = selectList(columnNames(), 0, ColumnCount);
    return list;
}

Product Product::fromRow(const Statement &row, int first)
{
    Product p;
    // Id, Cena and MaxDiscount are read at their enum offsets from first, and the details start at
    // first + Code. The row must therefore hold all ColumnCount columns in the order of columns().
    p.id = row.columnInt(first + Id);
    p.read(row, first + Code);
    p.cena = row.columnDouble(first + Cena);
    p.maxDiscount = row.columnDouble(first + MaxDiscount);
    return p;
}

std::optional<Product> Product::find(Database &db, int id)
{
    Statement q = db.prepare(u"select "_s + columns() + u" from fPrice where id=?1"_s);
    q.bind(1, id);
    if (!q.step())
        return std::nullopt;
    Product p = fromRow(q);
    q.reset();
    return p;
}
