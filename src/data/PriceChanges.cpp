/*
 * Compares two price snapshots product by product and turns each difference into a PriceChange
 * holding both sides' prices and stocks. comparePriceLists walks both ID-ordered entry lists once.
 * changeOf fills a change from whichever of the old and new entries exist, and kindText gives each
 * kind its label.
 */
#include "data/PriceChanges.h"

#include <cmath>

namespace {

// Prices come from text with two decimals; a difference below half a kopeck is no change.
bool samePrice(double a, double b)
{
    return std::fabs(a - b) < 0.005;
}

// The ID, code and name come from the new entry when there is one, so a renamed product shows its
// new name; a side that is missing leaves its price and stock at 0.
PriceChange changeOf(PriceChange::Kind kind, const PriceSnapshot::Entry *before,
                     const PriceSnapshot::Entry *after)
{
    const PriceSnapshot::Entry &e = after ? *after : *before;
    PriceChange c;
    c.kind = kind;
    c.id = e.id;
    c.code = e.code;
    c.name = e.name;
    if (before) {
        c.oldPrice = before->cena;
        c.oldStock = before->koltek;
    }
    if (after) {
        c.newPrice = after->cena;
        c.newStock = after->koltek;
    }
    // Example: 200 to 210 gives (210 - 200) / 200 * 100 = 5; when the old price is exactly 0,
    // percent stays empty.
    if (before && after && before->cena != 0)
        c.percent = (after->cena - before->cena) / before->cena * 100.0;
    return c;
}

} // namespace

QString PriceChange::kindText(Kind kind)
{
    switch (kind) {
    case New:
        return QStringLiteral("Новый товар");
    case Gone:
        return QStringLiteral("Нет в прайсе");
    case PriceUp:
        return QStringLiteral("Цена выросла");
    case PriceDown:
        return QStringLiteral("Цена снизилась");
    case OutOfStock:
        return QStringLiteral("Закончился на складе");
    case BackInStock:
        return QStringLiteral("Снова на складе");
    }
    return QString();
}

QList<PriceChange> comparePriceLists(const PriceSnapshot &before, const PriceSnapshot &after)
{
    QList<PriceChange> changes;
    const auto &a = before.entries;
    const auto &b = after.entries;
    size_t i = 0, j = 0;
    // Both lists are in ID order: one merge pass.
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i].id < b[j].id)) {
            changes.append(changeOf(PriceChange::Gone, &a[i], nullptr));
            ++i;
        } else if (i == a.size() || b[j].id < a[i].id) {
            changes.append(changeOf(PriceChange::New, nullptr, &b[j]));
            ++j;
        } else {
            const PriceSnapshot::Entry &o = a[i];
            const PriceSnapshot::Entry &n = b[j];
            if (!samePrice(o.cena, n.cena))
                changes.append(changeOf(
                    n.cena > o.cena ? PriceChange::PriceUp : PriceChange::PriceDown, &o, &n));
            // Stock is checked apart from the price, so a product going from 200 with 3 in stock
            // to 210 with 0 yields PriceUp and then OutOfStock.
            if (o.koltek > 0 && n.koltek <= 0)
                changes.append(changeOf(PriceChange::OutOfStock, &o, &n));
            else if (o.koltek <= 0 && n.koltek > 0)
                changes.append(changeOf(PriceChange::BackInStock, &o, &n));
            ++i;
            ++j;
        }
    }
    return changes;
}
