/*
 * Tells scanner input apart from search text: a shape test and a GS1 check digit test on digit
 * strings, and a lookup of the one fPrice product whose trimmed barcode equals the trimmed text.
 */
#include "browse/Barcode.h"

#include "data/Database.h"
#include "data/Statement.h"

namespace Barcode {

bool hasBarcodeShape(QStringView text)
{
    const qsizetype n = text.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool hasValidCheckDigit(QStringView text)
{
    if (text.size() < 2)
        return false;
    // Weights 3 and 1 alternate from the digit next to the check digit leftwards.
    int sum = 0;
    int weight = 3;
    for (qsizetype i = text.size() - 2; i >= 0; --i) {
        const int digit = text.at(i).unicode() - u'0';
        if (digit < 0 || digit > 9)
            return false;
        sum += digit * weight;
        // Alternates 3, 1, 3, ... because 4 - 3 = 1 and 4 - 1 = 3.
        weight = 4 - weight;
    }
    const int check = text.back().unicode() - u'0';
    // For 96385074 the sum from 7 leftwards is 21+0+15+8+9+6+27 = 86, and (10 - 6) % 10 = 4
    // matches the last digit. The outer % 10 turns a sum ending in 0 into check digit 0.
    return check >= 0 && check <= 9 && (10 - sum % 10) % 10 == check;
}

bool isComplete(QStringView text)
{
    return hasBarcodeShape(text) && hasValidCheckDigit(text);
}

std::optional<int> findProduct(Database &db, const QString &text)
{
    const QString code = text.trimmed();
    if (!hasBarcodeShape(code))
        return std::nullopt;
    Statement q = db.prepare(
        QStringLiteral("select id from fPrice where trim(barcode)=?1 order by id limit 2"));
    q.bind(1, code);
    if (!q.step())
        return std::nullopt;
    const int id = q.columnInt(0);
    if (q.step()) {
        q.reset();
        return std::nullopt; // two products with one barcode: no way to tell which was scanned
    }
    return id;
}

} // namespace Barcode
