#pragma once

#include "xls/BlockPool.h"
#include "xls/StableList.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

class BiffStream;

// The workbook's texts; cells refer to their text by entry index. A text not met lately is
// kept as an entry of its own at once, with its characters copied into large blocks, so the
// list holds no reference to the caller's strings and costs nothing to free. Which entries hold
// equal texts is worked out once, before the file is written, part by part of the hash
// range (see resolve()), so the time stays in proportion to the number of texts however many
// there are. Equal texts share one entry in the file (their canonical entry, the first of
// them). An entry is written in one-byte form (flags 0) when every UTF-16 unit is at most 0xFF,
// else as UTF-16 (flags 1).
class SharedStrings {
public:
    static constexpr quint32 kNone = 0xFFFFFFFF;

    SharedStrings() = default;
    SharedStrings(const SharedStrings &) = delete;
    SharedStrings &operator=(const SharedStrings &) = delete;

    // The entry of that text.
    quint32 add(QStringView text)
    {
        m_inCellOrder = false;
        return addText(text);
    }
    // The entry of a text given to a cell being stored for the first time on the sheet whose
    // cells are `sheet`. While every text comes that way and from one sheet, the entries are
    // made in the order the sheet's cells first use them (see inCellOrder()).
    quint32 addToNewCell(QStringView text, const void *sheet)
    {
        if (sheet != m_textSheet)
            noteTextSheet(sheet);
        return addText(text);
    }
    // Whether every entry was made for a cell stored with it, of one sheet, never given another
    // value since: then each text's first entry is first used by the cell that made it, and the
    // file's list is the first entries in entry order, every one of them used.
    bool inCellOrder() const { return m_inCellOrder; }
    // A cell that held a text was given another value: its entry may no longer be used.
    void noteTextReplaced() { m_inCellOrder = false; }
    // Room for that many more texts.
    void reserve(size_t texts);
    // Entries given out so far, equal texts counted apart.
    quint32 count() const { return quint32(m_entries.size()); }
    QStringView entry(quint32 index) const
    {
        const Entry &e = m_entries[index];
        return QStringView(e.chars, qsizetype(e.size));
    }
    bool isOneByte(quint32 index) const { return m_entries[index].oneByte != 0; }
    // The bytes of that entry in the list, without the records around them.
    quint64 entryBytes(quint32 index) const
    {
        const Entry &e = m_entries[index];
        return 3 + quint64(e.size) * (e.oneByte ? 1 : 2);
    }

    // Works out which entries hold equal texts; canonical() needs it after texts were added.
    void resolve();
    // The first entry whose text equals that entry's.
    quint32 canonical(quint32 index) const { return m_canonical[index]; }

    // The SST record of the given entries, in that order, with as many CONTINUE records as
    // the 8224-byte record limit needs.
    void write(BiffStream &out, const std::vector<quint32> &entries) const;

private:
    struct Entry {
        const char16_t *chars;
        quint32 size : 31;
        quint32 oneByte : 1;
    };
    static constexpr size_t kBlockChars = 32 * 1024;
    // Entries per part of the hash range when equal texts are worked out: the part's table
    // (16 bytes an entry) then stays within the processor's second-level cache.
    static constexpr size_t kPartEntries = 32768;

    quint32 addText(QStringView text)
    {
        // Cells are often emptied; the empty text is kept once.
        if (text.isEmpty() && m_emptyIndex != kNone)
            return m_emptyIndex;
        return addNew(text);
    }
    quint32 addNew(QStringView text);
    void noteTextSheet(const void *sheet)
    {
        if (m_textSheet)
            m_inCellOrder = false;
        m_textSheet = sheet;
    }
    void startBlock();
    // A text longer than a block, kept in an allocation of its own.
    const char16_t *keepLong(QStringView text);
    // A slot of the look-up tables: the hash in the high half, the entry + 1 in the low half;
    // 0 is a free slot.
    static quint64 slotOf(quint32 hash, quint32 index)
    {
        return (quint64(hash) << 32) | (quint64(index) + 1);
    }
    static quint32 entryIn(quint64 slot) { return quint32(slot) - 1; }
    // Whether the slot holds an entry of that hash with that text.
    bool slotHolds(quint64 slot, quint32 hash, QStringView text) const
    {
        return slot != 0 && quint32(slot >> 32) == hash && sameText(entryIn(slot), text);
    }
    bool sameText(quint32 index, QStringView text) const
    {
        const Entry &e = m_entries[index];
        return e.size == size_t(text.size()) && sameBytes(e.chars, text.data(), e.size * 2);
    }
    // Equal bytes; most texts compared are short (units, articles), so the comparison is done
    // here, a word at a time, rather than through a library call.
    static bool sameBytes(const void *a, const void *b, size_t n)
    {
        const auto *x = static_cast<const unsigned char *>(a);
        const auto *y = static_cast<const unsigned char *>(b);
        const auto same = [x, y](size_t at, auto word) {
            decltype(word) u, v;
            std::memcpy(&u, x + at, sizeof u);
            std::memcpy(&v, y + at, sizeof v);
            return u == v;
        };
        if (n >= 8) {
            for (size_t at = 0; at + 8 < n; at += 8)
                if (!same(at, quint64()))
                    return false;
            return same(n - 8, quint64()); // the last word may overlap the one before
        }
        if (n >= 4)
            return same(0, quint32()) && same(n - 4, quint32());
        return n == 0 || same(0, quint16());
    }

    // The entries of the texts added last from a few caller strings, by the strings' address:
    // a cell text given from the same string as before (a unit, a blank) skips the hashing.
    // Only a hint: the characters are compared before the entry is used again.
    struct Recent {
        const void *data = nullptr;
        quint32 index = kNone;
    };
    static constexpr size_t kRecent = 8;
    Recent m_recent[kRecent];
    // The slots of the last two entries added for each of a couple of thousand hash values,
    // the later first. Small enough to stay in the processor's cache; with two, a text repeated
    // every few hundred texts is seldom pushed out by the new texts between.
    static constexpr size_t kSeenSets = 2048;
    std::array<std::array<quint64, 2>, kSeenSets> m_seen{};

    bool m_inCellOrder = true;
    const void *m_textSheet = nullptr;
    quint32 m_emptyIndex = kNone;
    StableList<Entry> m_entries;
    std::vector<quint32> m_hashes;    // of each entry, apart: resolve() reads nothing else
    std::vector<quint32> m_canonical; // for the entries resolved so far
    static constexpr size_t kBlockBytes = kBlockChars * sizeof(char16_t);
    std::vector<std::unique_ptr<void, BlockPool::Return<kBlockBytes>>> m_blocks;
    std::vector<std::unique_ptr<char16_t[]>> m_longTexts; // each longer than a block
    char16_t *m_free = nullptr;
    size_t m_freeChars = 0;
};
