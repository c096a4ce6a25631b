#pragma once

#include <QChar>
#include <QtGlobal>

// A text's hash for matching equal texts, and whether every UTF-16 unit of it is at most 0xFF.
// Equal texts always get equal hashes within one run of the program (the hash may differ
// between processors: AES instructions are used where there are some).
struct TextDigest {
    quint32 hash;
    bool oneByte;
};

TextDigest digestText(const QChar *chars, qsizetype size);
// The same, copying the units to `to` (room for size units) on the way.
TextDigest digestAndCopyText(const QChar *chars, qsizetype size, char16_t *to);

// The same without processor-specific instructions, as used where those are missing.
TextDigest portableDigestText(const QChar *chars, qsizetype size);
TextDigest portableDigestAndCopyText(const QChar *chars, qsizetype size, char16_t *to);
