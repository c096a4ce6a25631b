/*
 * Formats numbers for display from patterns made of #, 0, '.' and literal text. formatFloat lays
 * the digits into the pattern's placeholders. format() then strips the leading blanks and, when
 * the pattern groups thousands, regroups every integer digit by three, so a number too long for
 * the pattern is still grouped throughout. The QVariant overload gives empty text for null values
 * and passes non-numeric values through as text.
 */
#include "common/DisplayFormat.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// A blank between integer placeholders ("# ##0") stands for grouping by thousands.
bool groupsThousands(const QString &pattern)
{
    static const QRegularExpression grouping(QStringLiteral("[#0] +[#0]"));
    const qsizetype point = pattern.indexOf(u'.');
    // Only the part before '.' is searched, so "# ##0" groups thousands while "0.0 0" does not.
    return grouping.match(point < 0 ? pattern : pattern.left(point)).hasMatch();
}

// The integer digits at the start of the text (after a sign), grouped by three.
QString regroup(const QString &text)
{
    // A blank is skipped only when a digit follows it, so the integer part ends at a blank before
    // text: "12 34 руб." becomes "1 234 руб.".
    const qsizetype begin = text.startsWith(u'-') ? 1 : 0;
    qsizetype end = begin;
    QString digits;
    while (end < text.size() &&
           (text[end].isDigit() ||
            (text[end] == u' ' && end + 1 < text.size() && text[end + 1].isDigit()))) {
        if (text[end].isDigit())
            digits += text[end];
        ++end;
    }
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A blank goes before each digit that starts a group of three counted from the right. With
        // seven digits, that is before the 2nd and the 5th.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u' ';
        grouped += digits[i];
    }
    return text.left(begin) + grouped + text.mid(end);
}

} // namespace

QString DisplayFormat::formatFloat(double value, const QString &pattern)
{
    // The number part runs from the first to the last placeholder; the rest is literal text.
    const auto isPlaceholder = [](QChar c) {
        return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('.');
    };
    qsizetype first = 0;
    while (first < pattern.size() && !isPlaceholder(pattern.at(first)))
        ++first;
    qsizetype last = pattern.size() - 1;
    while (last >= first && pattern.at(last) != QLatin1Char('#') &&
           pattern.at(last) != QLatin1Char('0'))
        --last;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    // "# ##0.00 руб." splits into an empty prefix, the number "# ##0.00" and the suffix " руб.",
    // so 1234.5 gives "1 234.50 руб.".
    const QString number = pattern.mid(first, last - first + 1);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const QString intPattern = point < 0 ? number : number.left(point);
    const QString fracPattern = point < 0 ? QString() : number.mid(point + 1);
    const int decimals =
        int(fracPattern.count(QLatin1Char('0')) + fracPattern.count(QLatin1Char('#')));
    // decimals counts every fraction placeholder and sets the rounding precision. required counts
    // only the 0s, the decimals that always show.
    const int required = int(fracPattern.count(QLatin1Char('0')));

    QString text = QLocale::c().toString(std::fabs(value), 'f', decimals);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString digits = dot < 0 ? text : text.left(dot);
    QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    while (fraction.size() > required && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const auto allZero = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c == QLatin1Char('0'); });
    };
    const bool isZero = allZero(digits) && allZero(fraction);
    // With the pattern "#", a zero value prints as empty text.
    if (digits == QLatin1String("0") && !intPattern.contains(QLatin1Char('0')))
        digits.clear();

    QString integer;
    qsizetype remaining = digits.size();
    for (qsizetype i = intPattern.size() - 1; i >= 0; --i) {
        const QChar c = intPattern.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
            if (remaining > 0)
                integer.prepend(digits.at(--remaining));
            else if (c == QLatin1Char('0'))
                integer.prepend(QLatin1Char('0'));
        } else if (remaining > 0) {
            integer.prepend(c);
        }
    }
    // Digits left once the pattern is used up go in front without separators: 1234 with "0" gives
    // "1234".
    integer.prepend(digits.left(remaining));

    QString result = integer;
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    // A value that shows only zeros gets no minus sign.
    if (value < 0 && !isZero)
        result.prepend(QLatin1Char('-'));
    return prefix + result + suffix;
}

QString DisplayFormat::formatAmount(double value)
{
    return DisplayFormat::formatFloat(value, QStringLiteral("### ### ##0.00"));
}

QString DisplayFormat::format(double value, const QString &pattern)
{
    QString text = DisplayFormat::formatFloat(value, pattern);
    qsizetype start = 0;
    // Removes blanks at the start only, so a prefix of blanks such as "  0" goes.
    while (start < text.size() && text[start] == u' ')
        ++start;
    text = text.mid(start);
    // The pattern's blanks end where the pattern does: longer numbers are grouped all the way.
    return groupsThousands(pattern) ? regroup(text) : text;
}

QString DisplayFormat::format(const QVariant &value, const QString &pattern)
{
    // Invalid and null variants both give empty text before any conversion is tried.
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    return format(number, pattern);
}
