/*
 * Holds the fields of the current line of an ExportLines, split once at semicolons, and converts
 * them by number. A failed conversion goes through that reader's fail, so the message names the
 * file, the line and the field. The fields are views into the reader's text, so the reader must
 * outlive this object.
 */
#pragma once

#include "data/ExportConversions.h"
#include "data/ExportLines.h"

#include <QStringView>
#include <QVarLengthArray>

// Converts the fields of one line, naming the field when one fails.
class LineReader {
public:
    LineReader(const ExportLines &lines, int count) : m_lines(lines)
    {
        // As ExtractField for every n, in one pass; missing fields are empty.
        const QStringView line = lines.line();
        qsizetype start = 0;
        for (int n = 0; n < count; ++n) {
            // A field past the line's end is empty. With "a;b" and a count of 4, fields 1 and 2
            // are "a" and "b" and fields 3 and 4 are empty; fields beyond the count are not split
            // off.
            if (start > line.size()) {
                m_fields.append(QStringView());
                continue;
            }
            qsizetype end = line.indexOf(QLatin1Char(';'), start);
            if (end < 0)
                end = line.size();
            m_fields.append(line.mid(start, end - start));
            start = end + 1;
        }
    }

    // n counts from 1, up to the count given to the constructor.
    QStringView field(int n) const { return m_fields[n - 1]; }

    double real(int n, const char16_t *name) const
    {
        ExportConversions::Failure failure = ExportConversions::Failure::None;
        if (const auto value = ExportConversions::toFloat(field(n), &failure))
            return *value;
        // fail is [[noreturn]]: it raises ImportError for the kind of failure, so no value is
        // needed after it.
        m_lines.fail(QString::fromUtf16(name), field(n), failure);
    }
    int whole(int n, const char16_t *name) const
    {
        ExportConversions::Failure failure = ExportConversions::Failure::None;
        if (const auto value = ExportConversions::toWhole(field(n), &failure))
            return *value;
        m_lines.fail(QString::fromUtf16(name), field(n), failure);
    }
    int integer(int n, const char16_t *name) const
    {
        ExportConversions::Failure failure = ExportConversions::Failure::None;
        if (const auto value = ExportConversions::toInteger(field(n), &failure))
            return *value;
        m_lines.fail(QString::fromUtf16(name), field(n), failure);
    }
    bool flag(int n, const char16_t *name) const
    {
        ExportConversions::Failure failure = ExportConversions::Failure::None;
        if (const auto value = ExportConversions::toFlag(field(n), &failure))
            return *value;
        m_lines.fail(QString::fromUtf16(name), field(n), failure);
    }
    // The field cut to a text field's size.
    QStringView text(int n, int size) const
    {
        const QStringView value = field(n);
        // The cut is in UTF-16 units: "abcdef" with a size of 4 gives "abcd".
        return value.size() > size ? value.first(size) : value;
    }

private:
    const ExportLines &m_lines;
    QVarLengthArray<QStringView, 20> m_fields;
};
