#include "xls/SharedStrings.h"

#include "xls/BiffStream.h"
#include "xls/TextDigest.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

quint32 SharedStrings::addNew(QStringView text)
{
    Recent &recent = m_recent[(reinterpret_cast<quintptr>(text.data()) >> 4) % kRecent];
    if (recent.index != kNone && recent.data == text.data() && sameText(recent.index, text))
        return recent.index;
    // The characters are copied into the current block while they are hashed, and kept there
    // only when the text turns out to be new. A text longer than a block is hashed first.
    const size_t n = size_t(text.size());
    if (n > m_freeChars && n <= kBlockChars)
        startBlock();
    const bool copied = n <= m_freeChars;
    const TextDigest digest = copied ? digestAndCopyText(text.data(), text.size(), m_free)
                                     : digestText(text.data(), text.size());
    // A text met lately (a unit, a group, an article on many lines) is found here while its
    // characters are at hand; the rest are matched up by resolve().
    std::array<quint64, 2> &seen = m_seen[digest.hash % kSeenSets];
    const quint64 later = seen[0], earlier = seen[1];
    if (slotHolds(later, digest.hash, text)) {
        recent = Recent{text.data(), entryIn(later)};
        return recent.index;
    }
    if (slotHolds(earlier, digest.hash, text)) {
        seen = {earlier, later};
        recent = Recent{text.data(), entryIn(earlier)};
        return recent.index;
    }
    const char16_t *chars;
    if (copied) {
        chars = m_free;
        m_free += n;
        m_freeChars -= n;
    } else {
        chars = keepLong(text);
    }
    m_entries.emplace_back(Entry{chars, quint32(n), digest.oneByte ? 1u : 0u});
    m_hashes.push_back(digest.hash);
    const quint32 index = quint32(m_entries.size() - 1);
    if (n == 0)
        m_emptyIndex = index;
    recent = Recent{text.data(), index};
    seen = {slotOf(digest.hash, index), later};
    return index;
}

void SharedStrings::resolve()
{
    const size_t count = m_entries.size();
    if (m_canonical.size() == count)
        return;
    // Entries added since the last call may equal any earlier one: all are worked out again.
    m_canonical.resize(count);

    // Matches a part's entries, given as (hash, entry) in entry order, against one table: the
    // first of equal texts is then the one seen first.
    std::vector<quint64> table; // of slotOf()
    const auto matchPart = [this, &table](size_t entries, const auto &nth) {
        size_t slotCount = 16;
        while (slotCount < entries * 2)
            slotCount *= 2;
        table.assign(slotCount, 0);
        const size_t mask = slotCount - 1;
        for (size_t k = 0; k < entries; ++k) {
            const auto [hash, index] = nth(k);
            size_t slot = hash & mask;
            quint32 found = kNone;
            for (; table[slot] != 0; slot = (slot + 1) & mask) {
                if (slotHolds(table[slot], hash, entry(index))) {
                    found = entryIn(table[slot]);
                    break;
                }
            }
            if (found == kNone) {
                found = index;
                table[slot] = slotOf(hash, index);
            }
            m_canonical[index] = found;
        }
    };

    // A large list is first sorted by the top bits of the hashes into parts small enough that
    // a part's table stays in the processor's cache; one table over all of them would miss the
    // cache at almost every look-up. Each part keeps its entries in order.
    int bits = 0;
    while ((count >> bits) > kPartEntries && bits < 16)
        ++bits;
    if (bits == 0) {
        matchPart(count, [this](size_t k) { return std::pair{m_hashes[k], quint32(k)}; });
        return;
    }
    const auto partOf = [bits](quint32 hash) { return hash >> (32 - bits); };
    std::vector<quint32> partStart((size_t(1) << bits) + 1, 0);
    for (size_t i = 0; i < count; ++i)
        ++partStart[partOf(m_hashes[i]) + 1];
    for (size_t p = 1; p < partStart.size(); ++p)
        partStart[p] += partStart[p - 1];
    // (hash, entry) pairs by part; a part's look-ups then read no entry but equal-hash ones.
    const auto byPart = std::make_unique_for_overwrite<quint64[]>(count);
    std::vector<quint32> next(partStart.begin(), partStart.end() - 1);
    for (size_t i = 0; i < count; ++i) {
        const quint32 hash = m_hashes[i];
        byPart[next[partOf(hash)]++] = (quint64(hash) << 32) | quint32(i);
    }
    for (size_t p = 0; p + 1 < partStart.size(); ++p) {
        const quint64 *part = byPart.get() + partStart[p];
        matchPart(partStart[p + 1] - partStart[p], [part](size_t k) {
            return std::pair{quint32(part[k] >> 32), quint32(part[k])};
        });
    }
}

void SharedStrings::reserve(size_t texts)
{
    m_canonical.reserve(m_entries.size() + texts);
    m_hashes.reserve(m_entries.size() + texts);
}

void SharedStrings::startBlock()
{
    m_blocks.emplace_back(BlockPool::take(kBlockBytes));
    m_free = static_cast<char16_t *>(m_blocks.back().get());
    m_freeChars = kBlockChars;
}

const char16_t *SharedStrings::keepLong(QStringView text)
{
    const size_t n = size_t(text.size());
    m_longTexts.push_back(std::make_unique_for_overwrite<char16_t[]>(n));
    return static_cast<const char16_t *>(
        std::memcpy(m_longTexts.back().get(), text.utf16(), n * 2));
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
