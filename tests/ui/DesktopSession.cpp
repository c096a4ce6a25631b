/*
 * Runs a test on a private X desktop. runHere starts Xvfb at the requested screen size and openbox
 * on it. It then starts this test executable again, filtered to the current test and marked as the
 * child through an environment variable. The child returns true after checking the platform and
 * the screen size, and the caller goes on with the test body. The parent reports the child's
 * result, stops both helpers and returns false. saveScreen grabs the whole primary screen into the
 * artifacts folder.
 */
#include "DesktopSession.h"

#include "TestPaths.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Set only in the child's environment, so its presence tells runHere which side it is running on.
const char *const childMarker = "FERROW_DESKTOP_CHILD";

void skip(const std::string &reason)
{
    // GTEST_SKIP marks the test skipped but returns only from this helper, so callers still return
    // false themselves.
    GTEST_SKIP() << reason;
}

// Stops a started helper process, politely first.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // Waits up to 3 s after the terminate request, then kills and waits up to 3 s more.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

std::string outputOf(QProcess &process)
{
    return process.readAllStandardOutput().toStdString() +
           process.readAllStandardError().toStdString();
}

} // namespace

bool DesktopSession::runHere(QSize screen, const QStringList &environment)
{
    if (qEnvironmentVariableIsSet(childMarker)) {
        // The child: the parent started it on the desktop it asked for.
        EXPECT_EQ(QGuiApplication::platformName(), u"xcb"_s);
        const QScreen *primary = QGuiApplication::primaryScreen();
        // The size is compared in device pixels, logical size times the pixel ratio. For example,
        // 640x512 at ratio 2 matches a requested 1280x1024.
        EXPECT_TRUE(primary &&
                    (QSizeF(primary->size()) * primary->devicePixelRatio()).toSize() == screen);
        return true;
    }

    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    const QString openbox = QStandardPaths::findExecutable(u"openbox"_s);
    if (xvfb.isEmpty()) {
        skip("Xvfb is not installed (Debian package xvfb)");
        return false;
    }
    if (openbox.isEmpty()) {
        skip("openbox is not installed (Debian package openbox)");
        return false;
    }

    // The X server picks a free display and tells its number on the descriptor given.
    QProcess server;
    // -displayfd 1 makes Xvfb write the display number it chose to its standard output. -nolisten
    // tcp keeps it off the network.
    server.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                        u"%1x%2x24"_s.arg(screen.width()).arg(screen.height()), u"-nolisten"_s,
                        u"tcp"_s});
    QString display;
    const QDeadlineTimer serverUp(20000);
    // Polls in 200 ms steps until a number arrives, 20 s pass, or Xvfb exits.
    while (display.isEmpty() && !serverUp.hasExpired() && server.state() != QProcess::NotRunning) {
        server.waitForReadyRead(200);
        const QByteArray number = server.readAllStandardOutput().trimmed();
        if (!number.isEmpty())
            display = u":"_s + QString::fromLatin1(number);
    }
    if (display.isEmpty()) {
        ADD_FAILURE() << "Xvfb did not start: " << outputOf(server);
        stop(server);
        return false;
    }

    // The window manager tells it is ready by running its start-up command.
    TempDir scratch;
    const QString ready = scratch.file(u"openbox-ready"_s);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
    // Dropped so that openbox and the child talk only to the new display, not to the outer
    // session.
    env.remove(u"XAUTHORITY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    QProcess manager;
    manager.setProcessEnvironment(env);
    // The startup command creates the ready file, and the loop below waits for that file.
    manager.start(openbox, {u"--sm-disable"_s, u"--startup"_s, u"touch "_s + ready});
    const QDeadlineTimer managerUp(20000);
    while (!QFileInfo::exists(ready) && !managerUp.hasExpired() &&
           manager.state() != QProcess::NotRunning)
        QThread::msleep(50);
    if (!QFileInfo::exists(ready)) {
        ADD_FAILURE() << "openbox did not start: " << outputOf(manager);
        stop(manager);
        stop(server);
        return false;
    }

    // This very test, once more, on that desktop.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(QString::fromLatin1(childMarker), u"1"_s);
    // Each entry is NAME=VALUE split at the first '=', so a value may itself contain '='.
    for (const QString &variable : environment)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    env.insert(u"LSAN_OPTIONS"_s, u"suppressions="_s + QStringLiteral(FERROW_LSAN_SUPPRESSIONS));
    child.setProcessEnvironment(env);
    // Merged channels let one readAll collect both stdout and stderr for the failure message.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=%1.%2"_s.arg(QString::fromUtf8(test->test_suite_name()),
                                               QString::fromUtf8(test->name()))});
    // Gives the child up to 240 s.
    const bool finished = child.waitForFinished(240000);
    const QString output = QString::fromUtf8(child.readAll());
    if (!finished) {
        stop(child);
        ADD_FAILURE() << "the test did not end on the desktop:\n" << output.toStdString();
    } else if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        ADD_FAILURE() << "on the desktop " << screen.width() << "x" << screen.height() << ":\n"
                      << output.toStdString();
    } else if (!output.contains(u"[  PASSED  ] 1 test"_s)) {
        ADD_FAILURE() << "the test did not run on the desktop:\n" << output.toStdString();
    }
    stop(manager);
    stop(server);
    // Always false in the parent, so the calling test skips its own body because the child ran it.
    return false;
}

void DesktopSession::saveScreen(const QString &name)
{
    QApplication::processEvents();
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QString folder = QStringLiteral(FERROW_ARTIFACTS_DIR) + u"/screenshots/"_s;
    QDir().mkpath(folder);
    // The name carries the logical screen size: "main" on a 1280x1024 screen gives
    // main-1280x1024.png.
    const QString path =
        folder +
        u"%1-%2x%3.png"_s.arg(name).arg(screen->size().width()).arg(screen->size().height());
    EXPECT_TRUE(screen->grabWindow(0).save(path)) << path.toStdString();
}
