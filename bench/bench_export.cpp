// Export of a large order to .xls as the user waits for it: from the order to the workbook
// file written, synced and closed under the name the file dialog gave (answered at once, a new
// file each time), against python3-xlwt writing the same cells with the same formats in the
// same run.

#include "BenchSupport.h"
#include "common/Clock.h"
#include "common/DesktopShell.h"
#include "common/UserPrompts.h"
#include "support/SampleOrder.h"
#include "xls/OrderExport.h"
#include "xls/OrderExportSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Answers the file dialog with a fixed name and opens nothing.
class FixedAnswers : public UserPrompts, public DesktopShell {
public:
    explicit FixedAnswers(QString fileName) : m_fileName(std::move(fileName)) {}
    bool confirm(const QString &) override { return true; }
    void info(const QString &) override {}
    void error(const QString &) override {}
    void message(const QString &) override {}
    QString askSaveFileName(const QString &, const QString &, const QString &,
                            const QString &) override
    {
        return m_fileName;
    }
    bool openDocument(const QString &) override { return true; }
    bool openUrl(const QString &) override { return true; }
    bool startProgram(const QString &) override { return true; }

private:
    QString m_fileName;
};

const QDateTime kExportTime(QDate(2026, 3, 12), QTime(9, 5, 7));

void exportOnce(const OrderExportList &order, const QString &fileName)
{
    FixedAnswers answers(fileName);
    FixedClock clock(kExportTime);
    OrderExport(answers, answers, clock)
        .ExportOrder(u"ООО \"Ромашка\""_s, u"7701234567"_s, order, u" от 01.03.2026 10:00"_s);
}

// One export to a new file, in milliseconds.
double exportMilliseconds(const OrderExportList &order, const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    exportOnce(order, fileName);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The comparison script: beside this source file, or found from the program's folder
// (build-bench/bench/ of the source tree) when the compiler was given a relative path.
QString xlwtScript()
{
    const QString besideSource =
        QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/xlwt_order.py"_s;
    if (QFileInfo::exists(besideSource))
        return besideSource;
    return QFileInfo(QCoreApplication::applicationDirPath() + u"/../../bench/xlwt_order.py"_s)
        .absoluteFilePath();
}

// python3-xlwt doing the same, timed inside the script (interpreter start not counted), one
// save to a new file. Started through popen rather than QProcess: after a QProcess child
// (Qt 6.4), every later export in this process ran 30-45 % slower, whatever the child was
// (/bin/true too), and a child of popen or system() leaves no such trace.
double xlwtMilliseconds(int lines, const QString &fileName)
{
    const auto quoted = [](const QString &path) {
        QString q = path;
        q.replace(u"'"_s, u"'\\''"_s);
        return u"'"_s + q + u"'"_s;
    };
    const QByteArray command = (u"/usr/bin/python3 %1 %2 %3 1"_s.arg(quoted(xlwtScript()))
                                    .arg(lines)
                                    .arg(quoted(fileName)))
                                   .toLocal8Bit();
    FILE *python = ::popen(command.constData(), "r");
    if (!python)
        return -1;
    QByteArray output;
    char chunk[256];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, python)) > 0;)
        output.append(chunk, qsizetype(n));
    if (::pclose(python) != 0) {
        std::fprintf(stderr, "xlwt failed\n");
        return -1;
    }
    return output.trimmed().toDouble() * 1000;
}

void BM_ExportOrder(benchmark::State &state)
{
    QTemporaryDir folder;
    const OrderExportList order = sampleOrder(int(state.range(0)));
    int n = 0;
    for (auto _ : state)
        exportOnce(order, folder.path() + u"/order-%1.xls"_s.arg(n++));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportOrder)->Arg(10000)->Unit(benchmark::kMillisecond);

// Ours and xlwt's runs take turns, so that a slow spell of the machine (it is shared) weighs on
// both sides alike; each side's median counts.
int figures()
{
    constexpr int kLines = 10000, kRounds = 5, kOursPerRound = 5;
    QTemporaryDir folder;
    const OrderExportList order = sampleOrder(kLines);
    std::vector<double> ours, xlwt;
    ::sync();
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kOursPerRound; ++i)
            ours.push_back(exportMilliseconds(order, folder.path() +
                                                         u"/export-%1-%2.xls"_s.arg(round).arg(i)));
        const double theirs =
            xlwtMilliseconds(kLines, folder.path() + u"/xlwt-%1.xls"_s.arg(round));
        if (theirs < 0)
            return 1;
        xlwt.push_back(theirs);
        // xlwt leaves its file for the system to write out later; that must not happen during
        // our next sync, which would then wait for both files.
        ::sync();
    }
    const double oursMedian = BenchSupport::median(ours), xlwtMedian = BenchSupport::median(xlwt);
    std::printf("export_10000 %.2f ms xlwt_10000 %.2f %.4f\n", oursMedian, xlwtMedian,
                oursMedian / xlwtMedian);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--figures") == 0)
            return figures();
        // One export of that many lines and nothing else, for a profiler.
        if (std::strcmp(argv[i], "--once") == 0 && i + 1 < argc) {
            QTemporaryDir folder;
            const OrderExportList order = sampleOrder(std::atoi(argv[i + 1]));
            exportOnce(order, folder.path() + u"/once.xls"_s);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
