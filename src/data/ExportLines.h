#pragma once

#include "data/ExportConversions.h"

#include <QString>
#include <QStringView>

// The lines of an export after its header, with their line numbers in the file.
class ExportLines {
public:
    // Reads the whole file; the header line is passed over. Raises ImportError when the file
    // cannot be read.
    ExportLines(const QString &path, const QString &fileName);

    // Hands the lines after about the middle of those left to a second reader, which numbers
    // them as this one would have; this one then ends before them.
    ExportLines splitOffSecondHalf();

    qsizetype remainingSize() const { return m_end - m_pos; }

    // The next line, trimmed; false at the end of the file.
    bool nextLine();

    QStringView line() const { return m_line; }
    int number() const { return m_number; }
    const QString &fileName() const { return m_fileName; }

    // Raise ImportError naming the file, the line, the field and its text.
    [[noreturn]] void fail(const QString &field, QStringView text, const QString &why) const;
    [[noreturn]] void failAt(int number, const QString &field, QStringView text,
                             const QString &why) const;
    [[noreturn]] void fail(const QString &field, QStringView text,
                           ExportConversions::Failure failure) const;

    // The field as the message shows it: a garbage field can be megabytes long or hold control
    // characters, and the message must stay one readable line.
    static QString quoted(QStringView text);

private:
    QString m_fileName;
    QString m_text;
    QStringView m_line;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    int m_number = 0;
};
