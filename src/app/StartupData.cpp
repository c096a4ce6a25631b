#include "app/StartupData.h"

#include "data/WorkingFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool sameFolder(const QString &a, const QString &b)
{
    return a.trimmed().toUpper() == b.trimmed().toUpper();
}

QString stagingPathFor(const QString &target)
{
    return target + QStringLiteral(".copy");
}

// Copies beside the target first, so that a failed copy never costs the copy already there.
void replaceFile(const QString &source, const QString &target)
{
    const QString staging = stagingPathFor(target);
    QFile::remove(staging);
    if (!QFile::copy(source, staging)) {
        QFile::remove(staging);
        return;
    }
    // The copy keeps the export's own date: the window caption names the price by it.
    QFile copied(staging);
    if (copied.open(QIODevice::ReadOnly))
        copied.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    copied.close();
    // The supplier's files may be readable by all; their copies here are the user's alone.
    WorkingFile::restrictToOwner(staging);
    QFile::remove(target);
    if (!QFile::rename(staging, target))
        QFile::remove(staging);
}

} // namespace

QString PriceDateSuffix(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (!info.exists())
        return {};
    const QDateTime stamp = info.lastModified().toLocalTime();
    const QTime time = stamp.time();
    QString text = QStringLiteral(" от ") + stamp.date().toString(QStringLiteral("dd.MM.yyyy"));
    // The text shows whole seconds, so midnight is judged to the second.
    if (QTime(time.hour(), time.minute(), time.second()) != QTime(0, 0))
        text += QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
    return text;
}

void TidyWorkingFolder(const CatalogSettings &s)
{
    WorkingFile::finishInterrupted(s.WorkFolder);
    for (const QString &name : {s.PriceExportFileName, s.ClassExportFileName})
        QFile::remove(stagingPathFor(s.WorkFolder + name));
    // What an unpacking of a downloaded archive or picture list cut short left behind.
    for (const QString &folder : {s.WorkFolder, s.TempPictureFolder}) {
        if (folder.isEmpty())
            continue;
        QDir dir(folder);
        for (const QString &name :
             dir.entryList({QStringLiteral(".unpack-*")}, QDir::Files | QDir::Hidden))
            dir.remove(name);
    }
}

void CopyExportFiles(const CatalogSettings &s)
{
    for (const QString &name : {s.PriceExportFileName, s.ClassExportFileName}) {
        if (!QFile::exists(s.PathBase + name))
            continue;
        if (sameFolder(s.PathBase, s.WorkFolder))
            continue;
        replaceFile(s.PathBase + name, s.WorkFolder + name);
    }
}

bool InitData(const CatalogSettings &s, CatalogLoader &loader, bool *importRefused)
{
    const bool workingFiles = QFile::exists(s.WorkFolder + s.PriceFileName) &&
                              QFile::exists(s.WorkFolder + s.ClassFileName);
    bool refused = false;
    if (!workingFiles) {
        CopyExportFiles(s);
        refused = !loader.importPriceAndClasses();
    } else if (s.IsImportOnStart > 0) {
        refused = !loader.importPriceAndClasses();
    }
    if (importRefused)
        *importRefused = refused;
    return loader.loadWorkingTables();
}

QString CatalogCaption(const QString &baseCaption, const CatalogSettings &s)
{
    return baseCaption.trimmed() +
           PriceDateSuffix(s.WorkFolder + QStringLiteral("ExportPrice.csv"));
}
