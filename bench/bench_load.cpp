// Start-up with 100 000 products: the working files loaded and the group tree built, and the
// resident memory of a process holding the loaded catalog, started anew or after an import.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "CatalogGenerator.h"
#include "SilentPrompts.h"
#include "common/StartupMessages.h"
#include "common/UserPrompts.h"
#include "data/Database.h"
#include "data/GroupTreeBuild.h"
#include "data/PriceImport.h"
#include "data/TableStore.h"
#include "data/WorkingTablesLoad.h"

namespace {

// Imports the two CSV exports that writeCatalog put in folder into the store's tables.
void importExports(TableStore &store, const QString &folder)
{
    NoStartupMessages messages;
    SilentPrompts prompts;
    ImportPriceAndClasses(store, folder, QStringLiteral("ExportPrice.csv"),
                          QStringLiteral("ExportClass.csv"), messages, prompts);
}

// Loads the working files into the store, then builds the group tree from them. It returns the
// count of top-level children so that callers, and DoNotOptimize, have a result to hold.
int loadAndBuild(TableStore &store, const QString &folder)
{
    NoStartupMessages messages;
    LoadWorkingTables(store, folder, messages);
    return int(BuildGroupTree(store, folder, messages).children.size());
}

// A working folder as the first start leaves it: imported, tree cache written.
void prepareWorkingFolder(const QString &folder)
{
    // The exports must exist before the import, and the import must come before the load and tree
    // build. Together these leave the working files and the tree cache that later loads read.
    writeCatalog(folder);
    Database db;
    TableStore store(db);
    importExports(store, folder);
    loadAndBuild(store, folder);
}

void BM_LoadAndTree100k(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = BenchSupport::folderOf(dir);
    prepareWorkingFolder(folder);
    // Each iteration gets a fresh Database and TableStore, so every load starts from empty tables
    // and reads only the prepared working files.
    for (auto _ : state) {
        Database db;
        TableStore store(db);
        benchmark::DoNotOptimize(loadAndBuild(store, folder));
    }
}
BENCHMARK(BM_LoadAndTree100k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // This mode and the next are the child processes started by the figures branch below. Each
    // does only its own work and prints its resident megabytes as one number on stdout.
    if (argc == 3 && std::strcmp(argv[1], "--resident") == 0) {
        // The child of the memory figure: nothing but the loaded catalog in this process.
        Database db;
        TableStore store(db);
        loadAndBuild(store, QString::fromLocal8Bit(argv[2]));
        std::printf("%f\n", BenchSupport::residentMegabytes());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--resident-after-import") == 0) {
        // The same after a first start or a price update: imported, then loaded.
        Database db;
        TableStore store(db);
        const QString folder = QString::fromLocal8Bit(argv[2]);
        // Reads the CSV exports that prepareWorkingFolder had writeCatalog write into the folder.
        importExports(store, folder);
        loadAndBuild(store, folder);
        std::printf("%f\n", BenchSupport::residentMegabytes());
        return 0;
    }
    if (BenchSupport::wantsFigures(argc, argv)) {
        QTemporaryDir dir;
        const QString folder = BenchSupport::folderOf(dir);
        prepareWorkingFolder(folder);
        // Best of five loads, each into a new database, so no run reuses another's tables.
        const double load = BenchSupport::bestMillisecondsOf(5, [&] {
            Database db;
            TableStore store(db);
            loadAndBuild(store, folder);
        });
        // The load figure is taken before any child process is started.
        BenchSupport::printFigure(QStringLiteral("load_100k"), load, QStringLiteral("ms"));

        // Runs this same executable in a child mode on the prepared folder and waits without a
        // timeout. It then parses the printed number; a child that prints nothing reads as 0.
        // Measuring in a child keeps this process's own allocations out of the figure.
        const auto residentOfChild = [&](const QString &mode) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {mode, folder});
            child.waitForFinished(-1);
            return child.readAllStandardOutput().trimmed().toDouble();
        };
        BenchSupport::printFigure(QStringLiteral("rss_100k"),
                                  residentOfChild(QStringLiteral("--resident")),
                                  QStringLiteral("MB"));
        BenchSupport::printFigure(QStringLiteral("rss_after_import_100k"),
                                  residentOfChild(QStringLiteral("--resident-after-import")),
                                  QStringLiteral("MB"));
        return 0;
    }
    // Without a recognised mode, Google Benchmark takes the arguments.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
