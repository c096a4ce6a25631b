// The windows on a desktop with a window manager, at the screen sizes shops have: where the
// main window lands, whether start-up messages can be seen, how the card copes with a low
// price area, and a picture of every window for a person to look at.
#include "DesktopSession.h"
#include "MainWindowHarness.h"

#include "TestPaths.h"
#include "order/OrderBook.h"
#include "support/TempDir.h"
#include "ui/CatalogGrid.h"
#include "ui/CatalogProgram.h"
#include "ui/ConfigForm.h"
#include "ui/LimitedSplitter.h"
#include "ui/PictureView.h"
#include "ui/PriceTableModel.h"
#include "ui/SplashForm.h"
#include "xls/DisplayMetrics.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The main window is framed by the window manager and placed.
void waitUntilFramed(QWidget &window)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 5000));
    QTest::qWait(300); // the window manager's answer to the placing
}

// Share of the window's pixels that the screen shows as the window paints them: 1 when
// nothing covers it.
double shareShown(QWidget *window)
{
    QApplication::processEvents();
    const QImage own = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect where(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QImage seen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, where.x(), where.y(), where.width(), where.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (seen.size() != own.size() || own.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            same += own.pixel(x, y) == seen.pixel(x, y);
    return double(same) / (double(own.width()) * own.height());
}

// Checks the main window's placement on the work area of this screen.
void expectPlacedOnTheWorkArea(QWidget &window, QWidget *statusBar, QWidget *totals)
{
    const QRect work = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    // The caption with its buttons is on the screen: the frame starts at the top-left corner.
    EXPECT_EQ(frame.topLeft(), work.topLeft());
    EXPECT_GT(window.geometry().top(), frame.top()); // there is a title bar above the client
    EXPECT_EQ(frame.width(), std::min(work.width(), window.maximumWidth() + frame.width() -
                                                        window.geometry().width()));
    EXPECT_TRUE(work.contains(frame)) << frame.height() << " in " << work.height();
    // The bottom strips are inside the work area.
    for (QWidget *strip : {statusBar, totals}) {
        const QRect onScreen(strip->mapToGlobal(QPoint(0, 0)), strip->size());
        EXPECT_TRUE(strip->isVisible()) << strip->objectName().toStdString();
        EXPECT_TRUE(work.contains(onScreen)) << strip->objectName().toStdString();
    }
}

StartupEnvironment profileIn(const TempDir &root)
{
    QProcessEnvironment env;
    env.insert(u"XDG_DATA_HOME"_s, root.file(u"share"_s));
    env.insert(u"HOME"_s, root.file(u"home"_s));
    return {env, root.file(u"bin/ferrow-catalog"_s)};
}

} // namespace

TEST(Desktop, MainWindowTitleBarAndBottomStripsAreOnA1024x768Screen)
{
    FERROW_ON_DESKTOP(1024, 768);
    MainWindowHarness h;
    waitUntilFramed(h.window());
    expectPlacedOnTheWorkArea(h.window(), h.ui().StatusBar1, h.ui().pZakazInfo);
    // Usable: the order grid shows lines and the price grid rows.
    EXPECT_GE(h.ui().grdZakaz->height(), 150);
    EXPECT_GE(h.ui().DBGridEh1->height(), 150);
    // The product card, its price with the discount included, shows without scrolling.
    auto *card = qobject_cast<QScrollArea *>(h.ui().Panel2);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->verticalScrollBar()->maximum(), 0);
}

TEST(Desktop, MainWindowTitleBarIsOnAFullHdScreenAndKeepsTheDesignedHeight)
{
    FERROW_ON_DESKTOP(1920, 1080);
    MainWindowHarness h;
    waitUntilFramed(h.window());
    expectPlacedOnTheWorkArea(h.window(), h.ui().StatusBar1, h.ui().pZakazInfo);
    EXPECT_EQ(h.window().height(), 760);
}

TEST(Desktop, StartUpErrorsAndTheWayOutAreShownAboveTheSplash)
{
    FERROW_ON_DESKTOP(1024, 768);
    // A first start with no exports beside the program: every box comes while the splash is up.
    TempDir root;
    CatalogProgram program(profileIn(root));
    QStringList seen;
    auto *watch = new QTimer(qApp);
    watch->setInterval(50);
    bool busy = false;
    QObject::connect(watch, &QTimer::timeout, watch, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (busy || !modal || !modal->isVisible())
            return;
        busy = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        QTest::qWait(400);
        EXPECT_TRUE(program.splash().isVisible());
        const double shown = shareShown(modal);
        EXPECT_GT(shown, 0.9) << modal->windowTitle().toStdString();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->text();
            DesktopSession::saveScreen(u"startup-box%1"_s.arg(seen.size()));
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        } else if (auto *settings = qobject_cast<TAppConfigForm *>(modal)) {
            seen << settings->windowTitle();
            DesktopSession::saveScreen(u"startup-settings"_s);
            settings->SpeedButton1Click(); // Отмена: the program gives up
        }
        busy = false;
    });
    watch->start();
    EXPECT_FALSE(program.start());
    watch->stop();
    delete watch;
    ASSERT_EQ(seen.size(), 4);
    EXPECT_TRUE(seen[0].startsWith(u"Файл(ы) импорта не были найдены"_s));
    EXPECT_TRUE(seen[1].startsWith(u"Файл(ы) рабочих таблиц не были найдены"_s));
    EXPECT_TRUE(seen[2].contains(u"Путь до файлов экспорта данных"_s));
    EXPECT_EQ(seen[3], u"Настройки"_s);
}

TEST(Desktop, ProductCardNeverDrawsOverItselfWhenTheOrderPanelGrows)
{
    FERROW_ON_DESKTOP(1024, 768);
    MainWindowHarness h;
    waitUntilFramed(h.window());
    LimitedSplitter *splitter = h.ui().Splitter1;
    QWidget *page = h.ui().Panel2->findChild<QWidget *>(u"Panel2Page"_s);
    ASSERT_TRUE(page);
    auto expectNoOverlap = [&](const char *when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        QList<QWidget *> parts;
        for (QWidget *part : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (part->isVisible())
                parts << part;
        ASSERT_GE(parts.size(), 8);
        for (int i = 0; i < parts.size(); ++i) {
            // The least height the layout grants it.
            const int least = parts[i]->minimumHeight() > 0 ? parts[i]->minimumHeight()
                                                            : parts[i]->minimumSizeHint().height();
            EXPECT_GE(parts[i]->height(), least) << parts[i]->objectName().toStdString();
            for (int j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                    << parts[i]->objectName().toStdString() << " / "
                    << parts[j]->objectName().toStdString();
        }
    };
    expectNoOverlap("as placed");
    ASSERT_TRUE(splitter->tryMove(splitter->positionFor(h.ui().pZakaz->height() + 30)));
    expectNoOverlap("order panel 30 pixels taller");
    int size = h.ui().pZakaz->height();
    while (splitter->tryMove(splitter->positionFor(size + 10)))
        size += 10;
    expectNoOverlap("order panel at its largest");
    DesktopSession::saveScreen(u"main-card-low"_s);
}

namespace {

// Every window of the program on the demo catalog, the whole screen as the user sees it.
void shootEveryWindow()
{
    MainWindowHarness h(1, QStringLiteral(FERROW_SOURCE_DIR) + u"/demo/"_s);
    waitUntilFramed(h.window());
    OrderBook &order = h.window().orderBook();
    for (int row : {0, 3, 7, 12, 20})
        order.addOrderLine(h.ui().priceModel->fieldValue(row, u"ID"_s).toInt(), 12 * (row + 1));
    QTest::keyClicks(h.ui().eProc, u"5"_s);
    for (int row = 0; row < h.ui().priceModel->rowCount(); ++row) {
        if (QFileInfo::exists(h.dir().path() + u"program/pictures/"_s +
                              h.ui().priceModel->fieldValue(row, u"CODE"_s).toString() +
                              u".jpg"_s)) {
            h.ui().DBGridEh1->setCurrentIndex(h.ui().priceModel->index(row, 0));
            break;
        }
    }
    h.ui().DBGridEh1->setFocus();
    QTest::qWait(200);
    DesktopSession::saveScreen(u"main"_s);

    auto shoot = [](const QString &name, QWidget *dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(400);
        EXPECT_GT(shareShown(dialog), 0.9) << name.toStdString();
        DesktopSession::saveScreen(name);
    };
    whenModal([&](QWidget *dialog) {
        auto *kol = dialog->findChild<QLineEdit *>(u"eKol"_s);
        kol->selectAll();
        QTest::keyClicks(kol, u"437"_s);
        shoot(u"quantity"_s, dialog);
        QTest::keyClick(kol, Qt::Key_Escape);
    });
    QTest::keyClick(h.ui().DBGridEh1, Qt::Key_Return);

    whenModal([&](QWidget *dialog) {
        auto *pages = dialog->findChild<QTabWidget *>(u"pgCofigs"_s);
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            shoot(u"settings-page%1"_s.arg(page + 1), dialog);
        }
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"SpeedButton1"_s), Qt::LeftButton);
    });
    h.ui().SpeedButton4->click();

    h.ui().SpeedButton3->click();
    whenModal([&](QWidget *dialog) {
        shoot(u"archive"_s, dialog);
        dialog->close();
    });
    h.ui().SpeedButton2->click();

    whenModal([&](QWidget *dialog) {
        shoot(u"picture"_s, dialog);
        dialog->close();
    });
    emit h.ui().Image1->clicked();
}

} // namespace

TEST(Desktop, ScreenshotsOfEveryWindowAt1024x768)
{
    FERROW_ON_DESKTOP(1024, 768);
    shootEveryWindow();
}

TEST(Desktop, ScreenshotsOfEveryWindowAt1920x1080)
{
    FERROW_ON_DESKTOP(1920, 1080);
    shootEveryWindow();
}

namespace {

// The splash alone, centred and uncovered.
void shootTheSplash()
{
    TAppSplashForm splash;
    splash.show();
    splash.setStartupMessage(u"Инициализация данных..."_s);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    QTest::qWait(300);
    // Centred on the work area where the window manager shows it (the window system reports the
    // position a moment later).
    const auto offCentre = [&] {
        const QRect onScreen(splash.mapToGlobal(QPoint(0, 0)), splash.size());
        return (onScreen.center() - splash.screen()->availableGeometry().center())
            .manhattanLength();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return offCentre() <= 2; }, 3000))
        << "at " << splash.mapToGlobal(QPoint(0, 0)).x() << ","
        << splash.mapToGlobal(QPoint(0, 0)).y() << " frame " << splash.frameGeometry().x() << ","
        << splash.frameGeometry().y();
    EXPECT_GT(shareShown(&splash), 0.9);
    DesktopSession::saveScreen(u"splash"_s);
}

} // namespace

TEST(Desktop, TheSplashIsCentredAt1024x768)
{
    FERROW_ON_DESKTOP(1024, 768);
    shootTheSplash();
}

TEST(Desktop, TheSplashIsCentredAt1920x1080)
{
    FERROW_ON_DESKTOP(1920, 1080);
    shootTheSplash();
}

TEST(Desktop, AScaledScreenOf120DpiGivesTheWorkbookMetricSetB)
{
    // 120 dpi with Qt's own scaling to 125 %, as a shop's desktop set to "larger text" has it.
    if (!DesktopSession::runHere(QSize(1024, 768),
                                 {u"QT_FONT_DPI=120"_s, u"QT_ENABLE_HIGHDPI_SCALING=1"_s,
                                  u"QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough"_s}))
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    // Qt scales, and what it reports is the scaled resolution, not the screen's.
    EXPECT_GT(screen->devicePixelRatio(), 1.0);
    EXPECT_EQ(TAppMainForm::screenDpiBeforeScaling(screen), 120)
        << "Qt reports " << screen->logicalDotsPerInchY() << " dpi at a device pixel ratio of "
        << screen->devicePixelRatio();
    EXPECT_EQ(
        TDisplayMetrics::forScreenDpi(TAppMainForm::screenDpiBeforeScaling(screen)).characterWidth,
        TDisplayMetrics::setB().characterWidth);
    EXPECT_EQ(TAppMainForm::screenDpiBeforeScaling(nullptr), 0);
}
