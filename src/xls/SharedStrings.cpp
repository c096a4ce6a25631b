#include "xls/SharedStrings.h"

#include "xls/BiffStream.h"

#include <algorithm>
#include <cstring>

quint32 SharedStrings::add(QStringView text)
{
    // The characters go where a new entry would keep them, and the look-up is made with that
    // copy as the key: a new text is then in place after one look-up, and a known one leaves
    // the copy to be overwritten by the next text.
    const qsizetype n = text.size();
    char16_t *chars;
    std::unique_ptr<char16_t[]> own;
    if (n > kBlockChars) {
        own = std::make_unique_for_overwrite<char16_t[]>(size_t(n));
        chars = own.get();
    } else {
        if (n > m_freeChars || !m_free)
            startBlock();
        chars = m_free;
    }
    if (n > 0)
        std::memcpy(chars, text.utf16(), size_t(n) * sizeof(char16_t));
    quint32 &slot = m_index[QStringView(chars, n)];
    if (slot != 0)
        return slot - 1;

    char16_t units = 0;
    for (qsizetype i = 0; i < n; ++i)
        units |= chars[i];
    m_entries.push_back(Entry{chars, quint32(n), (units & 0xFF00) == 0 ? 1u : 0u});
    if (own) {
        m_blocks.push_back(std::move(own));
    } else {
        m_free += n;
        m_freeChars -= n;
    }
    slot = quint32(m_entries.size());
    return slot - 1;
}

void SharedStrings::reserve(size_t texts)
{
    m_entries.reserve(m_entries.size() + texts);
    m_index.reserve(qsizetype(m_entries.size() + texts));
}

void SharedStrings::startBlock()
{
    m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(kBlockChars)));
    m_free = m_blocks.back().get();
    m_freeChars = kBlockChars;
}

void SharedStrings::write(BiffStream &out, const std::vector<quint32> &entries) const
{
    constexpr quint16 kSST = 0x00FC, kContinue = 0x003C;
    constexpr int kLimit = BiffStream::kMaxRecordData;

    out.begin(kSST);
    // Total and distinct count: every cell's text is one of the distinct entries, and both
    // counts are written as the number of entries.
    out.u32(quint32(entries.size()));
    out.u32(quint32(entries.size()));

    // Most entries fit in the current record whole (a record with less than 4 bytes free takes
    // no new entry, whatever its length); those are written through a cursor of our own.
    unsigned char *at = out.cursor();
    const unsigned char *recordEnd = at + (kLimit - out.held());
    for (const quint32 index : entries) {
        const Entry &e = m_entries[index];
        const bool oneByte = e.oneByte != 0;
        const quint8 flags = oneByte ? 0 : 1;
        const int charBytes = oneByte ? 1 : 2;
        const qsizetype length = 3 + qsizetype(e.size) * charBytes;
        const qsizetype room = recordEnd - at;
        if (room >= 4 && room >= length) {
            const quint32 head = e.size | quint32(flags) << 16;
            std::memcpy(at, &head, 4); // the fourth byte is overwritten by the characters
            if (oneByte)
                BiffStream::narrow(at + 3, reinterpret_cast<const QChar *>(e.chars), e.size);
            else
                std::memcpy(at + 3, e.chars, size_t(e.size) * 2);
            at += length;
            continue;
        }
        out.moveTo(at);
        const QStringView text(e.chars, qsizetype(e.size));
        qsizetype done = 0;
        while (done < length) {
            if (kLimit - out.held() < 4) {
                out.end();
                out.begin(kContinue);
                // A string carried on into a new record repeats its flags byte there.
                if (done > 0)
                    out.u8(flags);
            }
            qsizetype n = std::min<qsizetype>(kLimit - out.held(), length - done);
            // The header is 3 bytes, so UTF-16 characters end at odd offsets of the entry.
            if (!oneByte && (done + n) % 2 == 0)
                --n;
            qsizetype from = done;
            const qsizetype to = done + n;
            if (from == 0) {
                out.u16(quint16(text.size()));
                out.u8(flags);
                from = 3;
            }
            if (to > from) {
                const qsizetype firstChar = (from - 3) / charBytes;
                const qsizetype chars = (to - from) / charBytes;
                if (oneByte)
                    out.oneByte(text.constData() + firstChar, chars);
                else
                    out.utf16(text.constData() + firstChar, chars);
            }
            done = to;
        }
        at = out.cursor();
        recordEnd = at + (kLimit - out.held());
    }
    out.moveTo(at);
    out.end();
}
