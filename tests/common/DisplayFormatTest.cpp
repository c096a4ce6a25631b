/*
 * Checks that display patterns group the integer part in threes with spaces however many digits
 * the value has, honour fixed and optional decimals, and keep literal suffixes.
 */
#include "common/DisplayFormat.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DisplayFormat, GroupsEveryThreeDigitsBeyondThePattern)
{
    struct Case {
        double value;
        QString pattern;
        QString shown;
    };
    // "# ##0" on 1234567 writes three groups though the pattern shows two. ".00" rounds
    // 1234567.891 to .89, and ".####" drops trailing zeros, so 1234.5 shows one decimal and 3200
    // shows none. A pattern without a space adds no grouping.
    const Case cases[] = {
        {1234567, u"# ##0"_s, u"1 234 567"_s},
        {1234567.891, u"# ##0.00 руб."_s, u"1 234 567.89 руб."_s},
        {-1234567.5, u"# ### ##0.00"_s, u"-1 234 567.50"_s},
        {123456789012.34, u"# ##0.00"_s, u"123 456 789 012.34"_s},
        {1234.5, u"# ##0.####"_s, u"1 234.5"_s},
        {999, u"# ##0"_s, u"999"_s},
        {0, u"# ##0"_s, u"0"_s},
        {12345678, u"0"_s, u"12345678"_s}, // no grouping in the pattern, none shown
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisplayFormat::format(c.value, c.pattern), c.shown) << c.pattern.toStdString();
}

TEST(FormatFloat, FollowsTheDisplayPatterns)
{
    struct Case {
        double value;
        const char *pattern;
        QString expected;
    };
    const Case cases[] = {
        {1398.4, "# ##0.00", QStringLiteral("1 398.40")},
        {0, "# ##0", QStringLiteral("0")},
        {12345, "# ##0", QStringLiteral("12 345")},
        {0.1049, "# ##0.####", QStringLiteral("0.1049")},
        {62.5, "# ##0.####", QStringLiteral("62.5")},
        {3200, "# ##0.####", QStringLiteral("3 200")},
        {119.75, "# ##0.00 руб.", QStringLiteral("119.75 руб.")},
        {24, "0", QStringLiteral("24")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisplayFormat::formatFloat(c.value, QString::fromUtf8(c.pattern)), c.expected)
            << c.pattern;
}
