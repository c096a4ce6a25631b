/*
 * Hands the buffered BIFF bytes to the stream, writes short strings and overwrites earlier 32-bit
 * values.
 */
#include "xls/BiffStream.h"

#include <QtEndian>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "records are copied as little-endian memory");

BiffStream::BiffStream(TCFileStream &stream)
    : m_stream(stream), m_buffer(std::make_unique_for_overwrite<unsigned char[]>(kCapacity))
{
    m_flushed = stream.Position();
}

void BiffStream::shortString(const QString &text)
{
    // Texts are cut to 255 characters, the most an 8-bit count holds.
    const qsizetype n = std::min<qsizetype>(text.size(), 255);
    u8(quint8(n));
    u8(1);
    utf16(text.constData(), n);
}

void BiffStream::flush()
{
    if (m_length == 0)
        return;
    m_stream.WriteBuffer(m_buffer.get(), qint64(m_length));
    m_flushed += m_length;
    m_length = 0;
    m_recordStart = 0;
}

void BiffStream::patch32(quint32 at, quint32 value)
{
    // Flushing first puts every byte written so far into the stream, so the patch cannot miss
    // buffered bytes and the saved position is the true end.
    flush();
    const quint32 end = m_stream.Position();
    m_stream.SetPosition(at);
    m_stream.WriteDWord(value);
    m_stream.SetPosition(end);
}
