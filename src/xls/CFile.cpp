/*
 * Implements the compound-file stream, storage and file. A stream gathers bytes in m_data. When it
 * belongs to a file on disk, it hands them on to the temporary file once 64 KiB have gathered, at
 * m_fileOffset plus the bytes already handed on, and it tells the DurableFile of each block.
 * Writes that land in that range go straight to the file. Close() either finishes the layout after
 * the handed-on stream or lays out the whole file from memory, and then commits it; a TCFile kept
 * in memory writes its layout into m_image instead.
 */
#include "xls/CFile.h"

#include "xls/CompoundFileLayout.h"
#include "xls/DurableFile.h"

#include <QBuffer>
#include <QtEndian>

void TCFileStream::spill()
{
    spillBytes(m_data.constData(), m_data.size());
    m_data.resize(0);
}

void TCFileStream::spillBytes(const char *bytes, qint64 count)
{
    // A refused write is remembered and reported when the file is closed.
    if (!seekSpill(m_fileOffset + m_spilled) || m_spill->write(bytes, count) != count)
        m_failed = true;
    else if (m_writeBack)
        m_writeBack->startWriteBack(m_fileOffset + m_spilled, count);
    m_spilled += count;
}

qint64 TCFileStream::writeSpilled(const char *bytes, qint64 count)
{
    // Only the part before m_spilled is written here and Write() keeps the rest in memory; with
    // m_spilled 100, position 90 and count 20, 10 bytes go to the file.
    const qint64 n = std::min(count, m_spilled - m_position);
    if (!seekSpill(m_fileOffset + m_position) || m_spill->write(bytes, n) != n) {
        m_failed = true;
        return 0;
    }
    m_position += n;
    return n;
}

bool TCFileStream::seekSpill(qint64 offset)
{
    // Blocks mostly follow one another; a seek would cost a system call each time.
    return m_spill->pos() == offset || m_spill->seek(offset);
}

quint32 TCFileStream::Seek(qint64 offset, int origin)
{
    qint64 base = 0;
    if (origin == FromCurrent)
        base = m_position;
    else if (origin == FromEnd)
        base = m_spilled + m_data.size();
    else if (origin != FromStart)
        return quint32(m_position);
    // A target before 0 is ignored and the old position is returned; as only the low 32 bits come
    // back, SetPosition also throws for positions of 4 GiB or more.
    const qint64 target = base + offset;
    if (target >= 0)
        m_position = target;
    return quint32(m_position);
}

void TCFileStream::SetPosition(qint64 position)
{
    if (qint64(Seek(position, FromStart)) != position)
        throw ECFileError(ECFileError::SetPosition);
}

bool TCFileStream::WriteWord(quint32 value)
{
    uchar bytes[2];
    qToLittleEndian(quint16(value), bytes);
    return Write(bytes, 2) == 2;
}

bool TCFileStream::WriteDWord(quint32 value)
{
    uchar bytes[4];
    qToLittleEndian(value, bytes);
    return Write(bytes, 4) == 4;
}

bool TCFileStream::WriteBuffer(const void *buffer, qint64 count)
{
    if (!buffer)
        return false;
    return Write(buffer, count) == count;
}

TCFileStream &TCFileStorage::CreateStream(const QString &name)
{
    // A root holds one stream, so a second stream or a name the layout rejects throws before
    // anything is added.
    if (!CompoundFileLayout::isValidName(name) || firstStream())
        throw ECFileError(ECFileError::CreateStream);
    auto stream = std::make_unique<TCFileStream>(name);
    TCFileStream &result = *stream;
    m_children.push_back(std::move(stream));
    if (m_spillTo) {
        result.m_spill = m_spillTo;
        result.m_writeBack = m_writeBack;
        // The stream's bytes go to the file from kStreamFirstOffset on, and Close() finishes the
        // layout after them.
        result.m_fileOffset = CompoundFileLayout::kStreamFirstOffset;
    }
    return result;
}

TCFileStorage &TCFileStorage::CreateStorage(const QString &)
{
    throw ECFileError(ECFileError::CreateStorage);
}

TCFileStream *TCFileStorage::firstStream() const
{
    for (const auto &child : m_children)
        if (auto stream = dynamic_cast<TCFileStream *>(child.get()))
            return stream;
    return nullptr;
}

TCFile::TCFile() = default;

TCFile::TCFile(const QString &fileName) : m_fileName(fileName)
{
    m_file = std::make_unique<DurableFile>(fileName);
    if (!m_file->open())
        throw ECFileError(ECFileError::CreateFile, m_file->errorString());
    m_root.m_spillTo = &m_file->device();
    m_root.m_writeBack = m_file.get();
}

TCFile::~TCFile() = default; // an uncommitted file removes itself

void TCFile::Close()
{
    if (m_closed)
        return;
    // Marked first, so a second call does nothing, even after a first call that threw.
    m_closed = true;
    TCFileStream *stream = m_root.firstStream();
    const QString streamName = stream ? stream->name() : QString();
    if (!m_file) {
        QBuffer buffer(&m_image);
        buffer.open(QIODevice::WriteOnly);
        CompoundFileLayout::write(buffer, streamName, stream ? stream->data() : QByteArray());
        return;
    }

    QFileDevice &device = m_file->device();
    bool written;
    // Taken when bytes are already in the file or the layout puts a stream of this size first;
    // what remains in memory is handed on, and the layout is finished after the stream's end.
    if (stream &&
        (stream->m_spilled > 0 || CompoundFileLayout::writesStreamFirst(stream->Size()))) {
        stream->spill();
        written = !stream->m_failed && device.seek(stream->m_fileOffset + stream->m_spilled) &&
                  CompoundFileLayout::finishAfterStream(device, streamName, stream->Size());
    } else {
        written =
            CompoundFileLayout::write(device, streamName, stream ? stream->data() : QByteArray());
    }
    // Any refused write throws before commit() is reached, so the temporary file is never put in
    // place.
    if (!written)
        throw ECFileError(ECFileError::Commit, device.errorString());
    if (!m_file->commit())
        throw ECFileError(ECFileError::Commit, m_file->errorString());
}
