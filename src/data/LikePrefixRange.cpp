/*
 * Rewrites a SQL condition so that a LIKE with a literal start can also be answered from a range
 * on its column. Each quoted column followed by LIKE ?, outside all parentheses, whose pattern has
 * text before any wildcard becomes (column >= ? AND column < ? AND term). The prefix and its upper
 * bound are bound before the pattern. The helpers find that prefix and bound; the SQL is walked
 * once, character by character, copying it and collecting the parameters again in the new order.
 */
#include "data/LikePrefixRange.h"

#include <QRegularExpression>

namespace {

// The literal start of a LIKE pattern, up to the first wildcard.
QString literalPrefix(const QString &pattern)
{
    qsizetype end = 0;
    while (end < pattern.size() && pattern.at(end) != QLatin1Char('%') &&
           pattern.at(end) != QLatin1Char('_'))
        ++end;
    return pattern.left(end);
}

bool hasAsciiLetter(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 128 && c.isLetter())
            return true;
    return false;
}

QString asciiUpper(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return result;
}

// The least text above every text starting with the prefix (code point order is the order of
// the UTF-8 bytes SQLite compares); empty when there is none to be had simply.
QString upperBound(const QString &prefix)
{
    if (prefix.isEmpty())
        return {};
    const char16_t last = prefix.back().unicode();
    const char16_t next = char16_t(last + 1);
    // Past 0xFFFF there is no next unit, and a surrogate would have to be raised as a pair, so
    // both give up. For example, "ab" gives "ac".
    if (last == 0xFFFF || QChar::isSurrogate(last) || QChar::isSurrogate(next))
        return {};
    return prefix.chopped(1) + QChar(next);
}

} // namespace

SqlCondition withLikePrefixRanges(const SqlCondition &condition)
{
    // Capture 1 is the whole quoted column, with its quoted table if there is one; capture 3 is
    // the bare field name.
    static const QRegularExpression like(QStringLiteral(R"re((("[^"]+"\.)?"([^"]+)") LIKE \?)re"));
    SqlCondition result;
    int parameter = 0;
    int depth = 0;
    qsizetype pos = 0;
    const QString &sql = condition.sql;
    while (pos < sql.size()) {
        const QChar c = sql.at(pos);
        if (c == QLatin1Char('"')) {
            // An identifier: may start a LIKE term.
            const QRegularExpressionMatch m =
                like.match(sql, pos, QRegularExpression::NormalMatch,
                           QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                const QVariant patternValue = condition.parameters.value(parameter);
                const QString column = m.captured(1);
                const QString field = m.captured(3);
                QString prefix = literalPrefix(patternValue.toString());
                const bool upperField = field.endsWith(QStringLiteral("_IND"), Qt::CaseInsensitive);
                bool usable = depth == 0 && !prefix.isEmpty();
                // A prefix with an ASCII letter is kept only for a field named ..._IND, and then
                // in upper case: SQLite's LIKE ignores ASCII case by default, so a range over
                // mixed-case text would miss rows that match.
                if (usable && hasAsciiLetter(prefix)) {
                    usable = upperField;
                    prefix = asciiUpper(prefix);
                }
                const QString bound = usable ? upperBound(prefix) : QString();
                if (!bound.isEmpty()) {
                    result.sql += QStringLiteral("(") + column + QStringLiteral(" >= ? AND ") +
                                  column + QStringLiteral(" < ? AND ") + m.captured(0) +
                                  QStringLiteral(")");
                    result.parameters << prefix << bound;
                } else {
                    result.sql += m.captured(0);
                }
                // The pattern itself still follows the range, so the original LIKE decides every
                // row.
                result.parameters << patternValue;
                ++parameter;
                pos = m.capturedEnd(0);
                continue;
            }
            // Any other identifier is copied whole, so a parenthesis or ? inside quotes is neither
            // counted nor taken as a parameter; an unclosed quote takes the rest of the text.
            const qsizetype end = sql.indexOf(QLatin1Char('"'), pos + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            result.sql += sql.mid(pos, stop - pos);
            pos = stop;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char('?'))
            result.parameters << condition.parameters.value(parameter++);
        result.sql += c;
        ++pos;
    }
    return result;
}
