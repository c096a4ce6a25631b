// Order figures on a generated 100 000-product catalog:
//   discount_keystroke_1000  a discount keystroke re-pricing a 1 000-line order
//   add_line               AddOrderLine into that order
// "--figures" prints "<name> <value> <unit>" (medians); without it Google Benchmark runs.
#include "BenchSupport.h"
#include "CatalogGenerator.h"

#include "SilentPrompts.h"
#include "common/StartupMessages.h"
#include "common/UserPrompts.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/PriceImport.h"
#include "data/Statement.h"
#include "data/TableStore.h"
#include "data/WorkingTablesLoad.h"
#include "order/OrderBook.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The size of the order that bigOrder builds; it also sets the stride through productIds.
constexpr int kOrderLines = 1000;

// The generated catalog of 100 000 products as the program holds it after an import and a
// start-up: the working tables loaded.
struct Catalog {
    QTemporaryDir dir;
    Database db;
    TableStore store{db};
    // Product ids in ascending order, filled once after the load. They are used to pick order
    // lines spread over the catalog.
    std::vector<int> productIds;

    Catalog()
    {
        const QString folder = BenchSupport::folderOf(dir);
        writeCatalog(folder);
        NoStartupMessages messages;
        SilentPrompts prompts;
        ImportPriceAndClasses(store, folder, QStringLiteral("ExportPrice.csv"),
                              QStringLiteral("ExportClass.csv"), messages, prompts);
        LoadWorkingTables(store, folder, messages);
        Statement ids = db.prepare(QStringLiteral("select id from price order by id"));
        while (ids.step())
            productIds.push_back(ids.columnInt(0));
    }
};

Catalog &catalog()
{
    // Built on the first call and kept for the whole run, so the catalog is generated, imported
    // and loaded only once.
    static Catalog c;
    return c;
}

using BenchSupport::millisecondsOf;

// An order of 1 000 lines on products spread over the catalog.
std::unique_ptr<OrderBook> bigOrder()
{
    auto book = std::make_unique<OrderBook>(catalog().db);
    book->clear();
    const auto &ids = catalog().productIds;
    for (int i = 0; i < kOrderLines; ++i)
        book->addOrderLine(ids[size_t(i) * (ids.size() / kOrderLines)], 1 + i % 17);
    return book;
}

std::vector<double> discountKeystrokes(int count)
{
    auto book = bigOrder();
    const QStringList texts = {QStringLiteral("5"), QStringLiteral("7"),  QStringLiteral("7.5"),
                               QStringLiteral("1"), QStringLiteral("12"), QString()};
    std::vector<double> times;
    // The six texts are applied in turn, each ten times over 60 keystrokes; the empty text is one
    // of them.
    for (int i = 0; i < count; ++i)
        times.push_back(millisecondsOf([&] { book->setDiscountText(texts.at(i % texts.size())); }));
    book->clear();
    return times;
}

std::vector<double> addLines(int count)
{
    auto book = bigOrder();
    book->setDiscountText(QStringLiteral("5"));
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto &ids = catalog().productIds;
        // For i below 388 the index is 1 to 4 past a multiple of 100, so it never falls on
        // bigOrder's 100-stride. For example, i = 298 gives 1 + 7 × 1000 + 3 = 7 004.
        const int id = ids[1 + size_t(i % 97) * 1000 + size_t(i / 97)]; // not in the order yet
        times.push_back(millisecondsOf([&] { book->addOrderLine(id, 3); }));
        // The quantity is set back to 0 outside the timed call, so only the add itself is
        // measured.
        book->setOrderLineKol(id, 0);
    }
    book->clear();
    return times;
}

void BM_DiscountKeystroke(benchmark::State &state)
{
    auto book = bigOrder();
    int i = 0;
    for (auto _ : state)
        book->setDiscountText(QString::number(++i % 20));
    book->clear();
}
BENCHMARK(BM_DiscountKeystroke)->Unit(benchmark::kMillisecond);

void BM_AddLine(benchmark::State &state)
{
    auto book = bigOrder();
    const int id = catalog().productIds[1];
    for (auto _ : state) {
        book->addOrderLine(id, 3);
        // Only addOrderLine is timed. The same product, productIds[1], is reset between iterations
        // while timing is paused.
        state.PauseTiming();
        book->setOrderLineKol(id, 0);
        state.ResumeTiming();
    }
    book->clear();
}
BENCHMARK(BM_AddLine)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (BenchSupport::wantsFigures(argc, argv)) {
        // Building the shared catalog here keeps its generation and import out of the first timed
        // figure.
        catalog();
        // Three decimals: adding a line takes a few hundredths of a millisecond.
        BenchSupport::printFigure(QStringLiteral("discount_keystroke_1000"),
                                  BenchSupport::median(discountKeystrokes(60)),
                                  QStringLiteral("ms"), 3);
        BenchSupport::printFigure(QStringLiteral("add_line"), BenchSupport::median(addLines(300)),
                                  QStringLiteral("ms"), 3);
        return 0;
    }
    // Without --figures, Google Benchmark parses the remaining arguments and runs the registered
    // benchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
