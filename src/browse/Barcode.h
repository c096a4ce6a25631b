#pragma once

#include <QString>

#include <optional>

class Database;

// What a barcode scanner types: the digits of an EAN-8, UPC-A, EAN-13 or ITF-14 code, then
// Enter. Used to tell a scan from a typed search.
namespace Barcode {

// Digits only, of a barcode's length (8, 12, 13 or 14).
bool hasBarcodeShape(QStringView text);
// The last digit is the GS1 check digit of the others.
bool hasValidCheckDigit(QStringView text);
// A whole barcode: the shape and a valid check digit.
bool isComplete(QStringView text);

// The product whose BARCODE is the text (blanks at either end ignored), when the text has a
// barcode's shape and exactly one product carries it.
std::optional<int> findProduct(Database &db, const QString &text);

} // namespace Barcode
