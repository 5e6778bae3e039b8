// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/SerialNumbering.h"

#include <gtest/gtest.h>

namespace {

// Each numbering reads prefix, first number, step, digits, suffix, and the number shown is first +
// index * step. So 7 + 3 * 1 gives 10, filled with zeros to "0010", and 100 + 2 * 10 gives 120
// with no filling, since its digits are 0.
TEST(SerialNumbering, CountsWithStepDigitsAndAffixes) {
    struct Case {
        SerialNumbering numbering;
        std::int64_t index;
        const char* text;
    };
    const Case cases[] = {
        {{"LOT-", 7, 1, 4, ""}, 0, "LOT-0007"},
        {{"LOT-", 7, 1, 4, ""}, 3, "LOT-0010"},
        {{"", 100, 10, 0, "号"}, 2, "120号"},
        {{"A", 9999, 1, 4, ""}, 1, "A10000"}, // more digits than asked for are kept
        {{"", 1, -1, 3, ""}, 3, "-002"},      // the sign stands before the zeros
        {{"", 0, 0, 2, ""}, 50, "00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serialTextAt(c.numbering, c.index), QString::fromUtf8(c.text)) << c.text;
}

TEST(SerialNumbering, NumbersBeyondTheBoundsAreRefused) {
    // The bound itself is allowed, as index 0 shows on the next line; one step past it gives no
    // text.
    EXPECT_FALSE(serialTextAt({"", LargestSerialMagnitude, 1, 0, ""}, 1));
    EXPECT_TRUE(serialTextAt({"", LargestSerialMagnitude, 1, 0, ""}, 0));
    // Here the step and the index are each within the bound, but their product is not.
    EXPECT_FALSE(serialTextAt({"", 1, LargestSerialMagnitude, 0, ""}, LargestSerialMagnitude));
    EXPECT_FALSE(serialTextAt({"", 1, 1, MostSerialDigits + 1, ""}, 0));
    EXPECT_FALSE(serialTextAt({"", 1, 1, 0, ""}, -1));
}

TEST(SerialNumbering, ReadsAndWritesTheWrittenForm) {
    struct Case {
        const char* pattern;
        std::optional<SerialNumbering> numbering;
    };
    const Case cases[] = {
        {"LOT-{7,1,4}", SerialNumbering{"LOT-", 7, 1, 4, ""}},
        {"{1}", SerialNumbering{"", 1, 1, 0, ""}},
        {"SN{ 100 , 5 }-B", SerialNumbering{"SN", 100, 5, 0, "-B"}},
        {"{{x}}{-3,-1,2}}}", SerialNumbering{"{x}", -3, -1, 2, "}"}},
        // A percent sign with a digit is text of the prefix or suffix, never a place for a number.
        {"A%2%1{5,1,3}%3%4%5", SerialNumbering{"A%2%1", 5, 1, 3, "%3%4%5"}},
        {"no numbers", std::nullopt},
        {"{}", std::nullopt},
        {"{1,2,3,4}", std::nullopt},
        {"{a}", std::nullopt},
        {"{1,1,16}", std::nullopt},
        {"{1", std::nullopt},
        {"x}{1}", std::nullopt},
        {"{9999999999999999}", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<SerialNumbering> read = parseSerialPattern(QString::fromUtf8(c.pattern));
        EXPECT_EQ(read, c.numbering) << c.pattern;
        // The text written back may differ from the pattern read, since the spaces in "{ 100 , 5
        // }" have no place in the struct. So the numberings are compared, not the texts.
        if (read) {
            EXPECT_EQ(parseSerialPattern(serialPatternText(*read)), read) << c.pattern;
        }
    }
}

} // namespace
