/*
 * Works out what an order list would do to the order without changing the database. It parses the
 * text, looks up each key through ProductKeyIndex and reads the quantities zakaz already holds per
 * product. Lines naming the same product are merged into one item, and unusable lines are
 * collected as problems. Codes and names are then read from fPrice, and the problems are sorted by
 * line number. quantities() hands the merged items to OrderBook::addQuantities.
 */
#include "order/OrderListPreview.h"

#include "data/Database.h"
#include "data/Statement.h"
#include "order/OrderListParser.h"
#include "order/ProductKeyIndex.h"

#include <QHash>

#include <algorithm>

OrderListPreview OrderListPreview::build(Database &db, const QString &text)
{
    OrderListPreview preview;
    const QList<OrderListParser::Line> lines = OrderListParser::parse(text);
    if (lines.isEmpty())
        return preview;
    const ProductKeyIndex index(db);

    // Sums kol over every zakaz row of a product, since a product may have more than one row.
    QHash<int, int> ordered;
    {
        Statement q = db.prepare(
            QStringLiteral("select idprice, sum(kol) from zakaz where idprice>0 group by idprice"));
        while (q.step())
            ordered.insert(q.columnInt(0), q.columnInt(1));
    }

    QHash<int, qsizetype> itemOf; // product ID -> position in items
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const OrderListParser::Line &line = lines.at(i);
        const ProductKeyIndex::Match match =
            line.key.isEmpty() ? ProductKeyIndex::Match{} : index.find(line.key);
        // A first line that names no product and carries no quantity is the columns' titles.
        if (i == 0 && match.priceId == 0 && !line.error.isEmpty()) {
            preview.headerLine = line.lineNumber;
            continue;
        }
        // A quantity error takes precedence over a lookup error.
        const QString reason = !line.error.isEmpty() ? line.error : match.error;
        if (!reason.isEmpty()) {
            preview.problems.append({line.lineNumber, line.text, reason});
            continue;
        }
        auto it = itemOf.find(match.priceId);
        if (it == itemOf.end()) {
            Item item;
            item.priceId = match.priceId;
            item.orderedBefore = ordered.value(match.priceId);
            it = itemOf.insert(match.priceId, preview.items.size());
            preview.items.append(item);
        }
        Item &item = preview.items[it.value()];
        const qint64 sum = qint64(item.listQuantity) + line.quantity;
        // The limit counts what the order already holds; with 999999990 ordered, a line of 20 is
        // refused while the product's earlier lines stay.
        if (sum + item.orderedBefore > OrderListParser::kMaxQuantity) {
            preview.problems.append(
                {line.lineNumber, line.text,
                 QStringLiteral("вместе с другими строками товара количество больше %1")
                     .arg(OrderListParser::kMaxQuantity)});
            continue;
        }
        item.listQuantity = int(sum);
        item.resulting = item.orderedBefore + item.listQuantity;
        item.lineNumbers.append(line.lineNumber);
    }
    // A product all of whose lines were refused keeps no item.
    preview.items.removeIf([](const Item &item) { return item.listQuantity == 0; });

    Statement q = db.prepare(QStringLiteral("select code, fullname from fPrice where id=?1"));
    for (Item &item : preview.items) {
        q.bind(1, item.priceId);
        if (q.step()) {
            item.code = q.columnText(0);
            item.name = q.columnText(1);
        }
        q.reset();
    }
    // Each line yields at most one problem, so line numbers are unique and the sort gives a
    // definite order.
    std::sort(preview.problems.begin(), preview.problems.end(),
              [](const Problem &a, const Problem &b) { return a.lineNumber < b.lineNumber; });
    return preview;
}

QList<QPair<int, int>> OrderListPreview::quantities() const
{
    QList<QPair<int, int>> result;
    result.reserve(items.size());
    for (const Item &item : items)
        result.append({item.priceId, item.listQuantity});
    return result;
}
