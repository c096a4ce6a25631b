#pragma once

#include <QString>

// The label under the order grid.
namespace OrderTotals {

// "Сумма заказа: S - D = S-D", each amount as "### ### ##0.00".
QString text(double summaPrice, double summaDiscount);
QString emptyText();

} // namespace OrderTotals
