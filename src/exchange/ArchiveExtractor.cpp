/*
 * Unpacks chosen files from a zip archive, or the one stream of a gzip file, into a folder through
 * libarchive, within limits on entry count and bytes. Each wanted entry is copied by copyData into
 * a hidden temporary file in the destination folder, counting the bytes actually produced against
 * a per-entry cap and a budget shared by all entries. keepGoing is polled before each header and
 * each block, so a stop request ends the work with an EArchiveError. Targets are only touched once
 * the whole zip has been read; an earlier throw destroys the temporary files, which remove
 * themselves.
 */
#include "exchange/ArchiveExtractor.h"

#include "exchange/ExchangeFileError.h"
#include "exchange/PictureNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <map>
#include <memory>

namespace {

// Frees the reader on every way out, including the throws of fail and refuse.
struct ArchiveDeleter {
    void operator()(archive *a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveDeleter>;

// Uses libarchive's own message when there is one; with none, or with a null reader, the reason
// given is "damaged".
[[noreturn]] void fail(archive *a, const QString &path)
{
    const char *why = a ? archive_error_string(a) : nullptr;
    throw EArchiveError(
        QStringLiteral("Cannot read the archive %1: %2")
            .arg(path, why ? QString::fromLocal8Bit(why) : QStringLiteral("damaged"))
            .toStdString());
}

[[noreturn]] void refuse(const QString &path, const QString &why)
{
    throw EArchiveError(
        QStringLiteral("Cannot read the archive %1: %2").arg(path, why).toStdString());
}

// With gzipOnly the raw format yields the decompressed stream as a single entry; otherwise only
// zip is accepted. Reads go in 64 KiB blocks.
ArchivePtr openArchive(const QString &path, bool gzipOnly)
{
    ArchivePtr a(archive_read_new());
    if (gzipOnly) {
        archive_read_support_filter_gzip(a.get());
        archive_read_support_format_raw(a.get());
    } else {
        archive_read_support_format_zip(a.get());
    }
    const QByteArray name = QFile::encodeName(path);
    if (archive_read_open_filename(a.get(), name.constData(), 64 * 1024) != ARCHIVE_OK)
        fail(a.get(), path);
    return a;
}

// errno is cleared so that the ExchangeFileError carries open's own error, not one left from
// earlier.
std::unique_ptr<QTemporaryFile> newTempFile(const QString &folder)
{
    auto tmp =
        std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral(".unpack-XXXXXX")));
    errno = 0;
    if (!tmp->open())
        throw ExchangeFileError(ExchangeFileError::Action::Create, tmp->fileTemplate(), errno);
    return tmp;
}

// Copies the current entry's data; `budget` is what may still be written, of which the entry
// takes its share.
void copyData(archive *a, QFile &to, const QString &path, const QString &entry, qint64 entryMax,
              qint64 &budget, const ArchiveExtractor::KeepGoing &keepGoing)
{
    // Limits are checked per block, before writing. Example: entryMax 10 MB and 15 MB of budget
    // left: an entry inflating to 12 MB is refused at the first block past 10 MB, and nothing of
    // that block is written.
    char buffer[64 * 1024];
    qint64 total = 0;
    for (;;) {
        if (keepGoing && !keepGoing())
            refuse(path, QStringLiteral("stopped"));
        const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0)
            fail(a, path);
        total += n;
        // The declared size may lie: the bytes themselves count.
        if (total > entryMax)
            refuse(path,
                   QStringLiteral("the entry %1 is larger than %2 bytes").arg(entry).arg(entryMax));
        // Checked before subtracting, so budget never goes below zero.
        if (n > budget)
            refuse(path, QStringLiteral("its entries are larger than allowed together"));
        budget -= n;
        errno = 0;
        if (to.write(buffer, n) != n)
            throw ExchangeFileError(ExchangeFileError::Action::Write, to.fileName(), errno);
    }
    errno = 0;
    if (!to.flush())
        throw ExchangeFileError(ExchangeFileError::Action::Write, to.fileName(), errno);
}

// The old target is removed first because QFile::rename does not overwrite an existing file;
// auto-removal is turned off only after a successful rename, so a failure still deletes the
// temporary file.
void putInPlace(QTemporaryFile &tmp, const QString &target)
{
    tmp.close();
    QFile::remove(target);
    errno = 0;
    if (!tmp.rename(target))
        throw ExchangeFileError(ExchangeFileError::Action::Create, target, errno);
    tmp.setAutoRemove(false);
}

// An entry with neither name gives an empty string.
QString entryName(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(raw);
    return {};
}

} // namespace

QStringList ArchiveExtractor::extractZipEntries(const QString &zipPath, const QString &folder,
                                                const QStringList &names,
                                                const UnpackLimits &limits,
                                                const KeepGoing &keepGoing)
{
    ArchivePtr a = openArchive(zipPath, false);
    // A later entry of the same name replaces an earlier one, as on disk; so at most one
    // temporary file per wanted name is open at a time.
    std::map<QString, std::unique_ptr<QTemporaryFile>> extracted;
    QStringList order;
    qint64 budget = limits.totalBytes;
    int written = 0;
    for (;;) {
        if (keepGoing && !keepGoing())
            refuse(zipPath, QStringLiteral("stopped"));
        archive_entry *entry = nullptr;
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN)
            fail(a.get(), zipPath);
        QString name = entryName(entry);
        // Folders inside the archive are dropped, whichever separator they use: "img/a/x.jpg" is
        // written as "x.jpg" in the folder.
        name = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
        QString wanted;
        // The match ignores letter case, and the file is written under the spelling from names; if
        // several names match, the last one wins.
        if (archive_entry_filetype(entry) == AE_IFREG && PictureNames::isPlainFileName(name))
            for (const QString &n : names)
                if (name.compare(n, Qt::CaseInsensitive) == 0)
                    wanted = n;
        if (wanted.isEmpty()) {
            if (archive_read_data_skip(a.get()) < ARCHIVE_WARN)
                fail(a.get(), zipPath);
            continue;
        }
        // Duplicates of a wanted name count too, since each is unpacked.
        if (++written > limits.entries)
            refuse(zipPath, QStringLiteral("more than %1 entries to unpack").arg(limits.entries));
        // A declared size is only a first check; copyData still counts the real bytes.
        if (archive_entry_size_is_set(entry) &&
            (archive_entry_size(entry) > limits.entryBytes || archive_entry_size(entry) > budget))
            refuse(zipPath, QStringLiteral("the entry %1 is too large").arg(wanted));
        auto tmp = newTempFile(folder);
        copyData(a.get(), *tmp, zipPath, wanted, limits.entryBytes, budget, keepGoing);
        // order keeps the first appearance of each name; a later duplicate's temporary file
        // replaces the earlier one, which is then deleted.
        if (!extracted.count(wanted))
            order << wanted;
        extracted[wanted] = std::move(tmp);
    }
    // Joined by hand: QDir::filePath takes a name starting with ":" for a resource path and
    // drops the folder, which would put the entry in the current folder.
    const QString base = QDir(folder).absolutePath() + u'/';
    for (const QString &name : order)
        putInPlace(*extracted[name], base + name);
    return order;
}

void ArchiveExtractor::gunzipFile(const QString &gzPath, const QString &outPath, qint64 maxBytes,
                                  const KeepGoing &keepGoing)
{
    ArchivePtr a = openArchive(gzPath, true);
    archive_entry *entry = nullptr;
    // Only the one entry of the raw format is read.
    if (archive_read_next_header(a.get(), &entry) < ARCHIVE_WARN)
        fail(a.get(), gzPath);
    // The raw reader takes any bytes; only a gzip stream is a list.
    if (archive_filter_code(a.get(), 0) != ARCHIVE_FILTER_GZIP)
        refuse(gzPath, QStringLiteral("not a gzip file"));
    auto tmp = newTempFile(QFileInfo(outPath).absolutePath());
    // A single stream, so its cap and the budget are the same number.
    qint64 budget = maxBytes;
    copyData(a.get(), *tmp, gzPath, QFileInfo(outPath).fileName(), maxBytes, budget, keepGoing);
    putInPlace(*tmp, outPath);
}
