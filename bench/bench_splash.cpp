// The splash line during a first start's data steps (import, load, group tree) on 1 000 000
// generated products, in this process through the loader the window uses: the longest time the
// line stood still, and the line that stood.
//
// "--figures" prints "splash_longest_still_1m <ms> ms" and, on a line of its own, that message.
#include "BenchSupport.h"
#include "CatalogGenerator.h"
#include "SilentPrompts.h"

#include "app/CatalogDataLoader.h"
#include "common/CatalogSettings.h"
#include "common/StartupMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {

// Remembers when the line changed last and the longest time it stood still.
class TimedMessages : public StartupMessages {
public:
    void clearStartupMessages() override { changed(QString()); }
    void setStartupMessage(const QString &text) override { changed(text); }
    void appendStartupMessage(const QString &text) override { changed(m_line + text); }

    void finish() { changed(QString()); }
    double longest = 0;
    QString longestLine;

private:
    void changed(const QString &line)
    {
        const auto now = std::chrono::steady_clock::now();
        const double still = std::chrono::duration<double, std::milli>(now - m_since).count();
        if (still > longest) {
            longest = still;
            longestLine = m_line;
        }
        m_since = now;
        m_line = line;
    }
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
    QString m_line;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!BenchSupport::wantsFigures(argc, argv)) {
        std::puts("bench_splash: run with --figures");
        return 0;
    }
    QTemporaryDir dir;
    const QString work = BenchSupport::folderOf(dir);
    CatalogGeneratorOptions options;
    options.products = 1000000;
    writeCatalog(work, options);

    CatalogSettings settings;
    settings.WorkFolder = work;
    settings.PathBase = work;
    settings.PriceFileName = QStringLiteral("Price.lst");
    settings.ClassFileName = QStringLiteral("Class.lst");
    settings.MainFileName = QStringLiteral("Main.lst");
    settings.DocFileName = QStringLiteral("Doc.lst");
    settings.PriceExportFileName = QStringLiteral("ExportPrice.csv");
    settings.ClassExportFileName = QStringLiteral("ExportClass.csv");
    TimedMessages messages;
    SilentPrompts prompts;
    CatalogDataLoader loader;
    loader.setServices(settings, messages, prompts);
    messages.setStartupMessage(QStringLiteral("Инициализация данных..."));
    loader.importPriceAndClasses();
    loader.loadWorkingTables();
    messages.setStartupMessage(QStringLiteral("Инициализация дерева групп/подгрупп..."));
    loader.buildGroupTree();
    messages.finish();
    BenchSupport::printFigure(QStringLiteral("splash_longest_still_1m"), messages.longest,
                              QStringLiteral("ms"));
    std::printf("# the line that stood: %s\n", qPrintable(messages.longestLine));
    return 0;
}
