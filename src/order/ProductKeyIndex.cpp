/*
 * Reads fPrice once into three hashes keyed by normalized code, article and barcode. find probes
 * them in that order and returns the first hit, or an error message when the key is shared or
 * found nowhere.
 */
#include "order/ProductKeyIndex.h"

#include "data/Database.h"
#include "data/Statement.h"

namespace {

// Empty keys are not indexed; a repeat with the same id keeps it, and a repeat with a different id
// marks the key -1.
void remember(QHash<QString, int> &map, const QString &key, int id)
{
    if (key.isEmpty())
        return;
    auto it = map.find(key);
    if (it == map.end())
        map.insert(key, id);
    else if (it.value() != id)
        it.value() = -1;
}

} // namespace

QString ProductKeyIndex::normalized(const QString &key)
{
    return key.trimmed().toUpper();
}

ProductKeyIndex::ProductKeyIndex(Database &db)
{
    Statement q = db.prepare(QStringLiteral("select id, code, articul, barcode from fPrice"));
    while (q.step()) {
        const int id = q.columnInt(0);
        remember(m_code, normalized(q.columnText(1)), id);
        remember(m_articul, normalized(q.columnText(2)), id);
        remember(m_barcode, normalized(q.columnText(3)), id);
    }
}

ProductKeyIndex::Match ProductKeyIndex::find(const QString &key) const
{
    // The key is normalized the same way as at construction, so "ab-1 " matches a code stored as
    // "AB-1".
    const QString k = normalized(key);
    const struct {
        const QHash<QString, int> &map;
        const char16_t *what;
    } kinds[] = {{m_code, u"код"}, {m_articul, u"артикул"}, {m_barcode, u"штрихкод"}};
    for (const auto &kind : kinds) {
        const auto it = kind.map.constFind(k);
        if (it == kind.map.constEnd())
            continue;
        // A key shared in an earlier hash ends the search with an error; the later hashes are not
        // tried.
        if (it.value() > 0)
            return {it.value(), QString()};
        return {0, QStringLiteral("%1 «%2» есть у нескольких товаров, укажите код товара")
                       .arg(QString::fromUtf16(kind.what), key.trimmed())};
    }
    return {0, QStringLiteral("товар «%1» не найден ни по коду, ни по артикулу, ни по штрихкоду")
                   .arg(key.trimmed())};
}
