// Export of a large order to .xls: filling the workbook and writing the file, against
// python3-xlwt writing the same cells with the same formats in the same run.

#include "common/Clock.h"
#include "common/DesktopShell.h"
#include "common/UserPrompts.h"
#include "support/SampleOrder.h"
#include "xls/OrderExport.h"
#include "xls/OrderExportSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

// Fastest of several runs, in milliseconds.
double exportMilliseconds(int lines, int repeats, const QString &folder)
{
    const OrderExportList order = sampleOrder(lines);
    const QString fileName = folder + u"/export_%1.xls"_s.arg(lines);
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        exportOnce(order, fileName);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Writing that many bytes to a new file with nothing else around it (plain write() calls of
// 256 KiB, then the file is closed and removed), fastest of several: what the machine's page
// cache alone costs for a workbook of that size.
double bareWriteMilliseconds(qint64 bytes, int repeats, const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder + u"/bare.bin"_s);
    std::vector<char> block(256 * 1024, 'x');
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        QElapsedTimer timer;
        timer.start();
        for (qint64 done = 0; done < bytes;) {
            const ssize_t n = ::write(fd, block.data(),
                                      size_t(std::min<qint64>(bytes - done, qint64(block.size()))));
            if (n <= 0)
                break;
            done += n;
        }
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        ::close(fd);
        ::unlink(path.constData());
    }
    return best;
}

// python3-xlwt doing the same, timed inside the script (interpreter start not counted). Started
// through popen rather than QProcess: after a QProcess child (Qt 6.4), every later export in
// this process ran 30-45 % slower, whatever the child was (/bin/true too), and a child of
// popen or system() leaves no such trace; the export itself has nothing to do with it.
double xlwtMilliseconds(int lines, int repeats, const QString &folder)
{
    const QString script = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/xlwt_order.py"_s;
    const auto quoted = [](const QString &path) {
        QString q = path;
        q.replace(u"'"_s, u"'\\''"_s);
        return u"'"_s + q + u"'"_s;
    };
    const QByteArray command = (u"/usr/bin/python3 %1 %2 %3 %4"_s.arg(quoted(script))
                                    .arg(lines)
                                    .arg(quoted(folder + u"/xlwt_%1.xls"_s.arg(lines)))
                                    .arg(repeats))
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
    const QString fileName = folder.path() + u"/order.xls"_s;
    for (auto _ : state)
        exportOnce(order, fileName);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportOrder)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);

// Ours and xlwt's runs take turns, so that a slow spell of the machine (it is shared) weighs on
// both sides alike; each side's best run counts.
int figures()
{
    QTemporaryDir folder;
    double ours10 = 1e300, xlwt10 = 1e300;
    for (int round = 0; round < 3; ++round) {
        ours10 = std::min(ours10, exportMilliseconds(10000, 15, folder.path()));
        const double xlwt = xlwtMilliseconds(10000, 1, folder.path());
        if (xlwt < 0)
            return 1;
        xlwt10 = std::min(xlwt10, xlwt);
    }
    double ours60 = 1e300;
    for (int round = 0; round < 3; ++round) {
        ours60 = std::min(ours60, exportMilliseconds(60000, 5, folder.path()));
        ours10 = std::min(ours10, exportMilliseconds(10000, 5, folder.path()));
    }
    std::printf("export_10000 %.2f ms xlwt_10000 %.2f %.4f\n", ours10, xlwt10, ours10 / xlwt10);
    std::printf("export_60000 %.2f ms export_10000 %.2f %.2f\n", ours60, ours10, ours60 / ours10);
    // For the ratio just above: the same bytes written with nothing else to do.
    const qint64 bytes10 = QFileInfo(folder.path() + u"/export_10000.xls"_s).size();
    const qint64 bytes60 = QFileInfo(folder.path() + u"/export_60000.xls"_s).size();
    const double bare10 = bareWriteMilliseconds(bytes10, 30, folder.path());
    const double bare60 = bareWriteMilliseconds(bytes60, 10, folder.path());
    std::printf("bare_write_60000 %.2f ms bare_write_10000 %.2f %.2f\n", bare60, bare10,
                bare60 / bare10);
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
