#include "xls/TextDigest.h"

#include <QString>
#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Way {
    const char *name;
    TextDigest (*digest)(const QChar *, qsizetype);
    TextDigest (*digestAndCopy)(const QChar *, qsizetype, char16_t *);
};

const Way kWays[] = {{"in use", digestText, digestAndCopyText},
                     {"portable", portableDigestText, portableDigestAndCopyText}};

// Texts of every length up to a few blocks, in one-byte characters and in Cyrillic, and
// pairs that differ in one character at the start, the middle or the end.
std::vector<QString> sampleTexts()
{
    std::vector<QString> texts{QString()};
    for (int length = 1; length <= 70; ++length) {
        QString latin, cyrillic;
        for (int i = 0; i < length; ++i) {
            latin += QChar(u'a' + (i * 7 + length) % 26);
            cyrillic += QChar(0x0430 + (i * 5 + length) % 32);
        }
        texts.push_back(latin);
        texts.push_back(cyrillic);
        for (int at : {0, length / 2, length - 1}) {
            QString changed = latin;
            changed[at] = QChar(0xFF);
            texts.push_back(changed);
        }
    }
    return texts;
}

} // namespace

TEST(TextDigest, EqualTextsMatchDifferentOnesDifferAndCopiesAreExact)
{
    const std::vector<QString> texts = sampleTexts();
    for (const Way &way : kWays) {
        SCOPED_TRACE(way.name);
        std::set<quint32> hashes;
        std::set<QString> distinct;
        for (const QString &text : texts) {
            // A copy in a buffer of its own gives the same digest.
            const QString again = QString(text.constData(), text.size());
            if (!text.isEmpty()) {
                ASSERT_NE(again.constData(), text.constData());
            }
            const TextDigest digest = way.digest(text.constData(), text.size());
            const TextDigest other = way.digest(again.constData(), again.size());
            EXPECT_EQ(digest.hash, other.hash) << qPrintable(text);

            bool oneByte = true;
            for (QChar c : text)
                oneByte = oneByte && c.unicode() <= 0xFF;
            EXPECT_EQ(digest.oneByte, oneByte) << qPrintable(text);

            // Copying gives the same digest and exactly the units, nothing past them.
            std::vector<char16_t> to(size_t(text.size()) + 8, u'#');
            const TextDigest copied = way.digestAndCopy(text.constData(), text.size(), to.data());
            EXPECT_EQ(copied.hash, digest.hash);
            EXPECT_EQ(copied.oneByte, digest.oneByte);
            EXPECT_EQ(QString::fromUtf16(to.data(), text.size()), text);
            for (size_t i = size_t(text.size()); i < to.size(); ++i)
                ASSERT_EQ(to[i], u'#') << qPrintable(text);

            if (distinct.insert(text).second)
                hashes.insert(digest.hash);
        }
        EXPECT_EQ(hashes.size(), distinct.size());
    }
}
