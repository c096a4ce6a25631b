#include "data/ImageFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <QFile>

#include "data/DatabaseError.h"
#include "data/ErrorReason.h"
#include "data/WorkingFile.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Repeats a positioned read or write until every byte is through.
template <class Byte, class Transfer>
bool transferAll(Transfer transfer, int fd, Byte *bytes, size_t size, size_t offset)
{
    while (size > 0) {
        const ssize_t n = transfer(fd, bytes, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
        offset += size_t(n);
    }
    return true;
}

bool writeAt(int fd, const unsigned char *bytes, size_t size, size_t offset)
{
    return transferAll(::pwrite, fd, bytes, size, offset);
}

bool readAt(int fd, unsigned char *bytes, size_t size, size_t offset)
{
    return transferAll(::pread, fd, bytes, size, offset);
}

QString lastError()
{
    const int error = errno;
    return ErrorReason::ofSystem(error, QString::fromLocal8Bit(std::strerror(error)));
}
#endif

} // namespace

ImageFileWriter::ImageFileWriter(const QString &path) : m_path(path)
{
#ifdef Q_OS_UNIX
    m_fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m_fd < 0)
        m_failure = lastError();
    else
        ::fchmod(m_fd, 0600); // a file left from before keeps its mode through O_TRUNC
#endif
}

ImageFileWriter::~ImageFileWriter()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    if (!m_finished)
        WorkingFile::removeQuietly(m_path);
}

void ImageFileWriter::pagesFinal(BtreeSplice::ImageView image, unsigned pageSize)
{
#ifdef Q_OS_UNIX
    if (!m_failure.isEmpty() || m_fd < 0)
        return;
    const size_t from = std::max<size_t>(m_writtenEnd, pageSize); // page 1 changes to the end
    if (image.size <= from)
        return;
    if (!writeAt(m_fd, image.bytes + from, image.size - from, from)) {
        m_failure = lastError();
        return;
    }
#ifdef Q_OS_LINUX
    // Onto the disk meanwhile, without waiting for it.
    ::sync_file_range(m_fd, off_t(from), off_t(image.size - from), SYNC_FILE_RANGE_WRITE);
#endif
    m_writtenEnd = image.size;
#else
    Q_UNUSED(image);
    Q_UNUSED(pageSize);
#endif
}

void ImageFileWriter::finish(QByteArrayView image)
{
    const auto refuse = [&](const QString &why) {
        throw WorkingFileError::cannotWrite(m_path, why);
    };
    if (image.isEmpty())
        refuse(QStringLiteral("the table has no image"));
#ifdef Q_OS_UNIX
    if (!m_failure.isEmpty())
        refuse(m_failure);
    const auto *bytes = reinterpret_cast<const unsigned char *>(image.data());
    const size_t size = size_t(image.size());
    const size_t early = std::min(m_writtenEnd, size);
    // What was written early is read back and compared: the file is the finished image byte
    // for byte, even should a page have changed after it was reported final. The first chunk
    // always differs (its first page was left out) and is written whole.
    constexpr size_t kChunk = size_t(1) << 20;
    std::vector<unsigned char> chunk(kChunk);
    for (size_t at = 0; at < early; at += kChunk) {
        const size_t n = std::min(kChunk, early - at);
        if (!readAt(m_fd, chunk.data(), n, at) || std::memcmp(chunk.data(), bytes + at, n) != 0) {
            if (!writeAt(m_fd, bytes + at, n, at))
                refuse(lastError());
        }
    }
    if ((size > early && !writeAt(m_fd, bytes + early, size - early, early)) ||
        ::ftruncate(m_fd, off_t(size)) != 0 || ::fsync(m_fd) != 0)
        refuse(lastError());
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        refuse(lastError());
#else
    WorkingFile::writeBytes(m_path, image.data(), image.size());
#endif
    m_finished = true;
}
