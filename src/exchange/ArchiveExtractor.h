#pragma once

#include <QStringList>
#include <functional>
#include <stdexcept>

// The archive could not be read to its end (not a zip or gzip file, damaged, truncated), it
// passes a bound on what may be unpacked from it, or the unpacking was stopped.
class EArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bounds of one unpacking; what passes one refuses the whole archive.
struct UnpackLimits {
    qint64 entryBytes = 256LL << 20; // one entry
    qint64 totalBytes = 512LL << 20; // every entry written, together
    int entries = 16;                // entries written (a name given twice counts twice)
};

// Unpacking of the supplier's archives. Both operations are all or nothing: entries are
// written to temporary files and put in place only once the whole archive has been read.
// keepGoing, when given, is called between blocks (the window is pumped there); false stops
// the unpacking, which then fails as a refused archive.
class ArchiveExtractor {
public:
    using KeepGoing = std::function<bool()>;

    // Extracts the regular entries of the zip file whose bare file name equals one of names,
    // ignoring letter case, into the folder under that name's spelling: stored folders are
    // dropped, so no entry lands outside the folder, and no other entry is written. Returns
    // the names written.
    static QStringList extractZipEntries(const QString &zipPath, const QString &folder,
                                         const QStringList &names, const UnpackLimits &limits = {},
                                         const KeepGoing &keepGoing = {});

    // Writes the content of a gzip file to outPath, refusing one of more than maxBytes.
    static void gunzipFile(const QString &gzPath, const QString &outPath,
                           qint64 maxBytes = 256LL << 20, const KeepGoing &keepGoing = {});
};
