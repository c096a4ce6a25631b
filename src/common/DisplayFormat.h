#pragma once

#include <QString>
#include <QVariant>

// Number display formats of the grids, boxes and labels ("### ### ##0.00", "# ##0",
// "# ##0.####", "0", "# ##0.00 руб.").
class DisplayFormat {
public:
    // A number in a display pattern of digit placeholders and literal text: "0" always shows a
    // digit, "#" only a significant one; a blank between integer placeholders shows only with a
    // digit to its left; integer digits beyond the pattern go in front; text after the number
    // is kept.
    static QString formatFloat(double value, const QString &pattern);
    // An amount as "### ### ##0.00" without the pattern's leading blanks ("1 234 567.50").
    static QString formatAmount(double value);

    // As formatFloat() without leading blanks; a pattern that groups thousands groups all the
    // integer digits, however many the pattern has room for.
    static QString format(double value, const QString &pattern);
    // Empty for a null value; a non-numeric value as it is.
    static QString format(const QVariant &value, const QString &pattern);
};
