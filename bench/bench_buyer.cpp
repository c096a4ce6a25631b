// A shop buyer's figures on a generated 100 000-product catalog:
//   order_list_10000_100k  a list of 10 000 lines (codes, articles and barcodes, in any letter
//                          case) previewed and then added to the order, as OK in the window does
//   price_compare_100k     what the comparison adds to a price update: the previous list read
//                          from its working file, the new one from memory, the two compared
// "--figures" prints "<name> <value> <unit>" (medians); without it Google Benchmark runs.
#include "BenchSupport.h"
#include "CatalogGenerator.h"

#include "SilentPrompts.h"
#include "common/StartupMessages.h"
#include "data/CatalogTables.h"
#include "data/Database.h"
#include "data/PriceChanges.h"
#include "data/PriceImport.h"
#include "data/PriceSnapshot.h"
#include "data/Statement.h"
#include "data/TableStore.h"
#include "data/WorkingTablesLoad.h"
#include "order/OrderBook.h"
#include "order/OrderListPreview.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kListLines = 10000;

// The generated catalog as the program holds it after an import and a start-up.
struct Catalog {
    QTemporaryDir dir;
    QString folder;
    Database db;
    TableStore store{db};

    Catalog()
    {
        folder = BenchSupport::folderOf(dir);
        writeCatalog(folder);
        NoStartupMessages messages;
        SilentPrompts prompts;
        ImportPriceAndClasses(store, folder, QStringLiteral("ExportPrice.csv"),
                              QStringLiteral("ExportClass.csv"), messages, prompts);
        LoadWorkingTables(store, folder, messages);
    }
};

Catalog &catalog()
{
    static Catalog c;
    return c;
}

// A buyer's list: products spread over the catalog, named by code, article or barcode in turn,
// some in lower case, a header, quantities with blanks, a few repeats and unknown keys.
QString buyersList()
{
    QStringList codes, articles, barcodes;
    Statement q = catalog().db.prepare(
        QStringLiteral("select code, articul, barcode from price order by id"));
    while (q.step()) {
        codes << q.columnText(0);
        articles << q.columnText(1);
        barcodes << q.columnText(2);
    }
    if (codes.size() < kListLines)
        throw std::runtime_error("catalog too small");
    std::mt19937 random(11);
    QString text = QStringLiteral("Код;Количество\r\n");
    for (int i = 0; i < kListLines; ++i) {
        const qsizetype p = qsizetype(random() % codes.size());
        QString key = i % 3 == 0   ? codes.at(p)
                      : i % 3 == 1 ? articles.at(p).toLower()
                                   : barcodes.at(p);
        if (key.trimmed().isEmpty() || i % 500 == 7)
            key = QStringLiteral("НЕТ-%1").arg(i);
        text += key + u';' + (i % 10 == 0 ? QStringLiteral("1 000") : QString::number(1 + i % 24)) +
                QStringLiteral("\r\n");
    }
    return text;
}

std::vector<double> orderFromList(int runs)
{
    const QString text = buyersList();
    OrderBook book(catalog().db);
    book.setDiscountText(QStringLiteral("5"));
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        book.clear();
        qsizetype found = 0;
        times.push_back(BenchSupport::millisecondsOf([&] {
            const OrderListPreview preview = OrderListPreview::build(catalog().db, text);
            found = preview.items.size();
            book.addQuantities(preview.quantities());
        }));
        if (found < kListLines / 2 || book.lineCount() != found)
            throw std::runtime_error("the list did not reach the order");
    }
    book.clear();
    return times;
}

// The new price list differs from the one in "Price.lst" by a few percent of its products.
std::vector<double> priceComparisons(int runs)
{
    Catalog &c = catalog();
    const QString previousFile = c.folder + CatalogTables::PriceFile;
    c.db.exec(QStringLiteral("update price set cena=cena*1.07 where id%23=0;"
                             "update price set koltek=0 where id%41=0;"
                             "delete from price where id%97=0;"
                             "insert into price (id,code,fullname,cena,koltek) "
                             "select id+10000000, 'N'||id, fullname, cena, koltek from price "
                             "where id%89=0"));
    std::vector<double> times;
    qsizetype changes = 0;
    for (int r = 0; r < runs; ++r)
        times.push_back(BenchSupport::millisecondsOf([&] {
            changes =
                comparePriceLists(PriceSnapshot::ofFile(previousFile), PriceSnapshot::of(c.db))
                    .size();
        }));
    if (changes < 1000)
        throw std::runtime_error("the comparison found too little");
    return times;
}

void BM_OrderFromList(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(orderFromList(1));
}
BENCHMARK(BM_OrderFromList)->Unit(benchmark::kMillisecond);

void BM_PriceCompare(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(priceComparisons(1));
}
BENCHMARK(BM_PriceCompare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (BenchSupport::wantsFigures(argc, argv)) {
        catalog();
        BenchSupport::printFigure(QStringLiteral("order_list_10000_100k"),
                                  BenchSupport::median(orderFromList(5)), QStringLiteral("ms"));
        BenchSupport::printFigure(QStringLiteral("price_compare_100k"),
                                  BenchSupport::median(priceComparisons(5)), QStringLiteral("ms"));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
