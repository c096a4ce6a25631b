#include "data/ExportLines.h"

#include "common/TextUtils.h"
#include "data/ErrorReason.h"
#include "data/ImportError.h"

#include <QFile>
#include <cerrno>

using namespace ExportConversions;

ExportLines::ExportLines(const QString &path, const QString &fileName) : m_fileName(fileName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("Не удалось прочитать файл %1: %2.")
                              .arg(fileName, ErrorReason::ofSystem(errno, file.errorString())));
    // Exports come in the Cyrillic Windows code page, now and then saved as UTF-8 by mistake.
    m_text = TextUtils::fromCp1251OrUtf8(file.readAll());
    m_end = m_text.size();
    nextLine(); // the header, whatever it holds
}

// Hands the lines after about the middle of those left to a second reader, which numbers
// them as this one would have; this one then ends before them.
ExportLines ExportLines::splitOffSecondHalf()
{
    ExportLines second(*this);
    const qsizetype middle = m_pos + (m_end - m_pos) / 2;
    const qsizetype cut = QStringView(m_text).first(m_end).indexOf(QLatin1Char('\n'), middle);
    if (cut < 0) {
        second.m_pos = m_end;
        return second;
    }
    second.m_pos = cut + 1;
    second.m_number =
        m_number + int(QStringView(m_text).mid(m_pos, cut + 1 - m_pos).count(QLatin1Char('\n')));
    m_end = cut + 1;
    return second;
}

// The next line, trimmed; false at the end of the file.
bool ExportLines::nextLine()
{
    if (m_pos >= m_end)
        return false;
    qsizetype end = QStringView(m_text).first(m_end).indexOf(QLatin1Char('\n'), m_pos);
    if (end < 0)
        end = m_end;
    m_line = trimLine(QStringView(m_text).mid(m_pos, end - m_pos));
    m_pos = end + 1;
    ++m_number;
    return true;
}

void ExportLines::fail(const QString &field, QStringView text, const QString &why) const
{
    failAt(m_number, field, text, why);
}
void ExportLines::failAt(int number, const QString &field, QStringView text,
                         const QString &why) const
{
    throw ImportError(QStringLiteral("%1, строка %2, поле %3: \"%4\" %5")
                          .arg(m_fileName)
                          .arg(number)
                          .arg(field, quoted(text), why));
}

QString ExportLines::quoted(QStringView text)
{
    const qsizetype shown = 60;
    QString result = text.left(shown).toString();
    for (QChar &c : result)
        if (c.unicode() < 0x20)
            c = QChar(QChar::ReplacementCharacter);
    if (text.size() > shown)
        result += QStringLiteral("…");
    return result;
}

void ExportLines::fail(const QString &field, QStringView text, Failure failure) const
{
    switch (failure) {
    case Failure::OutOfRange:
        fail(field, text, QStringLiteral("вне допустимых пределов"));
    case Failure::NotAnInteger:
        fail(field, text, QStringLiteral("не является целым числом"));
    default:
        fail(field, text, QStringLiteral("не является числом"));
    }
}
