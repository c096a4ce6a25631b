#pragma once

#include "xls/CFile.h"

#include <QString>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Writes BIFF records into a compound file stream. Records are gathered in a small buffer and
// handed to the stream in blocks; offset() counts every byte written so far.
class BiffStream {
public:
    static constexpr int kMaxRecordData = 8224;
    // Each block handed on is a system call, so blocks are large; still small enough to stay
    // in the processor's cache while they fill.
    static constexpr size_t kBufferSize = 256 * 1024;

    explicit BiffStream(TCFileStream &stream);
    ~BiffStream() = default;

    void begin(quint16 type)
    {
        if (m_length + kMaxRecordData + 8 > kCapacity)
            flush();
        m_recordStart = m_length;
        put16(type);
        put16(0);
    }
    // Fills in the data length of the record begun last.
    void end()
    {
        const quint16 length = quint16(m_length - m_recordStart - 4);
        std::memcpy(m_buffer.get() + m_recordStart + 2, &length, 2);
    }
    // Bytes of data in the record begun last.
    int held() const { return int(m_length - m_recordStart - 4); }

    void u8(quint8 v) { m_buffer[m_length++] = v; }
    void u16(quint16 v) { put16(v); }
    void u32(quint32 v)
    {
        std::memcpy(m_buffer.get() + m_length, &v, 4);
        m_length += 4;
    }
    void f64(double v)
    {
        std::memcpy(m_buffer.get() + m_length, &v, 8);
        m_length += 8;
    }
    void bytes(const void *data, size_t n)
    {
        std::memcpy(m_buffer.get() + m_length, data, n);
        m_length += n;
    }
    // Characters as UTF-16LE.
    void utf16(const QChar *chars, qsizetype n) { bytes(chars, size_t(n) * 2); }
    // Characters whose code units are all at most 0xFF, one byte each.
    void oneByte(const QChar *chars, qsizetype n)
    {
        narrow(m_buffer.get() + m_length, chars, n);
        m_length += size_t(n);
    }
    // The same into memory of the caller's.
    static void narrow(unsigned char *out, const QChar *chars, qsizetype n)
    {
#if defined(__SSE2__)
        // Units packed eight or four at a time (each is at most 0xFF, so packing keeps it as
        // it is); the last group may overlap the one before.
        const auto pack8 = [chars, out](qsizetype at) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + at));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + at), _mm_packus_epi16(units, units));
        };
        const auto pack4 = [chars, out](qsizetype at) {
            const __m128i units = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(chars + at));
            const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(units, units));
            std::memcpy(out + at, &bytes, 4);
        };
        if (n >= 8) {
            qsizetype i = 0;
            for (; i + 8 <= n; i += 8)
                pack8(i);
            if (i < n)
                pack8(n - 8);
            return;
        }
        if (n >= 4) {
            pack4(0);
            pack4(n - 4);
            return;
        }
#endif
        for (qsizetype i = 0; i < n; ++i)
            out[i] = static_cast<unsigned char>(chars[i].unicode());
    }
    // Short string form: 8-bit count, flags 1, UTF-16LE.
    void shortString(const QString &text);

    // Room for a whole record of known length; returns where its data goes.
    unsigned char *recordOf(quint16 type, quint16 length)
    {
        if (m_length + length + 4 > kCapacity)
            flush();
        unsigned char *at = m_buffer.get() + m_length;
        std::memcpy(at, &type, 2);
        std::memcpy(at + 2, &length, 2);
        m_recordStart = m_length;
        m_length += 4u + length;
        return at + 4;
    }

    // Room for n bytes of whole records (n at most kBufferSize), written by the caller from
    // the returned address on and handed back with advance(end of what was written).
    unsigned char *room(size_t n)
    {
        if (m_length + n > kCapacity)
            flush();
        return m_buffer.get() + m_length;
    }
    void advance(const unsigned char *end)
    {
        m_length = size_t(end - m_buffer.get());
        m_recordStart = m_length;
    }

    // Where the next byte goes, for a caller writing the current record's data itself; it
    // hands the end of what it wrote back with moveTo(). Room is only sure for the rest of a
    // record begun with begin().
    unsigned char *cursor()
    {
        return m_buffer.get() + m_length;
    }
    void moveTo(const unsigned char *end)
    {
        m_length = size_t(end - m_buffer.get());
    }

    // A whole record in one call.
    void record(quint16 type, const void *data, size_t n)
    {
        begin(type);
        bytes(data, n);
        end();
    }

    quint32 offset() const
    {
        return quint32(m_flushed + m_length);
    }
    // Overwrites 32 bits written earlier, then carries on at the end.
    void patch32(quint32 at, quint32 value);
    void flush();

private:
    void put16(quint16 v)
    {
        std::memcpy(m_buffer.get() + m_length, &v, 2);
        m_length += 2;
    }

    TCFileStream &m_stream;
    // Room for a full buffer and then a record of the largest size; left uninitialised.
    static constexpr size_t kCapacity = kBufferSize + 2 * (kMaxRecordData + 8);
    std::unique_ptr<unsigned char[]> m_buffer;
    size_t m_length = 0;
    size_t m_recordStart = 0;
    quint64 m_flushed = 0;
};
