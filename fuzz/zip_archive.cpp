// The price archive as downloaded: a damaged archive is refused whole and leaves nothing in
// the folder; an accepted one leaves exactly the wanted entries it holds, directly in the folder,
// within the bounds.
#include "FuzzSupport.h"

#include "exchange/ArchiveExtractor.h"
#include "exchange/PictureNames.h"

#include <QDir>
#include <QFileInfo>

using namespace FuzzSupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = scratchFolder();
    const QString zipPath = folder + QStringLiteral("ExportToCatalog.zip");
    const QString out = folder + QStringLiteral("out/");
    // The current folder is one of ours too, so an entry that lands there shows.
    const QString current = folder + QStringLiteral("current/");
    QDir().mkpath(out);
    QDir().mkpath(current);
    struct CurrentFolder {
        QString saved = QDir::currentPath();
        explicit CurrentFolder(const QString &path) { QDir::setCurrent(path); }
        ~CurrentFolder()
        {
            QDir::setCurrent(saved);
        } // libFuzzer reads its corpus by relative paths
    } inCurrent(current);
    emptyFolder(out);
    writeFile(zipPath, bytesOf(data, size));
    QStringList names;
    try {
        // Small bounds, so the corpus reaches them.
        names = ArchiveExtractor::extractZipEntries(
            zipPath, out, {QStringLiteral("ExportPrice.csv"), QStringLiteral("ExportClass.csv")},
            {64 * 1024, 96 * 1024, 4});
    } catch (const EArchiveError &) {
        check(entriesOf(out).isEmpty(), "a refused archive left files");
        check(entriesOf(folder).size() == 3, "a refused archive wrote beside the folder");
        check(entriesOf(current).isEmpty(), "a refused archive wrote into the current folder");
        return 0;
    }
    for (const QString &name : names) {
        check(PictureNames::isPlainFileName(name), "an entry written under a path");
        check(name == QStringLiteral("ExportPrice.csv") ||
                  name == QStringLiteral("ExportClass.csv"),
              "an entry written that was not asked for");
    }
    QStringList sorted = names;
    sorted.sort();
    check(sorted.removeDuplicates() == 0, "an entry name given twice");
    qint64 total = 0;
    for (const QString &name : names)
        total += QFileInfo(out + name).size();
    check(total <= 96 * 1024, "more unpacked than the bound");
    QStringList present = entriesOf(out);
    present.sort();
    if (present != sorted)
        fail(QStringLiteral("the folder holds %1, the entries named are %2")
                 .arg(present.join(u' '), sorted.join(u' ')));
    check(entriesOf(folder).size() == 3, "an entry written beside the folder");
    check(entriesOf(current).isEmpty(), "an entry written into the current folder");
    return 0;
}
