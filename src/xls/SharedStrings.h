#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

class BiffStream;

// The workbook's texts, each distinct text kept once and found by one look-up of its qHash;
// cells refer to their text by entry index. The characters are copied into large blocks, so
// the list holds no reference to the caller's strings. An entry is written in one-byte form
// (flags 0) when every UTF-16 unit is at most 0xFF, else as UTF-16 (flags 1).
class SharedStrings {
public:
    static constexpr quint32 kNone = 0xFFFFFFFF;

    SharedStrings() = default;
    SharedStrings(const SharedStrings &) = delete;
    SharedStrings &operator=(const SharedStrings &) = delete;

    // The entry of that text: the one made when it first came, or a new one.
    quint32 add(QStringView text);
    // Room for that many more texts.
    void reserve(size_t texts);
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

    // The SST record of the given entries, in that order, with as many CONTINUE records as
    // the 8224-byte record limit needs.
    void write(BiffStream &out, const std::vector<quint32> &entries) const;

private:
    struct Entry {
        const char16_t *chars;
        quint32 size : 31;
        quint32 oneByte : 1;
        quint32 hash;
    };
    static constexpr qsizetype kBlockChars = 32 * 1024;

    quint32 keep(QStringView text, quint32 hash);
    // Room in the table for that many entries, at most half of its slots taken.
    void makeRoom(size_t entries);

    std::vector<Entry> m_entries;
    // The look-up table, open addressing: a slot holds the text's hash in the high half and
    // the entry + 1 in the low half, 0 when free. The hash is compared before the text.
    std::vector<quint64> m_slots;
    size_t m_seed = QHashSeed::globalSeed();
    // Cells are often emptied; the empty text's entry is at hand without a look-up.
    quint32 m_empty = kNone;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks; // a text longer than a block has its own
    char16_t *m_free = nullptr;
    qsizetype m_freeChars = 0;
};
