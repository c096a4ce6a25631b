#include "app/StartupSequence.h"
#include "ui/CatalogProgram.h"
#include "ui/FerrowApplication.h"

#include <QTimer>

int main(int argc, char **argv)
{
    FerrowApplication app(argc, argv);
    CatalogProgram program(StartupEnvironment::current());
    bool started = false;
    // An error while the windows are created has no window to return to: show it and end.
    if (!FerrowApplication::runGuarded([&] { started = program.start(); }))
        return 1;
    if (!started) // a newer copy took over, or there is no catalog to show
        return 0;
    // For timing a start (scripts/bench): end once the main window is up and has painted.
    if (QCoreApplication::arguments().contains(QStringLiteral("--quit-when-shown")))
        QTimer::singleShot(0, &app, [&program] {
            program.mainForm()->repaint();
            QCoreApplication::quit();
        });
    int result = 0;
    FerrowApplication::runGuarded([&] { result = QApplication::exec(); });
    return result;
}
