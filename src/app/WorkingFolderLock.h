#pragma once

#include <QString>

// One running copy of the program per working folder. The lock is the system's lock on a file
// in the folder, held while this object lives; the system drops it when the process ends, by
// any means, so a copy that crashed never keeps the next one out.
class WorkingFolderLock {
public:
    // Tries once, without waiting; isHeld() tells whether this copy got the folder.
    explicit WorkingFolderLock(const QString &workFolder);
    ~WorkingFolderLock();
    WorkingFolderLock(const WorkingFolderLock &) = delete;
    WorkingFolderLock &operator=(const WorkingFolderLock &) = delete;

    bool isHeld() const { return m_held; }

    // The lock file's name in the working folder.
    static QString fileName() { return QStringLiteral(".ferrow-catalog.lock"); }

private:
    int m_fd = -1;
    bool m_held = false;
};
