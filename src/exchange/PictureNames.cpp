#include "exchange/PictureNames.h"

#include "common/TextUtils.h"
#include "exchange/ExchangeFileError.h"

#include <QDir>
#include <QFile>
#include <QHash>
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

// The filter of filterList, one line at a time; it keeps (shares) the names it lets through.
class NameFilter {
public:
    explicit NameFilter(const QStringList &inventory) : m_inventory(inventory) {}

    // Whether the line names a picture still to fetch; each name is taken once.
    bool keep(const QString &name)
    {
        if (QStringView(name).trimmed().isEmpty() || present(name) || !isPlainFileName(name) ||
            !firstListing(name))
            return false;
        m_kept.append(name);
        return true;
    }
    QStringList takeKept() { return std::move(m_kept); }

private:
    bool present(const QString &name) const
    {
        const auto it =
            std::lower_bound(m_inventory.begin(), m_inventory.end(), name, caseInsensitiveLess);
        return it != m_inventory.end() && it->compare(name, Qt::CaseInsensitive) == 0;
    }

    // A name listed again, in any letter case, is the same picture. Millions of names are
    // told apart by a hash of their folded letters, checked against the name kept under it;
    // names that only share the hash (practically never) go to an exact set.
    bool firstListing(const QString &name)
    {
        const quint64 hash = foldedHash(name);
        auto &first = m_firstByHash[hash % m_firstByHash.size()];
        const auto it = first.constFind(hash);
        if (it == first.cend()) {
            first.insert(hash, m_kept.size());
            return true;
        }
        if (m_kept.at(it.value()).compare(name, Qt::CaseInsensitive) == 0)
            return false;
        const qsizetype before = m_sharedHash.size();
        m_sharedHash.insert(name.toCaseFolded());
        return m_sharedHash.size() != before;
    }

    static quint64 foldedHash(const QString &name)
    {
        quint64 hash = 14695981039346656037ULL; // FNV-1a
        auto add = [&hash](QStringView text) {
            for (const QChar c : text) {
                hash ^= c.toCaseFolded().unicode();
                hash *= 1099511628211ULL;
            }
        };
        const bool surrogates =
            std::any_of(name.begin(), name.end(), [](QChar c) { return c.isSurrogate(); });
        if (surrogates)
            add(name.toCaseFolded()); // letters beyond 16 bits fold as a whole
        else
            add(name);
        return hash;
    }

    const QStringList &m_inventory;
    QStringList m_kept;
    // In parts, so that no single growth of a table of millions holds the window up.
    std::array<QHash<quint64, qsizetype>, 64> m_firstByHash;
    QSet<QString> m_sharedHash;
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
    NameFilter filter(inventory);
    forEachLine(path, keepGoing, [&](QStringView line) {
        if (!line.trimmed().isEmpty()) // the common junk, never copied
            filter.keep(line.toString());
    });
    return filter.takeKept();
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
