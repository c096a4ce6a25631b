#include "app/WorkingFolderLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

WorkingFolderLock::WorkingFolderLock(const QString &workFolder)
{
    // The file itself stays after the end: removing it while another copy waits to open it
    // would let two copies each lock a file of their own.
    const QByteArray path = QFile::encodeName(workFolder + fileName());
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        // A folder that cannot even hold the lock file (read-only, not there) cannot be written
        // by another copy either; the later steps report what they cannot do.
        m_held = true;
        return;
    }
    int rc;
    do {
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // Only a lock that another process holds keeps this copy out; a file system without locks
    // (some network mounts) lets every copy run, as before.
    m_held = rc == 0 || errno != EWOULDBLOCK;
}

WorkingFolderLock::~WorkingFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // drops the lock
}
