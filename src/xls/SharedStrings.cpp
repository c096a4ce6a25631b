#include "xls/SharedStrings.h"

#include "xls/BiffStream.h"

#include <algorithm>
#include <cstring>

namespace {

// qHash of a text. A text of fewer than 16 bytes (units, codes, articles: most texts of an
// order) is hashed as the integers its units make up, length included: Qt 6.4's qHash of so
// short a string takes a hundred nanoseconds on an AES processor, its integer overloads a few.
size_t hashOf(QStringView text, size_t seed)
{
    const qsizetype n = text.size();
    if (n > 0 && n < 8) {
        quint64 words[2] = {0, 0};
        std::memcpy(words, text.utf16(), size_t(n) * sizeof(char16_t));
        return qHashMulti(seed, n, words[0], words[1]);
    }
    return qHash(text, seed);
}

} // namespace

quint32 SharedStrings::add(QStringView text)
{
    if (text.isEmpty() && m_empty != kNone)
        return m_empty;
    makeRoom(m_entries.size() + 1);
    const size_t full = hashOf(text, m_seed);
    const quint32 hash = quint32(full ^ (full >> 32));
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint64 slot = m_slots[i];
        if (slot == 0) {
            const quint32 index = keep(text, hash);
            m_slots[i] = quint64(hash) << 32 | (quint64(index) + 1);
            return index;
        }
        if (quint32(slot >> 32) == hash && entry(quint32(slot) - 1) == text)
            return quint32(slot) - 1;
    }
}

quint32 SharedStrings::keep(QStringView text, quint32 hash)
{
    const qsizetype n = text.size();
    char16_t *chars;
    if (n > kBlockChars) {
        m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(n)));
        chars = m_blocks.back().get();
    } else {
        if (n > m_freeChars || !m_free) {
            m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(size_t(kBlockChars)));
            m_free = m_blocks.back().get();
            m_freeChars = kBlockChars;
        }
        chars = m_free;
        m_free += n;
        m_freeChars -= n;
    }
    const char16_t *from = text.utf16();
    char16_t units = 0;
    for (qsizetype i = 0; i < n; ++i) {
        chars[i] = from[i];
        units |= from[i];
    }
    const quint32 index = quint32(m_entries.size());
    m_entries.push_back(Entry{chars, quint32(n), (units & 0xFF00) == 0 ? 1u : 0u, hash});
    if (n == 0)
        m_empty = index;
    return index;
}

void SharedStrings::reserve(size_t texts)
{
    m_entries.reserve(m_entries.size() + texts);
    makeRoom(m_entries.size() + texts);
}

void SharedStrings::makeRoom(size_t entries)
{
    if (entries * 2 <= m_slots.size())
        return;
    size_t slotCount = 64;
    while (slotCount < entries * 2)
        slotCount *= 2;
    m_slots.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    for (size_t index = 0; index < m_entries.size(); ++index) {
        size_t i = m_entries[index].hash & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = quint64(m_entries[index].hash) << 32 | (quint64(index) + 1);
    }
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
