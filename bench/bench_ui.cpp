// The main window on a generated 100 000-product catalog, offscreen, each event through to the
// window painted again: a keystroke in the search line (beside the window's own search steps
// without the grid, what the grid adds on top of the filter), a click on a node of the group tree,
// and "Только новинки" turned on or off.
//
// "--figures" prints "keystroke_100k <ms> ms search_core_100k <ms> <ratio>", "tree_click_100k
// <ms> ms" and "only_new_100k <ms> ms" (medians); without it Google Benchmark runs.
#include "BenchSupport.h"
#include "MainWindowFixture.h"

#include "browse/BrowsingState.h"
#include "browse/PriceView.h"
#include "ui/CatalogGrid.h"
#include "ui/GridTableModel.h"
#include "ui/MainForm.h"
#include "ui/SearchEdit.h"
#include "ui/TitleHeaderView.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Made on first use, ended before the application object (widgets must not outlive it).
std::unique_ptr<MainWindowFixture> theWindow;

MainWindowFixture &window()
{
    if (!theWindow)
        theWindow = std::make_unique<MainWindowFixture>();
    return *theWindow;
}

const QStringList &codes()
{
    static const QStringList c = {u"004217"_s, u"058301"_s, u"09"_s, u"0731"_s};
    return c;
}
const QStringList &names()
{
    static const QStringList n = {u"РУЧКА Г"_s, u"ТЕТР"_s, u"СКОБЫ"_s, u"КАЛЬКУЛ"_s};
    return n;
}

void sortBy(const QString &field)
{
    const MainFormLayout &ui = window().form().controls();
    const int column = static_cast<GridTableModel *>(ui.DBGridEh1->model())->columnOfField(field);
    emit ui.DBGridEh1->titles()->sectionClicked(column);
}

// One key typed into the search line, through to the window painted with the new rows.
double keystroke(const QString &character)
{
    const MainFormLayout &ui = window().form().controls();
    return BenchSupport::millisecondsOf([&] {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QApplication::sendEvent(ui.SerchText, &press);
        // Everything the key invalidated is painted: the grid, its frozen columns, the card.
        QApplication::processEvents();
    });
}

std::vector<double> searchRepaints(int rounds)
{
    const MainFormLayout &ui = window().form().controls();
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        for (const auto &[field, words] :
             {std::pair{u"CODE"_s, codes()}, std::pair{u"FULLNAME"_s, names()}}) {
            sortBy(field);
            for (const QString &word : words) {
                ui.SerchText->clear();
                for (const QChar ch : word)
                    times.push_back(keystroke(QString(ch)));
            }
        }
    }
    ui.SerchText->clear();
    return times;
}

// A click on a node of the group tree, through to the window painted with the node's products.
std::vector<double> treeClicks(int rounds)
{
    const MainFormLayout &ui = window().form().controls();
    QTreeView *tree = ui.vdtGroupsTree;
    const QAbstractItemModel *model = tree->model();
    QList<QModelIndex> nodes;
    const QModelIndex root = model->index(0, 0);
    tree->expand(root);
    for (int g = 0; g < std::min(model->rowCount(root), 8); ++g) {
        const QModelIndex group = model->index(g, 0, root);
        nodes << group;
        tree->expand(group);
        if (model->rowCount(group) > 0)
            nodes << model->index(0, 0, group);
    }
    nodes << root;
    QApplication::processEvents();
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        for (const QModelIndex &node : nodes) {
            tree->scrollTo(node);
            QApplication::processEvents();
            const QPoint at = tree->visualRect(node).center();
            times.push_back(BenchSupport::millisecondsOf([&] {
                QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(tree->viewport(), &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at,
                                    tree->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
                QApplication::sendEvent(tree->viewport(), &release);
                QApplication::processEvents();
            }));
        }
    }
    return times;
}

// "Только новинки" turned on and off, each through to the window painted.
std::vector<double> onlyNewToggles(int rounds)
{
    const MainFormLayout &ui = window().form().controls();
    std::vector<double> times;
    for (int r = 0; r < 2 * rounds; ++r)
        times.push_back(BenchSupport::millisecondsOf([&] {
            ui.chbOnlyNew->click();
            QApplication::processEvents();
        }));
    return times;
}

// The same keystrokes through the steps the window takes before its grid: the browsing state
// given the text, the view of the price list applying the filter.
std::vector<double> coreSearches(int rounds)
{
    BrowsingState state;
    PriceView view(window().loader().database());
    const auto search = [&](const QString &text) {
        state.searchTextChanged(text);
        view.apply(state.filter(), state.filtered(), state.sortFields());
    };
    state.activate();
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        for (const auto &[field, words] :
             {std::pair{u"CODE"_s, codes()}, std::pair{u"FULLNAME"_s, names()}}) {
            state.titleClicked(field);
            for (const QString &word : words) {
                for (int n = 1; n <= word.size(); ++n)
                    times.push_back(BenchSupport::millisecondsOf([&] { search(word.left(n)); }));
                search(QString());
            }
        }
    }
    return times;
}

void BM_SearchRepaint(benchmark::State &state)
{
    window();
    for (auto _ : state)
        benchmark::DoNotOptimize(searchRepaints(1));
}
BENCHMARK(BM_SearchRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (BenchSupport::wantsFigures(argc, argv)) {
        window();
        const double repaint = BenchSupport::median(searchRepaints(5));
        const double core = BenchSupport::median(coreSearches(5));
        std::printf("keystroke_100k %.3f ms search_core_100k %.3f %.2f\n", repaint, core,
                    core > 0 ? repaint / core : 0.0);
        std::printf("tree_click_100k %.3f ms\n", BenchSupport::median(treeClicks(3)));
        std::printf("only_new_100k %.3f ms\n", BenchSupport::median(onlyNewToggles(5)));
        std::fflush(stdout);
        theWindow.reset();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theWindow.reset();
    return 0;
}
