/*
 * Price arithmetic for an order line and the formatting of its amounts. The discount percent comes
 * from the discount box and is capped by the product's maximum discount. It is then applied to the
 * list price, rounded to cents. lineAmounts derives the line's list, discounted and discount
 * amounts, and formatFloat with the totals texts turns amounts into the text of the order totals
 * line.
 */
#include "browse/Pricing.h"

#include <QLocale>
#include <algorithm>

#include <cfenv>
#include <cmath>

namespace Pricing {

double roundTo(double value, double step)
{
    // The step is the double nearest to the decimal step; widening it keeps that error, which
    // is what makes a decimal half such as 0.375 fall just below the half.
    const long double quotient = static_cast<long double>(value) / static_cast<long double>(step);
    // For example, roundTo(2.346, 0.01) gives 234.6, then 235, then 2.35. An exact half goes to
    // the even neighbour, so roundTo(2.5, 1) is 2.
    const long double whole = std::rintl(quotient); // default mode: nearest, halves to even
    return static_cast<double>(whole) * step;
}

double round2(double value)
{
    return roundTo(value, 0.01);
}

std::optional<double> parseDiscountBox(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The C locale reads '.' as the decimal point whatever the system locale. Blank or unreadable
    // text, infinity and NaN all give nullopt.
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double orderPercent(std::optional<double> discountBox)
{
    // Only a box value below 100 is used. An empty box, or a value of 100 or more, gives 0.
    if (discountBox && *discountBox < 100)
        return *discountBox;
    return 0;
}

double limitPercent(double orderPercent, double maxDiscount)
{
    double p = orderPercent;
    // The maximum caps the percent unless it rounds to zero at four decimals, which means no cap.
    // With 15 asked, a maximum of 10 gives 10, and a maximum of 0 gives 15.
    if (maxDiscount < p && roundTo(maxDiscount, 0.0001) != 0)
        p = maxDiscount;
    // A maximum of exactly 0.01 gives no discount at all.
    if (maxDiscount == 0.01)
        p = 0;
    return p;
}

double effectiveDiscount(std::optional<double> discountBox, double maxDiscount)
{
    return limitPercent(orderPercent(discountBox), maxDiscount);
}

double discountedPrice(double listPrice, double percent)
{
    // For 200 at 12.5%: 0.875 * 200 = 175.
    return round2((100 - percent) / 100 * listPrice);
}

LineAmounts lineAmounts(double listPrice, double percent, int kol)
{
    LineAmounts a;
    a.cenaPrice = listPrice;
    a.procentDiscount = percent;
    a.cena = discountedPrice(listPrice, percent);
    // summa is kol times the rounded price and is not rounded again. The two discounts are
    // differences of list and discounted amounts, each rounded to cents. List 10.01 at 10% gives
    // cena 9.01, cenaDiscount 1, and for kol 3 summaPrice 30.03 and summaDiscount 3.
    a.summa = kol * a.cena;
    a.cenaDiscount = round2(listPrice - a.cena);
    a.summaPrice = kol * listPrice;
    a.summaDiscount = round2(a.summaPrice - a.summa);
    return a;
}

QString formatFloat(double value, const QString &pattern)
{
    // The number part runs from the first to the last placeholder; the rest is literal text.
    const auto isPlaceholder = [](QChar c) {
        return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('.');
    };
    qsizetype first = 0;
    while (first < pattern.size() && !isPlaceholder(pattern.at(first)))
        ++first;
    // The number part ends at the last # or 0, so a '.' after it, or text such as " руб.", goes to
    // the suffix.
    qsizetype last = pattern.size() - 1;
    while (last >= first && pattern.at(last) != QLatin1Char('#') &&
           pattern.at(last) != QLatin1Char('0'))
        --last;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString number = pattern.mid(first, last - first + 1);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const QString intPattern = point < 0 ? number : number.left(point);
    const QString fracPattern = point < 0 ? QString() : number.mid(point + 1);
    const int decimals =
        int(fracPattern.count(QLatin1Char('0')) + fracPattern.count(QLatin1Char('#')));
    const int required = int(fracPattern.count(QLatin1Char('0')));

    // Formats the magnitude and adds the sign later, so -0.001 at two decimals shows "0.00", not
    // "-0.00".
    QString text = QLocale::c().toString(std::fabs(value), 'f', decimals);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString digits = dot < 0 ? text : text.left(dot);
    QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    // Optional (#) decimals lose trailing zeros, while required (0) ones stay: with "0.0#", 2.5
    // shows "2.5" and 2.57 shows "2.57".
    while (fraction.size() > required && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const auto allZero = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c == QLatin1Char('0'); });
    };
    const bool isZero = allZero(digits) && allZero(fraction);
    // A lone zero integer part is dropped when the integer pattern has no 0, so "#.##" shows 0.5
    // as ".5".
    if (digits == QLatin1String("0") && !intPattern.contains(QLatin1Char('0')))
        digits.clear();

    QString integer;
    qsizetype remaining = digits.size();
    // Fills placeholders from the right. A blank or other literal is kept only while digits remain
    // to its left: "### ### ##0.00" shows 1234567.5 as "1 234 567.50" and 5 as "5.00".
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
    integer.prepend(digits.left(remaining));

    QString result = integer;
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    if (value < 0 && !isZero)
        result.prepend(QLatin1Char('-'));
    return prefix + result + suffix;
}

QString formatAmount(double value)
{
    return formatFloat(value, QStringLiteral("### ### ##0.00"));
}

QString totalsText(double summaPrice, double summaDiscount)
{
    // The last figure is the list total minus the discount total, formatted on its own.
    return QStringLiteral("Сумма заказа: ") + formatAmount(summaPrice) + QStringLiteral(" - ") +
           formatAmount(summaDiscount) + QStringLiteral(" = ") +
           formatAmount(summaPrice - summaDiscount);
}

QString emptyTotalsText()
{
    // The same text totalsText gives for two zero amounts.
    return QStringLiteral("Сумма заказа: 0.00 - 0.00 = 0.00");
}

} // namespace Pricing
