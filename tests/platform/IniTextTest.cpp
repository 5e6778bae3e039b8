// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniText.h"

#include <gtest/gtest.h>

namespace {

// The update page is INI text too, with its own section; an edit touches the one line only.
TEST(IniText, ReadsTheFirstMatchingKeyOfTheNamedSection) {
    const QByteArray page = "[信息]\r\n版本=1.2\r\n版本=9\r\n; 校验=commented\r\n[Other]\r\n校验=other\r\n"
                            "[信息]\r\n校验=late\r\n";
    EXPECT_EQ(iniValue(page, "信息", "版本"), "1.2");
    EXPECT_EQ(iniValue(page, "信息", "校验"), QString()); // the second section of the name does not count
    EXPECT_EQ(iniValue(page, "other", "校验"), "other");
    EXPECT_EQ(iniValue(page, "信", "版本"), QString());
    EXPECT_EQ(iniValue(QByteArray("\0[信息]\n版本=1", 14), "信息", "版本"), QString());
}

TEST(IniText, EditsRefuseKeysAndValuesThatWouldChangeOtherLines) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"Pinvaro", "a", "1\n[x]"}, {"Pinvaro", "a=b", "1"}, {"Pinvaro", " ", "1"},   {"Pinvaro", "[a", "1"},
        {"Pinvaro", ";a", "1"},     {"Pin]varo", "a", "1"},  {"Pin\nvaro", "a", "1"}, {"", "a", "1"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(withIniValue("[Pinvaro]\r\n", c.section, c.key, c.value).has_value()) << c.key;
    EXPECT_EQ(withIniValue("", "Pinvaro", "a", ""), QByteArray("[Pinvaro]\na=\n"));
}

} // namespace
