#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// A desktop as a user meets the program: an X server of its own (Xvfb) of a given screen size
// with a window manager (openbox) on it. Placement, frames, stacking and focus only show there.
//
// The test program's own QApplication is already tied to its platform, so a test that needs the
// desktop runs itself again in a child process on that X server:
//
//     TEST(Desktop, Something) {
//         if (!DesktopSession::runHere(QSize(1024, 768)))
//             return; // this process started the desktop and the child; the child reported
//         ... the test, on the desktop ...
//     }
//
// In the parent, runHere() skips the test (GTEST_SKIP) when Xvfb or openbox is not installed,
// and turns a failing child into a failure of the test, with the child's output.
class DesktopSession {
public:
    // True in the child, on a desktop of this size: run the test's body. False in the parent.
    // environment: extra variables of the child ("NAME=value").
    static bool runHere(QSize screen, const QStringList &environment = {});

    // In the child: the whole screen as the user sees it, frames and all, saved under
    // test-artifacts/screenshots/<name>-<width>x<height>.png.
    static void saveScreen(const QString &name);
};

// Skips the rest of the calling test when runHere() skipped it.
#define FERROW_ON_DESKTOP(width, height)                                                           \
    do {                                                                                           \
        if (!DesktopSession::runHere(QSize(width, height)))                                        \
            return;                                                                                \
    } while (false)
