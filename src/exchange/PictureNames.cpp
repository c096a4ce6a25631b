#include "exchange/PictureNames.h"

#include "common/TextUtils.h"
#include "exchange/ExchangeFileError.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <array>
#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace PictureNames {

namespace {

// The longest file name most file systems take, in bytes of its encoded form.
constexpr qsizetype kMaxNameBytes = 255;

// Calls onLine for every line of the file, in order, reading it a block at a time; a line end
// at the very end of the file ends the last line and starts none. False when keepGoing ended
// the reading.
bool forEachLine(const QString &path, const KeepGoing &keepGoing,
                 const std::function<void(QStringView)> &onLine)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw ExchangeFileError(ExchangeFileError::Action::Read, path, errno);
    constexpr qint64 blockBytes = 1 << 20;
    constexpr int linesBetweenChecks = 4096;
    QString carried; // the start of a line that the block ended in
    bool afterCr = false;
    int lines = 0;
    for (;;) {
        if (keepGoing && !keepGoing())
            return false;
        errno = 0;
        const QByteArray block = file.read(blockBytes);
        if (block.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw ExchangeFileError(ExchangeFileError::Action::Read, path, errno);
            break;
        }
        // The code page has one byte per character, so a block decodes on its own.
        const QString text = TextUtils::fromCp1251(block);
        const QChar *data = text.constData();
        const qsizetype size = text.size();
        qsizetype start = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const QChar c = data[i];
            if (c != u'\n' && c != u'\r') {
                afterCr = false;
                continue;
            }
            if (c == u'\n' && afterCr && i == start && carried.isEmpty()) {
                afterCr = false; // the LF of a CR LF
                start = i + 1;
                continue;
            }
            afterCr = c == u'\r';
            if (carried.isEmpty()) {
                onLine(QStringView(data + start, i - start));
            } else {
                carried.append(data + start, i - start);
                onLine(carried);
                carried.clear();
            }
            start = i + 1;
            if (++lines == linesBetweenChecks) {
                lines = 0;
                if (keepGoing && !keepGoing())
                    return false;
            }
        }
        carried.append(data + start, size - start);
    }
    if (!carried.isEmpty())
        onLine(carried);
    return true;
}

bool caseInsensitiveLess(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// The filter of filterList, one line at a time.
class NameFilter {
public:
    explicit NameFilter(const QStringList &inventory) : m_inventory(inventory) {}

    // Whether the line names a picture still to fetch; each name is taken once.
    bool keep(const QString &name)
    {
        if (QStringView(name).trimmed().isEmpty() || present(name) || !isPlainFileName(name))
            return false;
        QString key = name.toCaseFolded();
        QSet<QString> &listed = m_listed[qHash(key) % m_listed.size()];
        const qsizetype before = listed.size();
        listed.insert(std::move(key));
        return listed.size() != before;
    }

private:
    bool present(const QString &name) const
    {
        const auto it =
            std::lower_bound(m_inventory.begin(), m_inventory.end(), name, caseInsensitiveLess);
        return it != m_inventory.end() && it->compare(name, Qt::CaseInsensitive) == 0;
    }

    const QStringList &m_inventory;
    // A name listed again (in any letter case) is the same picture. Split in parts so that no
    // single growth of a set of millions of names holds the window up.
    std::array<QSet<QString>, 64> m_listed;
};

} // namespace

bool isPlainFileName(const QString &name)
{
    const QStringView trimmed = QStringView(name).trimmed();
    if (trimmed.isEmpty() || trimmed == u"." || trimmed == u"..")
        return false;
    if (std::any_of(name.begin(), name.end(), [](QChar c) {
            if (c.unicode() < 0x80) // the usual case, without a look-up
                return c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'/' || c == u'\\';
            return c.category() == QChar::Other_Control;
        }))
        return false;
    // A character takes at most three bytes of UTF-8 (a surrogate pair four for two).
    return name.size() * 3 <= kMaxNameBytes || QFile::encodeName(name).size() <= kMaxNameBytes;
}

QStringList readListFile(const QString &path, const KeepGoing &keepGoing)
{
    QStringList lines;
    forEachLine(path, keepGoing, [&](QStringView line) { lines.append(line.toString()); });
    return lines;
}

QStringList readNamesToFetch(const QString &path, const QStringList &inventory,
                             const KeepGoing &keepGoing)
{
    QStringList names;
    NameFilter filter(inventory);
    forEachLine(path, keepGoing, [&](QStringView line) {
        if (line.trimmed().isEmpty())
            return; // the common junk, never copied
        QString name = line.toString();
        if (filter.keep(name))
            names.append(std::move(name));
    });
    return names;
}

QStringList localInventory(const QStringList &folders)
{
    QStringList names;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        QDir dir(folder);
        dir.setNameFilters({QStringLiteral("*.jpg")}); // name filters ignore case
        dir.setFilter(QDir::Files);
        names += dir.entryList();
    }
    std::sort(names.begin(), names.end(), caseInsensitiveLess);
    return names;
}

void filterList(QStringList &list, const QStringList &inventory)
{
    NameFilter filter(inventory);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const QString &line) { return !filter.keep(line); }),
               list.end());
}

QByteArray urlSegment(const QString &name)
{
    return TextUtils::toCp1251(name).toPercentEncoding();
}

} // namespace PictureNames
