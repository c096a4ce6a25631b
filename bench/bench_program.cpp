// The Release program itself, as a user starts it: process start until the main window is up
// and painted with the group tree built (the program's "--quit-when-shown", offscreen), on a
// generated catalog lying in the folder the settings name as the exports' place.
//
//   first_start_100k     a working folder without tables: the exports are copied, imported and
//                        loaded; beside it the sqlite3 shell importing the same files
//   first_start_peak_rss_100k   the peak resident memory of that process
//   restart_100k         the second start: the working tables are loaded
//   first_start_1m, first_start_peak_rss_1m, and the import's time per 100 000 rows (first start
//   less restart) at 100 000, 300 000 and 1 000 000 products
//
// "--figures" prints them (medians of three runs at 100 000 products, one run above); there are
// no Google Benchmark cases here.
#include "BenchSupport.h"
#include "CatalogGenerator.h"
#include "ShellImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run {
    double milliseconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

// One catalog: its exports, a settings file that names them, and a working folder.
class Catalog {
public:
    explicit Catalog(int products)
    {
        m_root = BenchSupport::folderOf(m_dir);
        m_exports = m_root + QStringLiteral("supplier/");
        QDir().mkpath(m_exports);
        CatalogGeneratorOptions options;
        options.products = products;
        writeCatalog(m_exports, options);
        QDir().mkpath(workFolder());
        QFile ini(workFolder() + QStringLiteral("FerrowConfig.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write((QStringLiteral("[COMMON]\r\nPathBase=") + m_exports +
                       QStringLiteral("\r\nIsInputKolByWindow=1\r\n"))
                          .toUtf8());
    }

    // The working folder as before a first start: the settings only.
    void forgetTables() const
    {
        QDir work(workFolder());
        for (const QString &name : work.entryList(QDir::Files))
            if (name != QStringLiteral("FerrowConfig.ini"))
                work.remove(name);
    }

    Run start() const
    {
        const QByteArray program = QByteArrayLiteral(FERROW_PROGRAM);
        const QByteArray profile = "USERPROFILE=" + QFile::encodeName(m_root);
        std::vector<QByteArray> env;
        for (char **e = environ; *e; ++e)
            if (std::strncmp(*e, "USERPROFILE=", 12) != 0 &&
                std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
                env.emplace_back(*e);
        env.push_back(profile);
        env.push_back("QT_QPA_PLATFORM=offscreen");
        std::vector<char *> envp;
        for (QByteArray &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char quit[] = "--quit-when-shown";
        char *argv[] = {const_cast<char *>(program.constData()), quit, nullptr};

        Run run;
        const auto begin = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child < 0)
            return run;
        if (child == 0) {
            // Qt's warnings of the offscreen platform would fill the figures' output.
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            execve(argv[0], argv, envp.data());
            _exit(127);
        }
        // A start that waits on a box nobody answers is given up after five minutes.
        rusage usage{};
        int status = 0;
        for (;;) {
            const pid_t done = wait4(child, &status, WNOHANG, &usage);
            if (done == child)
                break;
            if (std::chrono::steady_clock::now() - begin > std::chrono::minutes(5)) {
                kill(child, SIGKILL);
                wait4(child, &status, 0, &usage);
                return run;
            }
            usleep(500);
        }
        run.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
        run.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                 QFile::exists(workFolder() + QStringLiteral("Price.lst"));
        return run;
    }

    const QString &exports() const { return m_exports; }

private:
    QString workFolder() const
    {
        return m_root + QStringLiteral("Application Data/FerrowCatalog/");
    }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_exports;
};

struct Starts {
    double first = 0, peak = 0, restart = 0;
    bool ok = true;
};

// First start and restart, `runs` times each in turns; medians.
Starts measure(const Catalog &catalog, int runs)
{
    std::vector<double> first, peak, restart;
    Starts s;
    for (int i = 0; i < runs; ++i) {
        catalog.forgetTables();
        const Run a = catalog.start();
        const Run b = catalog.start();
        s.ok = s.ok && a.ok && b.ok;
        first.push_back(a.milliseconds);
        peak.push_back(a.peakMegabytes);
        restart.push_back(b.milliseconds);
    }
    s.first = BenchSupport::median(first);
    s.peak = BenchSupport::median(peak);
    s.restart = BenchSupport::median(restart);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!BenchSupport::wantsFigures(argc, argv)) {
        std::puts("bench_program: run with --figures");
        return 0;
    }
    using BenchSupport::printFigure;
    const QString ms = QStringLiteral("ms");
    const QString mb = QStringLiteral("MB");

    Starts s100k;
    double shell = 0;
    {
        const Catalog catalog(100000);
        s100k = measure(catalog, 3);
        std::vector<double> shells;
        for (int i = 0; i < 3; ++i)
            shells.push_back(sqliteShellImportMilliseconds(catalog.exports()));
        shell = BenchSupport::median(shells);
    }
    Starts s300k, s1m;
    {
        const Catalog catalog(300000);
        s300k = measure(catalog, 1);
    }
    {
        const Catalog catalog(1000000);
        s1m = measure(catalog, 1);
    }
    if (!s100k.ok || !s300k.ok || !s1m.ok) {
        std::fprintf(stderr, "bench_program: a start failed or hung (program: %s)\n",
                     FERROW_PROGRAM);
        return 1;
    }
    printFigure(QStringLiteral("first_start_100k"), s100k.first, ms,
                QStringLiteral("sqlite3_import_100k"), shell);
    printFigure(QStringLiteral("first_start_peak_rss_100k"), s100k.peak, mb);
    printFigure(QStringLiteral("restart_100k"), s100k.restart, ms);
    printFigure(QStringLiteral("first_start_1m"), s1m.first, ms, QStringLiteral("first_start_100k"),
                s100k.first);
    printFigure(QStringLiteral("first_start_peak_rss_1m"), s1m.peak, mb);
    printFigure(QStringLiteral("import_per_100k_rows_at_100k"), s100k.first - s100k.restart, ms);
    printFigure(QStringLiteral("import_per_100k_rows_at_300k"), (s300k.first - s300k.restart) / 3,
                ms);
    printFigure(QStringLiteral("import_per_100k_rows_at_1m"), (s1m.first - s1m.restart) / 10, ms);
    return 0;
}
