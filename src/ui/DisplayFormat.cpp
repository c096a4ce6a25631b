#include "ui/DisplayFormat.h"

#include "browse/Pricing.h"

#include <QRegularExpression>

namespace {

// A blank between integer placeholders ("# ##0") stands for grouping by thousands.
bool groupsThousands(const QString &pattern)
{
    static const QRegularExpression grouping(QStringLiteral("[#0] +[#0]"));
    const qsizetype point = pattern.indexOf(u'.');
    return grouping.match(point < 0 ? pattern : pattern.left(point)).hasMatch();
}

// The integer digits at the start of the text (after a sign), grouped by three.
QString regroup(const QString &text)
{
    const qsizetype begin = text.startsWith(u'-') ? 1 : 0;
    qsizetype end = begin;
    QString digits;
    while (end < text.size() &&
           (text[end].isDigit() ||
            (text[end] == u' ' && end + 1 < text.size() && text[end + 1].isDigit()))) {
        if (text[end].isDigit())
            digits += text[end];
        ++end;
    }
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u' ';
        grouped += digits[i];
    }
    return text.left(begin) + grouped + text.mid(end);
}

} // namespace

QString DisplayFormat::format(double value, const QString &pattern)
{
    QString text = Pricing::formatFloat(value, pattern);
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    text = text.mid(start);
    // The pattern's blanks end where the pattern does: longer numbers are grouped all the way.
    return groupsThousands(pattern) ? regroup(text) : text;
}

QString DisplayFormat::format(const QVariant &value, const QString &pattern)
{
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    return format(number, pattern);
}
