// The splash line during a first start's data steps (import, load, group tree) on 1 000 000
// generated products, in this process through the loader the window uses: the longest time the
// line stood still, and the line that stood.
//
// "--figures" prints "splash_longest_still_1m <ms> ms" and, on a line of its own, that message.
#include "BenchSupport.h"
#include "CatalogGenerator.h"
#include "SilentPrompts.h"

#include "app/CatalogDataLoader.h"
#include "app/WorkingPaths.h"
#include "common/CatalogSettings.h"
#include "common/StartupMessages.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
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
    QProcessEnvironment env;
    env.insert(QStringLiteral("USERPROFILE"), BenchSupport::folderOf(dir));
    CatalogSettings settings;
    PrepareWorkingFolder(settings, env);
    settings.PathBase = settings.WorkFolder;
    CatalogGeneratorOptions options;
    options.products = 1000000;
    writeCatalog(settings.WorkFolder, options);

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
