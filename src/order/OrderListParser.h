#pragma once

#include <QList>
#include <QString>

// Reads an order list as a buyer brings it: a text file or cells copied from a spreadsheet,
// one product per line, a product key and a quantity. Fields are separated by tabs (cells
// from the clipboard), ";" or ","; the first of these found in the text is the separator of
// every line. Fields may stand in double quotes. A line with more fields (code, name,
// quantity) takes its first field as the key and its last non-empty one as the quantity.
//
// The parser knows no products: which keys exist, and whether the first line is a header, is
// decided by OrderListPreview.
namespace OrderListParser {

struct Line {
    int lineNumber = 0; // from 1, as an editor counts them
    QString text;       // the line as it stands, for the preview
    QString key;        // trimmed; may be empty
    QString quantityText;
    int quantity = 0; // valid when error is empty
    QString error;    // why the quantity is not usable, for the user
};

// The non-blank lines of the text, in order.
QList<Line> parse(const QString &text);

// A whole number of pieces: blanks between digit groups ("1 000") and a zero fraction
// ("12.0", "12,00") are accepted. Empty error when the quantity is usable.
int parseQuantity(const QString &text, QString &error);

// The largest quantity a list line may carry.
constexpr int kMaxQuantity = 1000000000;

} // namespace OrderListParser
