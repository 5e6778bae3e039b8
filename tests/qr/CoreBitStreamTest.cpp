// SPDX-License-Identifier: GPL-3.0-or-later
// The data bit stream: segmentation, mode indicators, counts, data, terminator and padding.
#include "qr/QrEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pointer borrows the string's storage, so the string must outlive the encoder call. A
// temporary as in bytesOf("x") lasts until the end of the full expression, which is enough for a
// call that takes it directly. The length is not carried along and has to be passed separately.
const std::uint8_t* bytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// One run of the stream in a single mode. The count is in characters of that mode, so a Kanji
// segment counts double-byte characters: four Shift JIS bytes compare as {'K', 2}.
struct Segment {
    char mode; // B, N, A, K
    int count;
    friend bool operator==(const Segment&, const Segment&) = default;
};

// GoogleTest finds this operator through the namespace of Segment and prints N30 rather than raw
// bytes when two segment lists differ.
std::ostream& operator<<(std::ostream& out, const Segment& s) {
    return out << s.mode << s.count;
}

// Reads a stream back the way a reader does: the segments, and the bytes they carry.
struct Decoded {
    std::vector<Segment> segments;
    std::string bytes;
    // Stays 0 when the stream ends without a zero indicator, so a test can tell a terminated
    // stream from one that merely ran out.
    int terminatorBits = 0;
};

// The version must be the one the stream was built for, because it selects the widths of the count
// fields; with another version the reader loses its place after the first indicator. The length is
// the value returned by buildBitStream.
Decoded decode(const BitBuffer& bits, int length, int version) {
    Decoded result;
    int position = 0;
    // Takes the most significant bit first and moves the shared position on, so the order of the
    // calls is the order of the fields. The bits 0, 1, 0, 1 give 5.
    auto read = [&](int count) {
        int value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 1 | bits[static_cast<std::size_t>(position++)];
        return value;
    };
    // Count fields widen twice: versions 1 to 9 use column 0, 10 to 26 column 1, and 27 upwards
    // column 2.
    const int group = version < 10 ? 0 : (version < 27 ? 1 : 2);
    // The rows are Byte, Numeric, Alphanumeric and Kanji. This order must match both the mode
    // index computed below and the letters in "BNAK".
    static const int widths[4][3] = {{8, 16, 16}, {10, 12, 14}, {9, 11, 13}, {8, 10, 12}};
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    // Fewer than four remaining bits cannot hold an indicator, so they are left unread.
    while (position + 4 <= length) {
        const int indicator = read(4);
        if (indicator == 0) {
            result.terminatorBits = 4;
            break;
        }
        // Indicators 1, 2 and 4 are Numeric, Alphanumeric and Byte. Other nonzero values are read
        // as Kanji, whose indicator is 8.
        const int mode = indicator == 4 ? 0 : (indicator == 1 ? 1 : (indicator == 2 ? 2 : 3));
        const int count = read(widths[mode][group]);
        result.segments.push_back({"BNAK"[mode], count});
        if (mode == 0) {
            for (int i = 0; i < count; ++i)
                result.bytes += static_cast<char>(read(8));
        } else if (mode == 1) {
            for (int i = 0; i < count; i += 3) {
                const int digits = std::min(3, count - i);
                // Three digits take 10 bits, two take 7 and one takes 4. Eight digits are
                // therefore read as 10 + 10 + 7 bits.
                const std::string number = std::to_string(read(digits == 3 ? 10 : (digits == 2 ? 7 : 4)));
                // Converting to a number drops leading zeros, so they are put back: the group 012
                // is read as 12 and padded to three digits.
                result.bytes += std::string(static_cast<std::size_t>(digits) - number.size(), '0') + number;
            }
        } else if (mode == 2) {
            for (int i = 0; i < count; i += 2) {
                if (count - i >= 2) {
                    // A pair is stored as first * 45 + second. For "HE" that is 17 * 45 + 14 =
                    // 779, and division by 45 gives 17 and 14 back.
                    const int pair = read(11);
                    result.bytes += alphabet[pair / 45];
                    result.bytes += alphabet[pair % 45];
                } else {
                    result.bytes += alphabet[read(6)];
                }
            }
        } else {
            for (int i = 0; i < count; ++i) {
                // Undoes the Shift JIS packing into 13 bits. 0xD9F is 3487 = 18 * 192 + 31, which
                // gives 0x12 + 0x81 = 0x93 and 0x1F + 0x40 = 0x5F.
                const int value = read(13);
                const int high = value / 192;
                // Lead bytes come in two ranges. Values up to 0x1E land on 0x81 to 0x9F; from 0x1F
                // on, the larger offset jumps the gap and continues at 0xE0.
                result.bytes += static_cast<char>(high + (high <= 0x1E ? 0x81 : 0xC1));
                result.bytes += static_cast<char>(value % 192 + 0x40);
            }
        }
    }
    return result;
}

// The 45 bits are 4 for the mode, 10 for the count, 10 + 10 + 7 for the groups 012, 345 and 67,
// and 4 for the terminator.
TEST(CoreBitStream, numericExample) {
    QrEncoder encoder;
    BitBuffer bits{};
    const std::string digits = "01234567";
    EXPECT_EQ(encoder.buildBitStream(bits, bytesOf(digits), 8, 1, true), 45);
    // Checked with ASSERT because the loop below compares the bits this call wrote.
    ASSERT_EQ(encoder.buildBitStream(bits, bytesOf(digits), 8, 1), 45);
    const std::string expected = "0001"
                                 "0000001000"
                                 "0000001100"
                                 "0101011001"
                                 "1000011"
                                 "0000";
    // The buffer holds one bit per element, with the value 0 or 1, so an index here is a bit
    // position in the stream.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(bits[i], expected[i] - '0') << i;
    // Three zero bits bring the 45 bits up to six whole codewords, the last being 1000 0000 = 128.
    // The pad codewords 236 and 17 then alternate through the ten data codewords that remain of
    // the 16.
    const std::vector<std::uint8_t> codewords = encoder.symbolCodewords(bytesOf(digits), 8, {}, 2);
    ASSERT_EQ(codewords.size(), 26u); // version 1
    EXPECT_EQ(
        std::vector<std::uint8_t>(codewords.begin(), codewords.begin() + 16),
        (std::vector<std::uint8_t>{16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17}));
}

TEST(CoreBitStream, alphanumericExampleWithItsErrorCorrection) {
    QrEncoder encoder;
    BitBuffer bits{};
    const std::string text = "HELLO WORLD";
    // 4 + 9 bits of header, five pairs of 11 bits, a single character of 6 bits and the terminator
    // make 78.
    EXPECT_EQ(encoder.buildBitStream(bits, bytesOf(text), 11, 1), 78);
    const Decoded decoded = decode(bits, 78, 1);
    EXPECT_EQ(decoded.segments, (std::vector<Segment>{{'A', 11}}));
    EXPECT_EQ(decoded.bytes, text);
    // Ten codewords hold the text, six are padding, and the last ten, from 196 on, are error
    // correction.
    EXPECT_EQ(encoder.symbolCodewords(bytesOf(text), 11, {}, 2),
              (std::vector<std::uint8_t>{32, 91,  11, 120, 209, 114, 220, 77,  67,  64,  236, 17, 236,
                                         17, 236, 17, 196, 35,  39,  119, 235, 215, 231, 226, 93, 23}));
}

// A change of mode pays for a new indicator and count field, so a short run is better left in its
// neighbour's mode. The expected bit totals pin the cost as well as the split.
TEST(CoreBitStream, cheapestSegmentation) {
    const std::string digits30(30, '7');
    struct Case {
        std::string input;
        std::vector<Segment> segments;
        int bits; // terminator included
    };
    // In "abc123abc" three segments would cost 36 + 24 + 36 + 4 = 100 bits against 88 for one. In
    // "HELLO world" the space goes to the Alphanumeric side: it completes a pair there for 5 more
    // bits, where Byte would charge 8.
    const Case cases[] = {
        {"abc" + digits30 + "abc", {{'B', 3}, {'N', 30}, {'B', 3}}, 190},
        {"abc123abc", {{'B', 9}}, 88},
        {"ABC" + digits30 + "abc", {{'A', 3}, {'N', 30}, {'B', 3}}, 30 + 114 + 36 + 4},
        {"hello world", {{'B', 11}}, 4 + 8 + 88 + 4},
        {"HELLO world", {{'A', 6}, {'B', 5}}, 4 + 9 + 33 + 4 + 8 + 40 + 4},
        // Byte then Numeric costs 44 bits, as much as one Byte segment: the lower mode wins.
        {"a123", {{'B', 4}}, 48},
        {"a1234", {{'B', 1}, {'N', 4}}, 4 + 8 + 8 + 4 + 10 + 14 + 4},
        {"1", {{'N', 1}}, 22},
        {"A", {{'A', 1}}, 23},
    };
    QrEncoder encoder;
    for (const Case& c : cases) {
        BitBuffer bits{};
        const int length = static_cast<int>(c.input.size());
        const int written = encoder.buildBitStream(bits, bytesOf(c.input), length, 1);
        EXPECT_EQ(written, c.bits) << c.input;
        // The call with the flag set must report the same length as the one that filled the
        // buffer.
        EXPECT_EQ(encoder.buildBitStream(bits, bytesOf(c.input), length, 1, true), written) << c.input;
        const Decoded decoded = decode(bits, written, 1);
        EXPECT_EQ(decoded.segments, c.segments) << c.input;
        EXPECT_EQ(decoded.bytes, c.input);
        // The reader gets here only if the widths of the preceding fields were right; a field read
        // too short or too long would shift the terminator out of place.
        EXPECT_EQ(decoded.terminatorBits, 4) << c.input;
    }
}

TEST(CoreBitStream, characterTables) {
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        // The position in this string is the Alphanumeric value, so the order of the characters
        // matters: 'A' is 10 and ':' is 44.
        const std::size_t index = alphabet.find(static_cast<char>(b));
        const int expectedClass = b >= '0' && b <= '9' ? 1 : (index != std::string::npos && b != 0 ? 2 : 0);
        EXPECT_EQ(QrEncoder::characterClass(byte), expectedClass) << b;
        // Characters outside the alphabet also give 0, the value of the digit '0'. The value has a
        // meaning only together with a nonzero class.
        EXPECT_EQ(QrEncoder::alphanumericValue(byte), expectedClass == 0 ? 0 : static_cast<int>(index)) << b;
    }
}

TEST(CoreBitStream, kanjiPairs) {
    struct Case {
        // Kept as int so that a failure message prints hexadecimal numbers instead of raw
        // characters.
        int first;
        int second;
        bool pair;
    };
    // The pairs sit on both sides of the range limits. 0xEBBF packs to 42 * 192 + 127 = 8191, the
    // largest 13-bit value, so 0xEBC0 must be turned down.
    const Case cases[] = {{0x88, 0x9F, true},  {0x81, 0x40, true},  {0x9F, 0xFC, true},  {0xE0, 0x40, true},
                          {0xEA, 0xFF, true},  {0xEB, 0xBF, true},  {0xEB, 0xC0, false}, {0x81, 0x3F, false},
                          {0xE0, 0x00, false}, {0x80, 0x80, false}, {0xA0, 0x80, false}, {0xEC, 0x40, false},
                          {0xDF, 0x50, false}};
    for (const Case& c : cases)
        EXPECT_EQ(
            QrEncoder::isKanjiPair(static_cast<std::uint8_t>(c.first), static_cast<std::uint8_t>(c.second)),
            c.pair)
            << std::hex << c.first << " " << c.second;
}

TEST(CoreBitStream, kanjiSegmentsOnlyWhenAllowed) {
    QrEncoder encoder;
    const std::string shiftJis = "\x93\x5F\xE4\xAA"; // two double-byte characters
    BitBuffer bits{};
    const int kanji = encoder.buildBitStream(bits, bytesOf(shiftJis), 4, 1);
    // Indicator, 8-bit count, two characters of 13 bits, terminator.
    EXPECT_EQ(kanji, 4 + 8 + 26 + 4);
    const Decoded decoded = decode(bits, kanji, 1);
    EXPECT_EQ(decoded.segments, (std::vector<Segment>{{'K', 2}}));
    EXPECT_EQ(decoded.bytes, shiftJis);
    std::string values;
    // The 12 bits skipped are the indicator and the count; the two packed characters fill bits 12
    // to 37.
    for (int i = 12; i < 38; ++i)
        values += static_cast<char>('0' + bits[static_cast<std::size_t>(i)]);
    EXPECT_EQ(values, "0110110011111"
                      "1101010101010"); // 0xD9F, 0x1AAA

    const int plain = encoder.buildBitStream(bits, bytesOf(shiftJis), 4, 1, false, KanjiSegments::Excluded);
    EXPECT_EQ(decode(bits, plain, 1).segments, (std::vector<Segment>{{'B', 4}}));
    EXPECT_EQ(encoder.buildBitStream(bits, bytesOf(shiftJis), 4, 1, true, KanjiSegments::Excluded), plain);

    // UTF-8 text is full of byte pairs that look like Kanji; left out, they stay bytes.
    // Four times U+6587 in UTF-8: every byte pair reads as a Kanji pair, and a reader would show
    // six Shift JIS characters instead of the text.
    const std::string utf8 = "\xE6\x96\x87\xE6\x96\x87\xE6\x96\x87\xE6\x96\x87";
    // The twelve bytes pair up as E6 96, 87 E6, 96 87 and so on. Six Kanji cost 90 bits before the
    // terminator and twelve bytes 108, so the cheapest split picks the wrong reading when Kanji is
    // allowed.
    const int misread = encoder.buildBitStream(bits, bytesOf(utf8), 12, 1);
    EXPECT_EQ(decode(bits, misread, 1).segments, (std::vector<Segment>{{'K', 6}}));
    const int utf8Bits = encoder.buildBitStream(bits, bytesOf(utf8), 12, 1, false, KanjiSegments::Excluded);
    EXPECT_EQ(decode(bits, utf8Bits, 1).segments, (std::vector<Segment>{{'B', 12}}));
    EXPECT_EQ(decode(bits, utf8Bits, 1).bytes, utf8);
    // The choice has to reach the finished codewords too. Both streams, 94 and 112 bits, fit
    // version 1 at level 1.
    EXPECT_NE(encoder.symbolCodewords(bytesOf(utf8), 12, 1, 1),
              encoder.symbolCodewords(bytesOf(utf8), 12, 1, 1, KanjiSegments::Excluded));
}

// A field of n bits counts to 2^n - 1, and a longer run continues in a new segment of the same
// mode. With 8 bits, 300 bytes become 255 + 45; version 10 has a 16-bit field and keeps them
// whole.
TEST(CoreBitStream, runsLongerThanACountFieldAreSplit) {
    struct Case {
        std::string input;
        int version;
        std::vector<Segment> segments;
    };
    std::string kanji;
    // 300 pairs are 600 bytes, but the count field counts pairs, so the split falls at 255
    // characters.
    for (int i = 0; i < 300; ++i)
        kanji += "\x88\x9F";
    const Case cases[] = {
        {std::string(300, 'a'), 1, {{'B', 255}, {'B', 45}}},
        {std::string(300, 'a'), 10, {{'B', 300}}},
        {std::string(1100, '5'), 1, {{'N', 1023}, {'N', 77}}},
        {std::string(600, 'Q'), 9, {{'A', 511}, {'A', 89}}},
        {kanji, 1, {{'K', 255}, {'K', 45}}},
        {std::string(4100, '5'), 26, {{'N', 4095}, {'N', 5}}},
    };
    QrEncoder encoder;
    for (const Case& c : cases) {
        BitBuffer bits{};
        const int length = static_cast<int>(c.input.size());
        const int written = encoder.buildBitStream(bits, bytesOf(c.input), length, c.version);
        // Several of these streams are far larger than their version can hold. buildBitStream
        // still returns a length for them, since the symbol's capacity is not its concern.
        ASSERT_GT(written, 0);
        EXPECT_EQ(encoder.buildBitStream(bits, bytesOf(c.input), length, c.version, true), written);
        const Decoded decoded = decode(bits, written, c.version);
        EXPECT_EQ(decoded.segments, c.segments) << c.input.substr(0, 4) << " version " << c.version;
        EXPECT_EQ(decoded.bytes, c.input);
    }
}

TEST(CoreBitStream, emptyInputIsTheTerminatorAlone) {
    QrEncoder encoder;
    BitBuffer bits;
    // Starting from ones makes the four written zeros visible, and bit 4 shows that nothing past
    // the returned length was touched.
    bits.fill(1);
    EXPECT_EQ(encoder.buildBitStream(bits, nullptr, 0, 1), 4);
    EXPECT_EQ(bits[0] + bits[1] + bits[2] + bits[3], 0);
    EXPECT_EQ(bits[4], 1);
    // A negative length counts as empty input.
    EXPECT_EQ(encoder.buildBitStream(bits, bytesOf("x"), -3, 1, true), 4);
    // The terminator and four filling zeros make the first codeword 0x00; padding starts right
    // after it.
    const auto codewords = encoder.symbolCodewords(nullptr, 0);
    ASSERT_EQ(codewords.size(), 26u);
    EXPECT_EQ(std::vector<std::uint8_t>(codewords.begin(), codewords.begin() + 4),
              (std::vector<std::uint8_t>{0x00, 0xEC, 0x11, 0xEC}));
}

TEST(CoreBitStream, streamsBeyondTheBufferAreRefused) {
    QrEncoder encoder;
    BitBuffer bits{};
    const std::string digits(9000, '1'); // 30,000 bits: fits the buffer, not a symbol
    // The returned length is not proof that a symbol exists: the same digits give no codewords at
    // the end of this test.
    EXPECT_EQ(encoder.buildBitStream(bits, bytesOf(digits), 9000, 40, true), 4 + 14 + 30000 + 4);
    const std::string bytes(5000, 'x'); // 40,000 bits
    EXPECT_EQ(encoder.buildBitStream(bits, bytesOf(bytes), 5000, 40), -1);
    EXPECT_EQ(encoder.buildBitStream(bits, bytesOf(bytes), 5000, 40, true), -1);
    // About 3.5 million bits, far beyond the buffer. Both entry points must report failure, one
    // with -1 and the other with an empty result.
    const std::string huge(1 << 20, '1');
    EXPECT_EQ(encoder.buildBitStream(bits, bytesOf(huge), 1 << 20, 40), -1);
    EXPECT_FALSE(encoder.encodeSymbol(bytesOf(huge), 1 << 20));
    EXPECT_TRUE(encoder.symbolCodewords(bytesOf(digits), 9000).empty());
}

TEST(CoreBitStream, dataFillingTheCapacity) {
    QrEncoder encoder;
    // Version 1-M holds 128 data bits. 34 digits take exactly 128: no terminator, no padding.
    // 33 digits leave 4 bits, just the terminator; 35 digits do not fit.
    const std::string exact(34, '9');
    // 4 + 10 bits of header, eleven groups of 10 bits and a last digit of 4 bits make exactly 128.
    const auto full = encoder.symbolCodewords(bytesOf(exact), 34, 1, 2);
    ASSERT_EQ(full.size(), 26u);
    EXPECT_EQ(full[15], 0x79); // the tail of the last group 999 and the last digit 9: 0111 1001
    const auto shortByFour = encoder.symbolCodewords(bytesOf(exact), 33, 1, 2);
    ASSERT_EQ(shortByFour.size(), 26u);
    // The last codeword is 0111 0000: the tail of the group 999, then the terminator. No room is
    // left for padding.
    EXPECT_EQ(shortByFour[15] & 0x0F, 0); // the terminator
    EXPECT_NE(shortByFour[15], 0xEC);
    const std::string tooLong(35, '9');
    // 35 digits need 131 bits. With the version fixed at 1 the result is empty; with the version
    // left open, the next call moves up to version 2.
    EXPECT_TRUE(encoder.symbolCodewords(bytesOf(tooLong), 35, 1, 2).empty());
    EXPECT_EQ(encoder.symbolCodewords(bytesOf(tooLong), 35, {}, 2).size(), 44u); // version 2
    EXPECT_FALSE(encoder.encodeSymbol(bytesOf(tooLong), 35, 1, 2));
}

// Lengths at a capacity limit, some followed by one byte more, show where the version steps up. 17
// bytes at level L need 4 + 8 + 136 = 148 of 152 bits; 18 bytes need 156.
TEST(CoreBitStream, versionChoice) {
    QrEncoder encoder;
    struct Case {
        int length;
        int level;
        int version;
    };
    // Byte capacities: 1-L 17, 1-H 7, 2-L 32, 10-L 271, 40-L 2953, 40-H 1273 bytes.
    const Case cases[] = {{17, 1, 1},   {18, 1, 2},   {7, 4, 1},     {8, 4, 2},    {32, 1, 2},
                          {271, 1, 10}, {272, 1, 11}, {2953, 1, 40}, {1273, 4, 40}};
    for (const Case& c : cases) {
        const std::string text(static_cast<std::size_t>(c.length), 'x');
        const auto symbol = encoder.encodeSymbol(bytesOf(text), c.length, {}, c.level);
        ASSERT_TRUE(symbol) << c.length << " " << c.level;
        // Without margins the bitmap is one pixel per module, so its width gives the version away:
        // version 2 is 25 wide.
        EXPECT_EQ(symbol->width, 4 * c.version + 17) << c.length << " " << c.level;
    }
    const std::string tooMuch(2954, 'x');
    EXPECT_FALSE(encoder.encodeSymbol(bytesOf(tooMuch), 2954, {}, 1));
    EXPECT_FALSE(encoder.encodeSymbol(bytesOf(tooMuch), 1274, {}, 4)); // the level is never lowered
}

} // namespace
