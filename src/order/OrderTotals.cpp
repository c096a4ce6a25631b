/*
 * Builds the label under the order grid from the list total and the discount total, with their
 * difference as the third amount.
 */
#include "order/OrderTotals.h"

#include "common/DisplayFormat.h"

namespace OrderTotals {

QString text(double summaPrice, double summaDiscount)
{
    return QStringLiteral("Сумма заказа: ") + DisplayFormat::formatAmount(summaPrice) +
           QStringLiteral(" - ") + DisplayFormat::formatAmount(summaDiscount) +
           QStringLiteral(" = ") + DisplayFormat::formatAmount(summaPrice - summaDiscount);
}

QString emptyText()
{
    return QStringLiteral("Сумма заказа: 0.00 - 0.00 = 0.00");
}

} // namespace OrderTotals
