/*
 * Keeps the current order in the zakaz table. Each operation prices a line from the product row
 * and the discount box through Pricing, writes it with bound statements and mirrors the line's
 * quantity into price.kolzak. All of that happens inside one transaction, after which notify
 * refreshes the totals text and emits the signals. The insert and update SQL are built from one
 * column list, with ?1 holding the key and bindLine filling ?2 onwards, so one binder serves both.
 * setKolUnguarded holds the shared add-or-change logic and runs only inside a caller's
 * transaction. A discount change reprices every line with one update that calls the SQL functions
 * registered in the constructor.
 */
#include "order/OrderBook.h"

#include "data/Database.h"
#include "data/Product.h"
#include "data/Statement.h"
#include "data/Transaction.h"
#include "order/OrderError.h"
#include "order/OrderTotals.h"
#include "order/Pricing.h"
#include "order/PricingSqlFunctions.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// The line fields after IDPRICE, bound from ?2 on.
const QString &lineColumns()
{
    // idprice is left out because ?1 carries it in the insert and the key in the update.
    static const QString list =
        ProductDetails::columns() + QLatin1Char(',') + OrderLine::figureColumns();
    return list;
}

const QString &insertLineSql()
{
    static const QString sql = [] {
        // One marker for idprice, plus one per listed column (commas + 1). Example: 20 listed
        // columns have 19 commas, giving ?1..?21.
        const qsizetype count = 1 + lineColumns().count(QLatin1Char(',')) + 1;
        QStringList marks;
        for (qsizetype i = 1; i <= count; ++i)
            marks << QStringLiteral("?") + QString::number(i);
        return QStringLiteral("insert into zakaz (idprice,") + lineColumns() +
               QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    }();
    return sql;
}

QString updateLineSql(const QString &keyColumn)
{
    QStringList sets;
    const QStringList columns = lineColumns().split(QLatin1Char(','));
    // Column i gets ?i+2, the same position it has in insertLineSql, so bindLine fills either
    // statement.
    for (int i = 0; i < columns.size(); ++i)
        sets << columns.at(i) + QStringLiteral("=?") + QString::number(i + 2);
    return QStringLiteral("update zakaz set ") + sets.join(QLatin1Char(',')) +
           QStringLiteral(" where ") + keyColumn + QStringLiteral("=?1");
}

// Blanks and control characters at both ends, as SQL's trim with the same characters.
QString trimBlanks(const QString &text)
{
    // Space and characters 9 to 13, the same set setDiscountText passes to SQL trim.
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || (c >= QChar(9) && c <= QChar(13));
    };
    // Example: "\t ab c \n" becomes "ab c"; inner blanks stay, and an all-blank text becomes
    // empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Binds the product's details, the quantity and the amounts to ?2 .. ?21. The quantity and
// discount changes store the texts trimmed; a posted line copies them as they are.
void bindLine(Statement &q, const Product &p, int kol, double percent, bool trimmed)
{
    const Pricing::LineAmounts a = Pricing::lineAmounts(p.cena, percent, kol);
    // When trimmed is false, no trimming function is passed.
    p.bind(q, 2, trimmed ? trimBlanks : std::function<QString(const QString &)>());
    // kol and then the seven amounts are bound by position, so their order must follow
    // OrderLine::figureColumns, from which the SQL lists these columns.
    const int i = 2 + ProductDetails::columnCount;
    q.bind(i, kol)
        .bind(i + 1, a.cenaPrice)
        .bind(i + 2, a.procentDiscount)
        .bind(i + 3, a.cena)
        .bind(i + 4, a.summa)
        .bind(i + 5, a.cenaDiscount)
        .bind(i + 6, a.summaPrice)
        .bind(i + 7, a.summaDiscount);
}

struct LineKey {
    int idPrice = 0;
    QString code;
};

// Returns nullopt when no line has this id. A null idprice reads as 0, which callers treat as a
// line without a product.
std::optional<LineKey> lineKey(Database &db, int lineId)
{
    Statement q = db.prepare(QStringLiteral("select idprice, code from zakaz where id=?1"));
    q.bind(1, lineId);
    if (!q.step())
        return std::nullopt;
    LineKey key{q.isNull(0) ? 0 : q.columnInt(0), q.columnText(1)};
    q.reset();
    return key;
}

void deleteLineRow(Database &db, int lineId)
{
    Statement q = db.prepare(QStringLiteral("delete from zakaz where id=?1"));
    q.bind(1, lineId).exec();
}

} // namespace

OrderBook::OrderBook(Database &db, QObject *parent)
    : QObject(parent), m_db(db), m_totalsText(OrderTotals::emptyText())
{
    // The repricing update in setDiscountText calls these functions, so they must exist on this
    // connection before any discount change.
    registerPricingSqlFunctions(m_db);
}

std::optional<double> OrderBook::discountBox() const
{
    return Pricing::parseDiscountBox(m_discountText);
}

Product OrderBook::requireProduct(int priceId) const
{
    // Pricing from whatever row a lookup happened to stand on would be wrong: refuse instead.
    std::optional<Product> product = Product::find(m_db, priceId);
    if (!product)
        throw OrderError::productMissing(priceId);
    return *product;
}

void OrderBook::mirrorKol(int priceId, int kol)
{
    Statement q = m_db.prepare(QStringLiteral("update price set kolzak=?2 where id=?1"));
    q.bind(1, priceId).bind(2, kol).exec();
}

// A null kolzak means the product is not in the order.
void OrderBook::clearKol(int priceId)
{
    Statement q = m_db.prepare(QStringLiteral("update price set kolzak=null where id=?1"));
    q.bind(1, priceId).exec();
}

// Opens no transaction of its own; every caller already holds one.
void OrderBook::insertLine(const Product &product, int kol)
{
    Statement q = m_db.prepare(insertLineSql());
    q.bind(1, product.id);
    bindLine(q, product, kol, Pricing::effectiveDiscount(discountBox(), product.maxDiscount),
             false);
    q.exec();
    mirrorKol(product.id, kol);
}

// A non-positive id returns with no transaction and no notify. With no line and kol below 1, only
// kolzak is cleared, yet notify still runs. A missing product throws from requireProduct before
// commit.
void OrderBook::addOrderLine(int priceId, int kol)
{
    if (priceId <= 0)
        return; // a line without a product does not survive posting
    Transaction t(m_db);
    if (quantityOf(priceId).count > 0) {
        setKolUnguarded(priceId, kol);
    } else if (kol < 1) {
        clearKol(priceId);
    } else {
        insertLine(requireProduct(priceId), kol);
    }
    t.commit();
    notify(true);
}

// Below 1, every line of the product is deleted. Otherwise the lines are updated by idprice with
// trimmed texts. If no row matched, insertLine adds one with untrimmed texts and does its own
// mirroring, hence the early return.
void OrderBook::setKolUnguarded(int priceId, int kol)
{
    if (kol < 1) {
        Statement del = m_db.prepare(QStringLiteral("delete from zakaz where idprice=?1"));
        del.bind(1, priceId).exec();
        clearKol(priceId);
        return;
    }
    const Product product = requireProduct(priceId);
    Statement q = m_db.prepare(updateLineSql(QStringLiteral("idprice")));
    q.bind(1, priceId);
    bindLine(q, product, kol, Pricing::effectiveDiscount(discountBox(), product.maxDiscount), true);
    q.exec();
    if (m_db.changes() == 0) {
        insertLine(product, kol);
        return;
    }
    mirrorKol(priceId, kol);
}

void OrderBook::setOrderLineKol(int priceId, int kol)
{
    Transaction t(m_db);
    setKolUnguarded(priceId, kol);
    t.commit();
    notify(true);
}

void OrderBook::postLineKol(int lineId, int kol)
{
    // An unknown line id is ignored silently, before any transaction starts.
    const std::optional<LineKey> key = lineKey(m_db, lineId);
    if (!key)
        return;
    Transaction t(m_db);
    // A line without a product cannot be repriced, so it is deleted whatever kol is.
    if (kol > 0 && key->idPrice > 0) {
        const Product product = requireProduct(key->idPrice);
        Statement q = m_db.prepare(updateLineSql(QStringLiteral("id")));
        q.bind(1, lineId);
        bindLine(q, product, kol, Pricing::effectiveDiscount(discountBox(), product.maxDiscount),
                 false);
        q.exec();
        mirrorKol(key->idPrice, kol);
    } else {
        if (key->idPrice > 0)
            clearKol(key->idPrice);
        deleteLineRow(m_db, lineId);
    }
    t.commit();
    notify(true);
}

void OrderBook::deleteLine(int lineId)
{
    const std::optional<LineKey> key = lineKey(m_db, lineId);
    if (!key)
        return;
    Transaction t(m_db);
    // kolzak is cleared only for lines with a non-blank code, matching clear's trim(code)<>''
    // filter.
    if (!key->code.trimmed().isEmpty())
        clearKol(key->idPrice);
    deleteLineRow(m_db, lineId);
    t.commit();
    notify(true);
}

void OrderBook::clear()
{
    Transaction t(m_db);
    // Must run before the delete, since it finds the products through the zakaz lines the delete
    // removes.
    m_db.exec(QStringLiteral("update price set kolzak=null where id in "
                             "(select idprice from zakaz where trim(code)<>'')"));
    m_db.exec(QStringLiteral("delete from zakaz"));
    t.commit();
    notify(true);
}

void OrderBook::replaceLines(const QList<QPair<int, int>> &productQuantities)
{
    Transaction t(m_db);
    m_db.exec(QStringLiteral("update price set kolzak=null where id in "
                             "(select idprice from zakaz where trim(code)<>'')"));
    m_db.exec(QStringLiteral("delete from zakaz"));
    for (const auto &[priceId, kol] : productQuantities) {
        // Missing products are filtered out here, so requireProduct below never throws.
        if (priceId <= 0 || !Product::find(m_db, priceId))
            continue;
        // A product listed twice gets the later quantity, not the sum; a later kol below 1 deletes
        // its line.
        if (quantityOf(priceId).count > 0)
            setKolUnguarded(priceId, kol);
        else if (kol >= 1)
            insertLine(requireProduct(priceId), kol);
    }
    t.commit();
    notify(true);
}

void OrderBook::addQuantities(const QList<QPair<int, int>> &productQuantities)
{
    if (productQuantities.isEmpty())
        return;
    // An empty list returns earlier, with no transaction and no notify.
    Transaction t(m_db);
    // A long list prepares its statements once; the pricing is the single line's.
    QHash<int, int> ordered;
    {
        Statement q = m_db.prepare(
            QStringLiteral("select idprice, sum(kol) from zakaz where idprice>0 group by idprice"));
        while (q.step())
            ordered.insert(q.columnInt(0), q.columnInt(1));
    }
    Statement find = m_db.prepare(QStringLiteral("select ") + Product::columns() +
                                  QStringLiteral(" from fPrice where id=?1"));
    Statement insert = m_db.prepare(insertLineSql());
    Statement update = m_db.prepare(updateLineSql(QStringLiteral("idprice")));
    Statement mirror = m_db.prepare(QStringLiteral("update price set kolzak=?2 where id=?1"));
    // The box is read once, so every listed product is priced with the same discount.
    const std::optional<double> box = discountBox();
    for (const auto &[priceId, quantity] : productQuantities) {
        if (priceId <= 0 || quantity < 1)
            continue;
        find.bind(1, priceId);
        if (!find.step())
            throw OrderError::productMissing(priceId);
        const Product product = Product::fromRow(find);
        find.reset();
        const auto before = ordered.constFind(priceId);
        const bool hasLine = before != ordered.constEnd();
        // The running total in ordered grows with each item, so a product listed twice
        // accumulates. Example: a line of 3 with items (7,2),(7,5) gives 5, then 10. The sum is
        // taken in 64 bits and capped, so 2147483640 + 10 stays at 2147483647.
        const int kol = int(std::min<qint64>(qint64(hasLine ? before.value() : 0) + quantity,
                                             std::numeric_limits<int>::max()));
        Statement &q = hasLine ? update : insert;
        q.bind(1, priceId);
        // Existing lines are updated with trimmed texts; new lines are inserted with untrimmed
        // ones, as in setKolUnguarded.
        bindLine(q, product, kol, Pricing::effectiveDiscount(box, product.maxDiscount), hasLine);
        q.exec();
        q.reset();
        mirror.bind(1, priceId).bind(2, kol).exec();
        mirror.reset();
        ordered.insert(priceId, kol);
    }
    t.commit();
    notify(true);
}

// Only here is discountTextChanged emitted, so the box is told of the change while typing into it
// is never echoed back.
void OrderBook::clearDiscount()
{
    setDiscountText(QString());
    emit discountTextChanged(m_discountText);
}

void OrderBook::setDiscountText(const QString &text)
{
    m_discountText = text;
    m_unsaved = true;
    // An empty order is still marked unsaved, but only changed is emitted.
    if (isEmpty()) {
        emit changed();
        return;
    }
    // One statement for the whole order, priced by the same functions as a single line. A line
    // whose product left the price list finds no partner in the join and keeps its amounts.
    const QString percent = QStringLiteral("ferrow_percent(?1,p.maxdiscount)");
    // The same function with index 0 to 6, one per amount column, in the order bindLine binds the
    // amounts.
    const auto amount = [&](int n) {
        return QStringLiteral("ferrow_amount(%1,p.cena,%2,zakaz.kol)").arg(n).arg(percent);
    };
    // The details copied anew from the product, its texts trimmed as a single line's.
    QStringList details;
    const QStringList detailColumns = ProductDetails::columns().split(QLatin1Char(','));
    for (int k = 0; k < detailColumns.size(); ++k) {
        const QString &column = detailColumns.at(k);
        // Details from Product::Code through Product::Barcode are trimmed with trimBlanks's
        // character set; the rest are copied as they are.
        details << (Product::Code + k <= Product::Barcode
                        ? column + QStringLiteral("=trim(p.") + column +
                              QStringLiteral(",char(9,10,11,12,13,32))")
                        : column + QStringLiteral("=p.") + column);
    }
    Statement q = m_db.prepare(
        QStringLiteral("update zakaz set ") + details.join(QLatin1Char(',')) +
        QStringLiteral(",cenaprice=") + amount(0) + QStringLiteral(",procentdiscount=") +
        amount(1) + QStringLiteral(",cena=") + amount(2) + QStringLiteral(",summa=") + amount(3) +
        QStringLiteral(",cenadiscouint=") + amount(4) + QStringLiteral(",summaprice=") + amount(5) +
        QStringLiteral(",summadiscount=") + amount(6) +
        QStringLiteral(" from price as p where p.id=zakaz.idprice"));
    // The single ?1 is shared by every percent expression.
    q.bind(1, Pricing::orderPercent(discountBox()));
    q.exec();
    // false because kolzak does not change, so orderedQuantitiesChanged is not emitted.
    notify(false);
}

OrderBook::ProductQuantity OrderBook::quantityOf(int priceId) const
{
    Statement q = m_db.prepare(
        QStringLiteral("select count(*) as c, sum(kol) as k from zakaz where idprice=?1"));
    q.bind(1, priceId);
    q.step();
    // With no line, sum is null and reads as 0.
    ProductQuantity result{q.columnInt(0), q.isNull(1) ? 0 : q.columnInt(1)};
    q.reset();
    return result;
}

QList<int> OrderBook::lineIds() const
{
    QList<int> ids;
    Statement q = m_db.prepare(QStringLiteral("select id from zakaz order by id"));
    while (q.step())
        ids << q.columnInt(0);
    return ids;
}

std::optional<OrderLine> OrderBook::line(int lineId) const
{
    Statement q = m_db.prepare(QStringLiteral("select ") + OrderLine::columns() +
                               QStringLiteral(" from zakaz where id=?1"));
    q.bind(1, lineId);
    if (!q.step())
        return std::nullopt;
    OrderLine l = OrderLine::fromRow(q);
    q.reset();
    return l;
}

QList<OrderLine> OrderBook::lines() const
{
    QList<OrderLine> result;
    Statement q = m_db.prepare(QStringLiteral("select ") + OrderLine::columns() +
                               QStringLiteral(" from zakaz order by id"));
    while (q.step())
        result << OrderLine::fromRow(q);
    return result;
}

int OrderBook::lineCount() const
{
    Statement q = m_db.prepare(QStringLiteral("select count(*) from zakaz"));
    q.step();
    const int count = q.columnInt(0);
    q.reset();
    return count;
}

void OrderBook::updateTotals()
{
    Statement q = m_db.prepare(QStringLiteral(
        "select count(*), sum(summaprice) as summaP, sum(summadiscount) as summaD from zakaz"));
    q.step();
    // An empty order shows emptyText; otherwise the price and discount sums go to
    // OrderTotals::text.
    m_totalsText = q.columnInt(0) == 0 ? OrderTotals::emptyText()
                                       : OrderTotals::text(q.columnDouble(1), q.columnDouble(2));
    q.reset();
}

void OrderBook::markSaved()
{
    m_unsaved = false;
    emit changed();
}

void OrderBook::notify(bool quantities)
{
    // Totals are recomputed before linesChanged, so receivers reading totalsText see the new text;
    // changed is emitted last.
    m_unsaved = true;
    updateTotals();
    emit linesChanged();
    if (quantities)
        emit orderedQuantitiesChanged();
    emit changed();
}
