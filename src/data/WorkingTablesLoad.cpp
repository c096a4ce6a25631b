#include "data/WorkingTablesLoad.h"

#include <QFile>
#include <QFileInfo>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "common/StartupMessages.h"
#include "data/CatalogTables.h"
#include "data/DatabaseError.h"
#include "data/TableStore.h"

namespace {

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// Where damaged files that go aside together are kept: their usual names, or else the first
// numbered ones free for all of them. A copy set aside before stays, as the user was told; it
// may be all that is left of the orders before it.
QStringList asidePaths(const QStringList &filePaths)
{
    for (int n = 1;; ++n) {
        QStringList paths;
        bool free = true;
        for (const QString &filePath : filePaths) {
            paths << DamagedCopyPath(filePath) +
                         (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
            free = free && !QFileInfo::exists(paths.last());
        }
        if (free)
            return paths;
    }
}

QString fileName(const QString &filePath)
{
    return QFileInfo(filePath).fileName();
}

} // namespace

QString DamagedCopyPath(const QString &filePath)
{
    return filePath + QStringLiteral(".damaged");
}

QString LoadWorkingTables(TableStore &store, const QString &workFolder, StartupMessages &messages)
{
    using namespace CatalogTables;
    const QString priceFile = workFolder + PriceFile;
    const QString classFile = workFolder + ClassFile;
    // A save of two files together that a crash cut short is undone first, so that no file
    // is loaded beside a partner of another version.
    WorkingFile::finishInterrupted(workFolder);
    if (!isFile(priceFile) || !isFile(classFile))
        throw MissingWorkingTablesError(
            QStringLiteral("Файл(ы) рабочих таблиц не были найдены в рабочем каталоге. Запук "
                           "программы невозможен. Попробуйте удалить рабочий каталог программы (") +
            workFolder.trimmed() + QStringLiteral(") и запусть программу заново."));

    messages.setStartupMessage(QStringLiteral("Загрузка данных в память..."));
    try {
        store.load(Price, priceFile);
    } catch (const WorkingFileError &) {
        // A damaged price list is not worth stopping for: the next import fills it again. The
        // group tree cached from it goes with it.
        WorkingFile::removeQuietly(priceFile);
        WorkingFile::removeQuietly(workFolder + TreeFile);
        store.drop(Price);
        store.create(Price);
        store.save(Price, priceFile);
    }
    store.create(FPrice);
    try {
        store.load(Class, classFile);
    } catch (const WorkingFileError &) {
        // Without the classifier there is no tree to browse; the next start imports the exports
        // again as on a first start, and the order archive is not touched.
        const QString aside = asidePaths({classFile}).first();
        const bool kept = QFile::rename(classFile, aside);
        throw MissingWorkingTablesError(
            (kept ? QStringLiteral("Рабочий файл классификатора %1 повреждён и отложен как %2. ")
                        .arg(fileName(classFile), fileName(aside))
                  : QStringLiteral("Рабочий файл классификатора %1 повреждён. Удалите его из "
                                   "рабочего каталога (%2). ")
                        .arg(fileName(classFile), workFolder.trimmed())) +
            QStringLiteral("Запустите программу снова: прайс и классификатор будут загружены "
                           "заново из файлов выгрузки, архив заказов сохранится."));
    }

    const QString mainFile = workFolder + MainFile;
    const QString docFile = workFolder + DocFile;
    QString notice;
    const auto loadArchive = [&](const QString &table, const QString &file) {
        try {
            store.load(table, file);
            return true;
        } catch (const WorkingFileError &) {
            // Both files of the archive go aside together: one of them alone is no archive,
            // and kept, the pair can be restored from a backup or looked into.
            const QStringList aside = asidePaths({mainFile, docFile});
            QFile::rename(mainFile, aside[0]);
            QFile::rename(docFile, aside[1]);
            notice = QStringLiteral("Архив заказов повреждён (файл %1) и не может быть открыт. "
                                    "Его файлы отложены в рабочем каталоге (%2) как %3 и %4; "
                                    "программа начинает новый архив. Чтобы вернуть прежние "
                                    "заказы, восстановите %5 и %6 из резервной копии.")
                         .arg(fileName(file), workFolder.trimmed(), fileName(aside[0]),
                              fileName(aside[1]), fileName(mainFile), fileName(docFile));
            return false;
        }
    };
    if (isFile(mainFile) && isFile(docFile) &&
        (!loadArchive(Main, mainFile) || !loadArchive(Doc, docFile))) {
        store.drop(Main);
        store.drop(Doc);
    }
    if (!isFile(mainFile) || !isFile(docFile)) {
        // An archive file without its partner cannot be trusted: both start anew together.
        store.create(Main);
        store.create(Doc);
        store.save(Main, mainFile);
        store.save(Doc, docFile);
    }
    store.load(Main, mainFile);
    store.load(Doc, docFile);
    store.create(Zakaz);
#ifdef __GLIBC__
    // The tables replaced (after an import, the ones it built and the rows it read: well over
    // a hundred megabytes for a large price list) went back to the allocator in many small
    // blocks, which it keeps unless told: the program would go on holding twice its catalog.
    malloc_trim(0);
#endif
    messages.appendStartupMessage(QStringLiteral("OK"));
    return notice;
}
