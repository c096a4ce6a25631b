#pragma once

#include <QFile>
#include <QString>

// A file saved the way a careful desktop program saves a document: written whole under a
// temporary name in the target's folder, synced to the disk, and only then renamed over the
// target, so the name holds either the whole old file or the whole new one, even after a
// power cut. A symbolic link is followed (the link stays, its target is replaced); an
// existing file keeps its permissions, a new one gets those the umask allows; a read-only
// file is refused. The temporary name is short, so every name the file system accepts for
// the target works. Without a successful commit() the temporary file is removed and the
// target left as it was.
class DurableFile {
public:
    explicit DurableFile(const QString &fileName);
    ~DurableFile();

    DurableFile(const DurableFile &) = delete;
    DurableFile &operator=(const DurableFile &) = delete;

    // Creates the temporary file; false (with errorString()) when the target is a folder or
    // read-only, or its folder takes no new file.
    bool open();
    // The temporary file, open for writing (unbuffered: callers write large blocks).
    QFile &device() { return m_file; }
    // Syncs the written file and puts it under the target's name; false with errorString()
    // when a write, the sync or the rename failed (the target is then left as it was).
    bool commit();

    // Asks the system to start writing that part of the file to the disk now, so that the
    // sync at commit() finds most of it written while the rest was being made. Only a hint:
    // commit() still syncs the whole file.
    void startWriteBack(qint64 offset, qint64 length);

    const QString &errorString() const { return m_error; }

private:
    void discard();

    QString m_fileName;
    QString m_target; // the file that receives the bytes: the file name with links followed
    QString m_temporaryName;
    QFile m_file;
    QString m_error;
    bool m_committed = false;
};
