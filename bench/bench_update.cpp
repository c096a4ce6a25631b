// F5 in the main window against the supplier's web server on loopback, offscreen: from the key
// press until the window is usable again on the new catalog. That covers the archive's download
// and unpacking, the exports' import, the working tables saved and loaded, the price comparison,
// the group tree and the grid painted.
//
// The window starts on a generated 100 000-product catalog; the server (scripts/demo-server)
// serves the same catalog with one price in a hundred raised, so every update has changes to
// show. "--figures" prints "update_100k <ms> ms" (the median of three updates).
#include "BenchSupport.h"
#include "MainWindowFixture.h"

#include "ui/MainForm.h"
#include "ui/PriceTableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <stdexcept>

namespace {

// The generated exports with the price (the sixth field) of every hundredth product raised.
void writeServedCatalog(const QString &folder)
{
    QDir().mkpath(folder);
    GeneratedCatalog catalog = generateCatalog();
    QList<QByteArray> lines = catalog.price.split('\n');
    for (qsizetype i = 1; i < lines.size(); i += 100) {
        QList<QByteArray> fields = lines[i].split(';');
        if (fields.size() < 6)
            continue;
        fields[5] = QByteArray::number(fields[5].toDouble() + 1.0, 'f', 2);
        lines[i] = fields.join(';');
    }
    for (const auto &[name, bytes] :
         {std::pair{QStringLiteral("ExportPrice.csv"), lines.join('\n')},
          std::pair{QStringLiteral("ExportClass.csv"), catalog.classes}}) {
        QFile file(folder + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the served catalog");
    }
}

// scripts/demo-server on a free loopback port, serving the exports of a folder.
class SupplierServer {
public:
    SupplierServer(const QString &exports, const QString &scratch)
    {
        const QString portFile = scratch + QStringLiteral("server.port");
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral(FERROW_SOURCE_DIR "/scripts/demo-server"),
                         QStringLiteral("--port"), QStringLiteral("0"),
                         QStringLiteral("--port-file"), portFile, QStringLiteral("--demo"), exports,
                         QStringLiteral("--out"), scratch + QStringLiteral("site")});
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(portFile)) {
            if (waited.elapsed() > 60000 || m_process.state() == QProcess::NotRunning)
                throw std::runtime_error("scripts/demo-server did not start: " +
                                         m_process.readAllStandardError().toStdString());
            QThread::msleep(20);
        }
        QThread::msleep(50); // the port file is written once the server listens
        QFile port(portFile);
        port.open(QIODevice::ReadOnly);
        m_url = QStringLiteral("http://127.0.0.1:%1").arg(port.readAll().trimmed().toInt());
    }
    ~SupplierServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    const QString &url() const { return m_url; }

private:
    QProcess m_process;
    QString m_url;
};

// The main window active, with every other window (the price changes of the last update) closed.
void activateMainWindow(TAppMainForm &form)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &form && w->isVisible())
            w->close();
    form.activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (!form.isActiveWindow() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!form.isActiveWindow())
        throw std::runtime_error("the main window did not become active");
}

double update(MainWindowFixture &window)
{
    TAppMainForm &form = window.form();
    activateMainWindow(form);
    const int comparisons = window.loader().priceComparisons();
    const double ms = BenchSupport::millisecondsOf([&] {
        QTest::keyClick(&form, Qt::Key_F5);
        QApplication::processEvents();
    });
    const auto *grid = form.controls().priceModel;
    if (window.loader().priceComparisons() == comparisons || grid->rowCount() != 100000)
        throw std::runtime_error("F5 did not update the catalog");
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!BenchSupport::wantsFigures(argc, argv)) {
        std::puts("bench_update: run with --figures");
        return 0;
    }
    try {
        MainWindowFixture window;
        const QString served = window.root() + QStringLiteral("served/");
        writeServedCatalog(served);
        SupplierServer server(served, window.root());
        window.settings().ConnectHostWWW = server.url();
        std::vector<double> times;
        for (int i = 0; i < 3; ++i)
            times.push_back(update(window));
        BenchSupport::printFigure(QStringLiteral("update_100k"), BenchSupport::median(times),
                                  QStringLiteral("ms"));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_update: %s\n", e.what());
        return 1;
    }
    return 0;
}
