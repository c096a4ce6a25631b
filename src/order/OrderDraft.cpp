/*
 * Turns the current order into an OrderDraft, writes it as compact JSON, reads it back and puts it
 * into an OrderBook. `of` copies each zakaz row's product ID, quantity, code and name, along with
 * the discount text and the unsaved flag. `save` writes the JSON to a temporary working file and
 * then replaces the draft path with it. `load` gives an empty draft when there is no file, and
 * refuses a file whose parse, format tag or line count does not check out. `restoreInto` leaves
 * out lines whose product has left fPrice, and `droppedText` turns those lines into one message
 * for the user.
 */
#include "order/OrderDraft.h"

#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/ErrorReason.h"
#include "data/Statement.h"
#include "data/WorkingFile.h"
#include "order/OrderBook.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cerrno>

namespace {

// The tag written into every draft and demanded by load; a well-formed JSON file with any other
// tag is refused as damaged.
const QString kFormat = QStringLiteral("FerrowCatalog order draft");

} // namespace

OrderDraft OrderDraft::of(const OrderBook &order, bool unsaved)
{
    OrderDraft draft;
    draft.discountText = order.discountText();
    draft.unsaved = unsaved;
    // Rows are read in id order, so the draft keeps the lines in the same order as the zakaz
    // table.
    Statement q = order.database().prepare(
        QStringLiteral("select idprice, kol, code, fullname from zakaz order by id"));
    while (q.step())
        draft.lines.append({q.columnInt(0), q.columnInt(1), q.columnText(2), q.columnText(3)});
    return draft;
}

void OrderDraft::save(const QString &filePath) const
{
    QJsonArray rows;
    for (const Line &line : lines)
        rows.append(QJsonArray{line.priceId, line.kol, line.code, line.name});
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("discount"), discountText);
    root.insert(QStringLiteral("unsaved"), unsaved);
    root.insert(QStringLiteral("lines"), rows);
    // The line count last: a file cut short cannot pass for a whole draft.
    root.insert(QStringLiteral("count"), int(lines.size()));
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
    // The bytes go to a temporary path first and are then moved over filePath, so a failed write
    // leaves the previous draft in place.
    const QString temporary = WorkingFile::temporaryPathFor(filePath);
    WorkingFile::writeBytes(temporary, bytes.constData(), bytes.size());
    WorkingFile::replaceAll({{temporary, filePath}});
}

OrderDraft OrderDraft::load(const QString &filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return {};
    // errno is cleared so that ErrorReason::ofSystem sees only a value set by this open.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw WorkingFileError(
            QStringLiteral("Черновик заказа %1 не читается: %2. Проверьте права на рабочий "
                           "каталог; заказ из черновика не восстановлен.")
                .arg(filePath, ErrorReason::ofSystem(errno, file.errorString())));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A document that is not an object yields an empty object here, whose missing format then
    // fails the check below.
    const QJsonObject root = doc.object();
    const QJsonArray rows = root.value(QStringLiteral("lines")).toArray();
    // A missing count reads as -1, which never equals a size, so a file without it is refused; a
    // count of 3 with two rows is refused too.
    if (error.error != QJsonParseError::NoError ||
        root.value(QStringLiteral("format")).toString() != kFormat ||
        root.value(QStringLiteral("count")).toInt(-1) != rows.size())
        throw WorkingFileError(
            QStringLiteral("Черновик заказа %1 повреждён, заказ из него не восстановлен.")
                .arg(filePath));
    OrderDraft draft;
    draft.discountText = root.value(QStringLiteral("discount")).toString();
    draft.unsaved = root.value(QStringLiteral("unsaved")).toBool();
    for (const QJsonValue &value : rows) {
        // A row that is not an array reads as empty, and the missing positions give 0 and empty
        // strings, so its priceId of 0 is skipped by restoreInto.
        const QJsonArray row = value.toArray();
        draft.lines.append(
            {row.at(0).toInt(), row.at(1).toInt(), row.at(2).toString(), row.at(3).toString()});
    }
    return draft;
}

OrderDraft::Restored OrderDraft::restoreInto(OrderBook &order) const
{
    Restored restored;
    QList<QPair<int, int>> quantities;
    Statement exists = order.database().prepare(QStringLiteral("select 1 from fPrice where id=?1"));
    for (const Line &line : lines) {
        // Lines with no product ID or a quantity below 1 are skipped silently and do not appear in
        // dropped.
        if (line.priceId <= 0 || line.kol < 1)
            continue;
        exists.bind(1, line.priceId);
        const bool found = exists.step();
        // The statement is reset so it can be bound and run again for the next line.
        exists.reset();
        if (found)
            quantities.append({line.priceId, line.kol});
        else
            restored.dropped.append(line);
    }
    // The discount first, so the lines are priced with it as they were.
    order.setDiscountText(discountText);
    order.addQuantities(quantities);
    // Set last, so the flag ends as the draft recorded it even if the calls above change it.
    order.setUnsavedChanges(unsaved);
    return restored;
}

QString OrderDraft::droppedText(const QList<Line> &dropped)
{
    if (dropped.isEmpty())
        return QString();
    QStringList names;
    for (const Line &line : dropped)
        names << QStringLiteral("%1 %2 (%3 шт.)")
                     .arg(line.code.trimmed(), line.name.trimmed())
                     .arg(line.kol);
    return QStringLiteral("Товаров этих строк сохранённого заказа больше нет в прайсе, они не "
                          "восстановлены: ") +
           names.join(QStringLiteral("; ")) + u'.';
}
