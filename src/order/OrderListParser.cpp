/*
 * Splits an order list into lines and picks one separator for the whole text. For each line it
 * cleans the fields, takes the key and a quantity text, and validates the quantity with
 * parseQuantity. Problems are stored on each line as a message for the user rather than thrown, so
 * one bad line does not stop the rest.
 */
#include "order/OrderListParser.h"

#include <QStringList>

namespace OrderListParser {

namespace {

QChar separatorOf(const QString &text)
{
    // The tab is tried first, then ";" and then ",", so a text with both tabs and commas splits on
    // tabs and keeps commas inside its fields.
    for (const QChar candidate : {QChar(u'\t'), QChar(u';'), QChar(u',')})
        if (text.contains(candidate))
            return candidate;
    // With no separator in the text, each line is one field: the key, with no quantity, which
    // parseQuantity reports as "нет количества".
    return QChar(u'\t');
}

// Blanks of every kind at both ends, and the double quotes a spreadsheet puts around a field.
QString cleanField(const QString &field)
{
    QString f = field.trimmed();
    // A field is unquoted only when quotes stand at both ends, and a doubled quote inside becomes
    // one, so "A ""B""" gives A "B".
    if (f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"'))
        f = f.mid(1, f.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")).trimmed();
    return f;
}

bool isDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

int parseQuantity(const QString &text, QString &error)
{
    error.clear();
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace() && c != QChar(0x00A0) && c != QChar(0x202F))
            compact.append(c);
    if (compact.isEmpty()) {
        error = QStringLiteral("нет количества");
        return 0;
    }
    QStringView whole = compact;
    // A point is looked for first; a comma acts as the decimal mark only when the text has no
    // point.
    qsizetype point = compact.indexOf(u'.');
    if (point < 0)
        point = compact.indexOf(u',');
    if (point >= 0) {
        const QStringView fraction = whole.mid(point + 1);
        whole = whole.left(point);
        // An empty fraction is allowed, so "12." gives 12.
        if (!isDigits(whole) || (!fraction.isEmpty() && !isDigits(fraction))) {
            error = QStringLiteral("количество «%1» не число").arg(text.trimmed());
            return 0;
        }
        for (const QChar c : fraction)
            if (c != u'0') {
                error = QStringLiteral("количество %1 не целое").arg(text.trimmed());
                return 0;
            }
    }
    // A negative whole number gets the range message rather than "not a number".
    if (whole.startsWith(u'-') && isDigits(whole.mid(1))) {
        error = QStringLiteral("количество меньше 1");
        return 0;
    }
    if (!isDigits(whole)) {
        error = QStringLiteral("количество «%1» не число").arg(text.trimmed());
        return 0;
    }
    // Leading zeros aside, more than ten digits is past any quantity.
    qsizetype first = 0;
    // Leading zeros are dropped but the last digit is kept, so "000" becomes "0" and is then
    // refused as below 1.
    while (first < whole.size() - 1 && whole.at(first) == u'0')
        ++first;
    const QStringView significant = whole.mid(first);
    // More than ten significant digits counts as over the maximum without conversion; ten digits
    // always fit in qint64.
    const qint64 value =
        significant.size() > 10 ? qint64(kMaxQuantity) + 1 : significant.toLongLong();
    if (value < 1) {
        error = QStringLiteral("количество меньше 1");
        return 0;
    }
    if (value > kMaxQuantity) {
        error = QStringLiteral("количество больше %1").arg(kMaxQuantity);
        return 0;
    }
    return int(value);
}

QList<Line> parse(const QString &text)
{
    QList<Line> result;
    const QChar separator = separatorOf(text);
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        // A byte order mark is removed only from the first line, where a file starts.
        if (i == 0 && raw.startsWith(QChar(0xFEFF)))
            raw.remove(0, 1);
        if (raw.trimmed().isEmpty())
            continue;
        QStringList fields = raw.split(separator);
        for (QString &f : fields)
            f = cleanField(f);
        Line line;
        // i counts blank lines too, so the number matches the line's position in the text.
        line.lineNumber = i + 1;
        line.text = raw.trimmed();
        line.key = fields.first();
        // The search goes back from the last field and stops at index 1, so the key field is never
        // taken as the quantity; "A;;5;" gives "5".
        for (qsizetype f = fields.size() - 1; f >= 1; --f)
            if (!fields.at(f).isEmpty()) {
                line.quantityText = fields.at(f);
                break;
            }
        // Without a key the quantity is not parsed, and the error names the missing product code.
        if (line.key.isEmpty())
            line.error = QStringLiteral("нет кода товара");
        else
            line.quantity = parseQuantity(line.quantityText, line.error);
        result << line;
    }
    return result;
}

} // namespace OrderListParser
