/*
 * Timing, reduction and reporting helpers for the benchmark programs. A callable is timed once or
 * as its best of several runs, samples are reduced by their median, resident memory is read from
 * /proc, and each figure is printed as one line in the C locale. No state is kept between calls.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <QFile>
#include <QLocale>

namespace BenchSupport {

bool wantsFigures(int argc, char **argv)
{
    // Starts at 1 to skip the program name; only an exact "--figures" matches.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--figures") == 0)
            return true;
    }
    return false;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // The vector is a copy, so sorting leaves the caller's samples as they were.
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // {3,1,2} gives 2; {4,1,3,2} gives (2+3)/2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double millisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double bestMillisecondsOf(int runs, const std::function<void()> &work)
{
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        const double ms = millisecondsOf(work);
        // The first run seeds best; runs of 0 or less leave it at 0.
        if (i == 0 || ms < best)
            best = ms;
    }
    return best;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmRSS:   123456 kB" yields "123456" once the prefix is cut and the unit split off, and
        // 123456 / 1024 ≈ 120.6 MB; with no such line or no readable file the result is 0.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void printFigure(const QString &name, double value, const QString &unit, int decimals)
{
    // The C locale keeps a point as the decimal separator whatever the user's locale.
    std::printf("%s %s %s\n", qPrintable(name),
                qPrintable(QLocale::c().toString(value, 'f', decimals)), qPrintable(unit));
    std::fflush(stdout);
}

void printFigure(const QString &name, double value, const QString &unit, const QString &anchorName,
                 double anchorValue)
{
    // An anchor of 0 or less gives a ratio of 0; a value of 150 against an anchor of 100 prints
    // 1.500.
    const double ratio = anchorValue > 0 ? value / anchorValue : 0;
    std::printf("%s %s %s %s %s %s\n", qPrintable(name),
                qPrintable(QLocale::c().toString(value, 'f', 1)), qPrintable(unit),
                qPrintable(anchorName), qPrintable(QLocale::c().toString(anchorValue, 'f', 1)),
                qPrintable(QLocale::c().toString(ratio, 'f', 3)));
    std::fflush(stdout);
}

QString folderOf(const QTemporaryDir &dir)
{
    // With the trailing separator, callers append file names directly.
    return dir.path() + QLatin1Char('/');
}

} // namespace BenchSupport
