/*
 * Checks barcode recognition in two layers. The shape test wants only an all-digit string of a
 * barcode's length. Completeness also wants the right check digit. Lookup then finds a price row
 * by its barcode column alone.
 */
#include "browse/Barcode.h"

#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/TableStore.h"

#include <gtest/gtest.h>

// The twelve-digit prefix of a valid EAN-13 has a valid length yet fails the check, while a true
// twelve-digit UPC-A passes; a space, a letter, a seven-digit string or empty text fail even the
// shape test.
TEST(Barcode, AWholeBarcodeHasABarcodesLengthDigitsOnlyAndItsCheckDigit)
{
    const struct {
        const char16_t *text;
        bool shape;
        bool complete;
    } cases[] = {
        {u"4600702080100", true, true},   // EAN-13
        {u"4600702080109", true, false},  // wrong check digit
        {u"96385074", true, true},        // EAN-8
        {u"036000291452", true, true},    // UPC-A
        {u"10012345678902", true, true},  // ITF-14
        {u"460070208010", true, false},   // twelve digits of an EAN-13
        {u"4600702", false, false},       // a code, too short
        {u"460070208010X", false, false}, // not digits
        {u"4600 702080108", false, false}, {u"", false, false},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Barcode::hasBarcodeShape(text), c.shape);
        EXPECT_EQ(Barcode::isComplete(text), c.complete);
    }
}

TEST(Barcode, TheProductIsFoundOnlyByItsWholeUnsharedBarcode)
{
    Database db;
    TableStore store(db);
    store.create(CatalogTables::Price);
    store.create(CatalogTables::FPrice);
    // Row 1 keeps a trailing space in its barcode, rows 3 and 4 share one barcode, and row 5 holds
    // a barcode-shaped value only in its code column.
    db.exec(QStringLiteral("insert into price (id,code,barcode) values (1,'100','4600702080100 ');"
                           "insert into price (id,code,barcode) values (2,'200','96385074');"
                           "insert into price (id,code,barcode) values (3,'300','2000000000015');"
                           "insert into price (id,code,barcode) values (4,'400','2000000000015');"
                           // A code that looks like a barcode is not one.
                           "insert into price (id,code,barcode) values (5,'12345670','')"));
    EXPECT_EQ(Barcode::findProduct(db, QStringLiteral("4600702080100")), 1);
    EXPECT_EQ(Barcode::findProduct(db, QStringLiteral("96385074")), 2);
    // A lookup needs a complete barcode held by exactly one row: the trailing space does not stop
    // row 1 matching, while the shared barcode and the code column give nothing.
    EXPECT_EQ(Barcode::findProduct(db, QStringLiteral("460070208010")), std::nullopt);
    EXPECT_EQ(Barcode::findProduct(db, QStringLiteral("2000000000015")), std::nullopt);
    EXPECT_EQ(Barcode::findProduct(db, QStringLiteral("12345670")), std::nullopt);
    EXPECT_EQ(Barcode::findProduct(db, QStringLiteral("")), std::nullopt);
}
