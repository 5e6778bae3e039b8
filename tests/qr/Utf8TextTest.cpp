// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's UTF-8 reading without Qt gives exactly the text Qt's decoder gives, on well-formed and
// broken bytes alike.
#include "qr/Utf8Text.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string qtText(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QByteArray text =
        QString(utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())))).toUtf8();
    return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}

TEST(Utf8Text, KeepsCharactersAndReplacesEachBrokenByteAsQtDoes) {
    const std::string Fffd = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"ascii", "ABC", "ABC"},
        {"nul", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"fourBytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"byteOrderMarkKept", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
        {"twoMarks", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF"},
        {"strayContinuations", "\x80\x80", Fffd + Fffd},
        {"overlongNul", "\xC0\x80", Fffd + Fffd},
        {"overlongThreeBytes", "\xE0\x80\xAF", Fffd + Fffd + Fffd},
        {"surrogate", "\xED\xA0\x80z", Fffd + Fffd + Fffd + "z"},
        {"beyondUnicode", "\xF4\x90\x80\x80z", Fffd + Fffd + Fffd + Fffd + "z"},
        {"fiveByteForm", "\xF8\x88\x80\x80\x80", Fffd + Fffd + Fffd + Fffd + Fffd},
        {"brokenByALetter",
         "\xE4\xB8"
         "A",
         Fffd + Fffd + "A"},
        {"leadAfterLead", "\xC2\xC2\xA9", Fffd + "\xC2\xA9"},
        {"invalidLeads", "\xF5\xFF\xFE", Fffd + Fffd + Fffd},
        {"cutOffAtTheEnd", "abc\xE4\xB8", "abc"},
        {"cutOffFourBytes", "\xF0\x9F\x98", ""},
        {"cutOffEvenIfOverlong", "\xE0\x80", ""},
        {"cutOffLeadAlone", "x\xC2", "x"},
        {"brokenAtTheEnd", "\xE4\x41", Fffd + "A"},
        {"lastByteOfAFullCharacterThenStray", "x\xF0\x9F\x98\x80\x80", "x\xF0\x9F\x98\x80" + Fffd},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8Text(c.bytes), c.text) << c.name;
        EXPECT_EQ(qtText(c.bytes), c.text) << c.name << " (Qt)";
    }
}

// Every string of up to two bytes, and random strings made mostly of the bytes that matter (leads,
// continuations, ASCII), come out as Qt makes them.
TEST(Utf8Text, AgreesWithQtOnShortAndRandomBytes) {
    for (int a = 0; a < 256; ++a) {
        const std::string one(1, static_cast<char>(a));
        ASSERT_EQ(utf8Text(one), qtText(one)) << a;
        for (int b = 0; b < 256; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(utf8Text(two), qtText(two)) << a << " " << b;
        }
    }
    std::mt19937 random(22);
    const unsigned char interesting[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                         0xDF, 0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
    for (int run = 0; run < 20000; ++run) {
        std::string bytes(random() % 9, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(interesting[random() % sizeof interesting]);
        ASSERT_EQ(utf8Text(bytes), qtText(bytes))
            << QByteArray(bytes.data(), qsizetype(bytes.size())).toHex().constData();
    }
}

} // namespace
