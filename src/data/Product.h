#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Database;
class Statement;

// What describes a product besides its ID and price: names and marks, VAT and packaging. An
// order line keeps a copy of them as they were when it was priced.
struct ProductDetails {
    QString code;
    QString fullName;
    QString articul;
    QString tm;
    QString country;
    QString barcode;
    double nds = 0;
    int st1 = 0;
    int st2 = 0;
    int st3 = 0;
    double wst3 = 0;
    double vst3 = 0;

    static constexpr int columnCount = 12;
    // The select list of the details (Product::Code to Product::Vst3), as Price, fPrice, Zakaz
    // and Doc all name them.
    static const QString &columns();
    // Reads columns() from the row, starting at column first.
    void read(const Statement &row, int first);
    // Binds the details, in the order of columns(), to ?first and on; each text goes through
    // `text` when one is given.
    void bind(Statement &q, int first,
              const std::function<QString(const QString &)> &text = nullptr) const;
};

// A product of the price list: the catalog fields that every reader of it shares (the price
// grid's row, the order's lookup, the import). Column is the one list of those columns.
struct Product : ProductDetails {
    int id = 0;
    double cena = 0;
    double maxDiscount = 0;

    // The product's columns in the order columnNames(), columns() and fromRow() keep; the texts
    // run from Code to Barcode, the details from Code to Vst3.
    enum Column {
        Id,
        Code,
        FullName,
        Articul,
        Tm,
        Country,
        Barcode,
        Nds,
        St1,
        St2,
        St3,
        Wst3,
        Vst3,
        Cena,
        MaxDiscount,
        ColumnCount
    };
    // The column names as the table definitions spell them ("ID", "CODE", ...).
    static const QStringList &columnNames();
    // The select list of every column (columns of Price and fPrice).
    static const QString &columns();
    // Reads columns() from the row, starting at column first.
    static Product fromRow(const Statement &row, int first = 0);

    // The product with this ID in fPrice (which the browsing filter never narrows), or none
    // when the price list does not hold it.
    static std::optional<Product> find(Database &db, int id);
};

static_assert(Product::Vst3 - Product::Code + 1 == ProductDetails::columnCount);
