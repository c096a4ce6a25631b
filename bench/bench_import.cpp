// Import of 100 000 generated products (CSV to tables to "Price.lst"/"Class.lst"), against the
// sqlite3 shell importing the same files into tables with the same indexes and saving them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "CatalogGenerator.h"
#include "ShellImport.h"
#include "SilentPrompts.h"
#include "common/StartupMessages.h"
#include "common/UserPrompts.h"
#include "data/Database.h"
#include "data/PriceImport.h"
#include "data/TableStore.h"

namespace {

void importOnce(const QString &folder)
{
    Database db;
    TableStore store(db);
    NoStartupMessages messages;
    SilentPrompts prompts;
    ImportPriceAndClasses(store, folder, QStringLiteral("ExportPrice.csv"),
                          QStringLiteral("ExportClass.csv"), messages, prompts);
}

void BM_Import100k(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = BenchSupport::folderOf(dir);
    writeCatalog(folder);
    for (auto _ : state)
        importOnce(folder);
}
BENCHMARK(BM_Import100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-catalog") == 0) {
        // The generated exports, for looking at them or for trying other tools on them.
        writeCatalog(QString::fromLocal8Bit(argv[2]) + QLatin1Char('/'));
        return 0;
    }
    if (BenchSupport::wantsFigures(argc, argv)) {
        QTemporaryDir dir;
        const QString folder = BenchSupport::folderOf(dir);
        writeCatalog(folder);
        // Ours and the shell's runs take turns, so that a slow spell of the machine (it is
        // shared) weighs on both sides alike; each side's best run counts.
        double ours = 1e300, shell = 1e300;
        for (int round = 0; round < 3; ++round) {
            ours = std::min(ours, BenchSupport::millisecondsOf([&] { importOnce(folder); }));
            shell = std::min(shell, sqliteShellImportMilliseconds(folder));
        }
        BenchSupport::printFigure(QStringLiteral("import_100k"), ours, QStringLiteral("ms"),
                                  QStringLiteral("sqlite3_import_100k"), shell);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
