#include "order/Pricing.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

namespace Pricing {

double roundTo(double value, double step)
{
    // The step is the double nearest to the decimal step; widening it keeps that error, which
    // is what makes a decimal half such as 0.375 fall just below the half.
    const long double quotient = static_cast<long double>(value) / static_cast<long double>(step);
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
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double orderPercent(std::optional<double> discountBox)
{
    if (discountBox && *discountBox < 100)
        return *discountBox;
    return 0;
}

double limitPercent(double orderPercent, double maxDiscount)
{
    double p = orderPercent;
    if (maxDiscount < p && roundTo(maxDiscount, 0.0001) != 0)
        p = maxDiscount;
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
    return round2((100 - percent) / 100 * listPrice);
}

LineAmounts lineAmounts(double listPrice, double percent, int kol)
{
    LineAmounts a;
    a.cenaPrice = listPrice;
    a.procentDiscount = percent;
    a.cena = discountedPrice(listPrice, percent);
    a.summa = kol * a.cena;
    a.cenaDiscount = round2(listPrice - a.cena);
    a.summaPrice = kol * listPrice;
    a.summaDiscount = round2(a.summaPrice - a.summa);
    return a;
}

} // namespace Pricing
