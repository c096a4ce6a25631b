#include "xls/DurableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>
#include <system_error>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#endif
#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr QFileDevice::Permissions kAnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
// What a new file may get; the umask takes away what the user does not allow.
constexpr QFileDevice::Permissions kNewFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther;

// Links of links are followed as the system follows them, to a depth it would give up at.
QFileInfo followLinks(const QString &fileName)
{
    QFileInfo info(fileName);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info;
}

// Data and the metadata needed to read it back on the disk.
bool syncToDisk(QFile &file)
{
#if defined(Q_OS_UNIX)
    const int fd = file.handle();
    int result;
    do {
#if defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
        result = ::fdatasync(fd);
#else
        result = ::fsync(fd);
#endif
    } while (result != 0 && errno == EINTR);
    return result == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#else
    return true;
#endif
}

QString systemError()
{
#if defined(Q_OS_UNIX)
    return QString::fromLocal8Bit(std::strerror(errno));
#else
    return u"system error"_s;
#endif
}

} // namespace

DurableFile::DurableFile(const QString &fileName) : m_fileName(fileName) {}

DurableFile::~DurableFile()
{
    if (!m_committed)
        discard();
}

bool DurableFile::open()
{
    if (m_fileName.isEmpty()) {
        m_error = u"No file name"_s;
        return false;
    }
    const QFileInfo target = followLinks(m_fileName);
    m_target = target.absoluteFilePath();
    const bool exists = target.exists();
    if (exists && target.isDir()) {
        m_error = u"The name belongs to a folder"_s;
        return false;
    }
    // A file nobody may write to is read-only, whoever we are (the superuser may write to it
    // all the same, but the user marked it to be kept).
    if (exists && (!target.isWritable() || !(target.permissions() & kAnyWrite))) {
        m_error = u"The file is read-only"_s;
        return false;
    }

    // The temporary name is short whatever the target's, and hidden; it only has to be new.
    const QString folder = target.absolutePath();
#if defined(Q_OS_UNIX)
    // A name the folder cannot take would only fail at the rename, after all the writing.
    const long nameMax = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (!exists && nameMax > 0 && QFile::encodeName(target.fileName()).size() > nameMax) {
        m_error = QString::fromLocal8Bit(std::strerror(ENAMETOOLONG));
        return false;
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporaryName = folder + u"/.~xls-"_s +
                          QString::number(QRandomGenerator::global()->generate(), 36) + u".tmp"_s;
        m_file.setFileName(m_temporaryName);
        // Until it has the old file's permissions, a replacement is readable by the owner
        // only.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                        exists ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : kNewFile))
            break;
        if (QFileInfo::exists(m_temporaryName))
            continue; // the name was taken: draw another
        m_error = m_file.errorString();
        m_temporaryName.clear();
        return false;
    }
    if (!m_file.isOpen()) {
        m_error = m_file.errorString();
        m_temporaryName.clear();
        return false;
    }
    // Only the owner's, group's and others' bits: those of "the current user" are what the
    // system lets us do with the file, not what the file says.
    constexpr QFileDevice::Permissions kCurrentUser =
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    if (exists && !m_file.setPermissions(target.permissions() & ~kCurrentUser)) {
        m_error = m_file.errorString();
        discard();
        return false;
    }
    return true;
}

void DurableFile::startWriteBack(qint64 offset, qint64 length)
{
#if defined(Q_OS_LINUX)
    if (m_file.isOpen() && length > 0)
        ::sync_file_range(m_file.handle(), offset, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

bool DurableFile::commit()
{
    if (!m_file.isOpen()) {
        m_error = u"The file is not open"_s;
        return false;
    }
    if (m_file.error() != QFileDevice::NoError || !m_file.flush()) {
        m_error = m_file.errorString();
        discard();
        return false;
    }
    if (!syncToDisk(m_file)) {
        m_error = systemError();
        discard();
        return false;
    }
    m_file.close();
    if (m_file.error() != QFileDevice::NoError) {
        m_error = m_file.errorString();
        discard();
        return false;
    }
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(m_temporaryName.toStdU16String()),
                            std::filesystem::path(m_target.toStdU16String()), error);
    if (error) {
        m_error = QString::fromStdString(error.message());
        discard();
        return false;
    }
    m_committed = true;
    return true;
}

void DurableFile::discard()
{
    m_file.close();
    if (!m_temporaryName.isEmpty())
        QFile::remove(m_temporaryName);
    m_temporaryName.clear();
}
