#include "common/Clock.h"
#include "exchange/ProgramReplacement.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// An installed program lives in a folder of the system's (root's): the user who runs it cannot
// rename it. A newer copy that a user finds in the working folder then stays there, the installed
// program is left whole, and the next start hands over to the copy (start-up's own tests show
// the hand-off).
TEST(InstalledProgram, ARootOwnedProgramIsLeftWholeAndTheNewerCopyStaysInTheWorkingFolder)
{
    TempDir programFolder;
    TempDir work;
    const QString program = programFolder.write(QStringLiteral("ferrow-catalog"), "installed");
    const QString newer = work.write(QStringLiteral("Tavrin.exe"), "newer");
    const FixedClock clock(QDateTime(QDate(2027, 2, 1), QTime(10, 0)));

    bool replaced = true;
    if (geteuid() == 0) {
        // Root may rename anything: the replacement runs as an ordinary user ("nobody"), who
        // owns the working folder but not the program's.
        ASSERT_TRUE(QFile::setPermissions(work.path(), QFileDevice::Permissions(0x7777)));
        ASSERT_EQ(chown(QFile::encodeName(work.path()).constData(), 65534, 65534), 0);
        ASSERT_EQ(chown(QFile::encodeName(newer).constData(), 65534, 65534), 0);
        QFile::setPermissions(programFolder.path(), QFileDevice::Permissions(0x7755));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(2);
            _exit(ProgramReplacement::replace(newer, program, clock) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 2) << "could not become an ordinary user";
        replaced = WEXITSTATUS(status) == 1;
    } else {
        ASSERT_TRUE(QFile::setPermissions(programFolder.path(), QFileDevice::Permissions(0x5555)));
        replaced = ProgramReplacement::replace(newer, program, clock);
        QFile::setPermissions(programFolder.path(), QFileDevice::Permissions(0x7700));
    }

    EXPECT_FALSE(replaced);
    EXPECT_EQ(programFolder.read(QStringLiteral("ferrow-catalog")), "installed");
    EXPECT_FALSE(QFile::exists(program + ProgramReplacement::dateSuffix(clock)));
    EXPECT_EQ(work.read(QStringLiteral("Tavrin.exe")), "newer");
}
