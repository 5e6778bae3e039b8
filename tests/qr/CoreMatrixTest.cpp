// SPDX-License-Identifier: GPL-3.0-or-later
// The module grid: function patterns, format information, masks, margins, colours, moduleAt,
// and what encodeSymbol refuses.
#include "qr/QrEncoder.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

namespace {

// Lends the string's own storage without a length, so the string must stay alive during the call
// and callers pass the size themselves.
const std::uint8_t* bytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The format word as written in the first copy around the upper-left finder.
int readFormatWord(const QrEncoder& encoder) {
    int word = 0;
    // k is the bit's place in the word. The rows and columns used here count from 0 while moduleAt
    // counts from 1, and its last argument leaves the margins out of the coordinates.
    auto bit = [&](int row, int column, int k) { word |= encoder.moduleAt(row + 1, column + 1, true) << k; };
    // Bits 14 to 9 run along row 8 through columns 0 to 5. Column 6 belongs to the timing pattern,
    // which is why bit 8 follows at column 7.
    for (int k = 14; k >= 9; --k)
        bit(8, 14 - k, k);
    bit(8, 7, 8);
    bit(8, 8, 7);
    bit(7, 8, 6);
    // Going up column 8, row 6 is skipped for the same reason, so from here on the row number
    // equals the bit number.
    for (int k = 5; k >= 0; --k)
        bit(k, 8, k);
    return word;
}

TEST(CoreMatrix, versionOneFunctionPatterns) {
    const QrEncoder encoder;
    // Cells hold 1 for dark, 2 for light and 0 for a module still free for data. Keeping light
    // apart from free is what lets the data placement avoid function modules.
    ModuleMatrix matrix(21);
    ASSERT_TRUE(encoder.drawFunctionPatterns(matrix, 1));
    // The timing patterns between the finders: dark on even positions, light on odd ones, the same
    // along row 6 and column 6.
    for (int i = 8; i <= 12; ++i) {
        EXPECT_EQ(matrix.at(6, i), i % 2 == 0 ? 1 : 2) << i;
        EXPECT_EQ(matrix.at(i, 6), i % 2 == 0 ? 1 : 2) << i;
    }
    EXPECT_EQ(matrix.at(13, 8), 1); // the dark module
    // Finder rings: dark edge, light ring, dark centre, light separator.
    const std::uint8_t diagonal[] = {1, 2, 1, 1, 1, 2, 1, 2};
    // One diagonal serves the three finders by mirroring the column or the row. Index 7 is the
    // separator.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(matrix.at(i, i), diagonal[i]) << i;
        EXPECT_EQ(matrix.at(i, 20 - i), diagonal[i]) << i;
        EXPECT_EQ(matrix.at(20 - i, i), diagonal[i]) << i;
    }
    EXPECT_EQ(matrix.at(9, 9), 0); // data area
    // The lower-right corner has no finder and stays free for data.
    EXPECT_EQ(matrix.at(20, 20), 0);
    // 21 modules are stored in a grid 24 wide, so index 21 is a valid cell outside the symbol.
    EXPECT_EQ(matrix.at(21, 21), 0); // padding
}

TEST(CoreMatrix, otherVersionsDrawNothing) {
    const QrEncoder encoder;
    for (int version : {0, 41, -3}) {
        ModuleMatrix matrix(21);
        EXPECT_FALSE(encoder.drawFunctionPatterns(matrix, version));
        // A refusal must come before the first cell is drawn, so the whole padded grid of 24 x 24
        // is compared with zeros.
        EXPECT_EQ(matrix.cells, std::vector<std::uint8_t>(24 * 24, 0));
    }
    // 25 modules belong to version 2. The matrix size has to agree with the version asked for.
    ModuleMatrix wrongSize(25);
    EXPECT_FALSE(encoder.drawFunctionPatterns(wrongSize, 1));
}

// The eight mask patterns as the standard draws them, one 12 x 12 tile each (every pattern repeats
// with a period dividing 12); '#' marks a module the mask inverts.
// clang-format off
const std::array<std::array<const char*, 12>, 8> MaskTiles{{
    {"#.#.#.#.#.#.",
     ".#.#.#.#.#.#",
     "#.#.#.#.#.#.",
     ".#.#.#.#.#.#",
     "#.#.#.#.#.#.",
     ".#.#.#.#.#.#",
     "#.#.#.#.#.#.",
     ".#.#.#.#.#.#",
     "#.#.#.#.#.#.",
     ".#.#.#.#.#.#",
     "#.#.#.#.#.#.",
     ".#.#.#.#.#.#"},
    {"############",
     "............",
     "############",
     "............",
     "############",
     "............",
     "############",
     "............",
     "############",
     "............",
     "############",
     "............"},
    {"#..#..#..#..",
     "#..#..#..#..",
     "#..#..#..#..",
     "#..#..#..#..",
     "#..#..#..#..",
     "#..#..#..#..",
     "#..#..#..#..",
     "#..#..#..#..",
     "#..#..#..#..",
     "#..#..#..#..",
     "#..#..#..#..",
     "#..#..#..#.."},
    {"#..#..#..#..",
     "..#..#..#..#",
     ".#..#..#..#.",
     "#..#..#..#..",
     "..#..#..#..#",
     ".#..#..#..#.",
     "#..#..#..#..",
     "..#..#..#..#",
     ".#..#..#..#.",
     "#..#..#..#..",
     "..#..#..#..#",
     ".#..#..#..#."},
    {"###...###...",
     "###...###...",
     "...###...###",
     "...###...###",
     "###...###...",
     "###...###...",
     "...###...###",
     "...###...###",
     "###...###...",
     "###...###...",
     "...###...###",
     "...###...###"},
    {"############",
     "#.....#.....",
     "#..#..#..#..",
     "#.#.#.#.#.#.",
     "#..#..#..#..",
     "#.....#.....",
     "############",
     "#.....#.....",
     "#..#..#..#..",
     "#.#.#.#.#.#.",
     "#..#..#..#..",
     "#.....#....."},
    {"############",
     "###...###...",
     "##.##.##.##.",
     "#.#.#.#.#.#.",
     "#.##.##.##.#",
     "#...###...##",
     "############",
     "###...###...",
     "##.##.##.##.",
     "#.#.#.#.#.#.",
     "#.##.##.##.#",
     "#...###...##"},
    {"#.#.#.#.#.#.",
     "...###...###",
     "#...###...##",
     ".#.#.#.#.#.#",
     "###...###...",
     ".###...###..",
     "#.#.#.#.#.#.",
     "...###...###",
     "#...###...##",
     ".#.#.#.#.#.#",
     "###...###...",
     ".###...###.."},
}};
// clang-format on

TEST(CoreMatrix, masksFollowTheirConditions) {
    // 25 is two tiles and one more row and column, so the repetition of the pattern is covered as
    // well.
    const int size = 25;
    for (int mask = -2; mask <= 9; ++mask) {
        // Masking inverts modules, so on a grid of zeros the result is the mask pattern itself.
        std::vector<std::uint8_t> grid(size * size, 0);
        const int applied = QrEncoder::applyMask(grid, size, mask);
        // Mask numbers outside 0 to 7 are applied as mask 0, and the return value has to name the
        // mask really used.
        const int expected = mask >= 0 && mask <= 7 ? mask : 0;
        EXPECT_EQ(applied, expected);
        for (int i = 0; i < size; ++i) {
            for (int j = 0; j < size; ++j)
                ASSERT_EQ(grid[static_cast<std::size_t>(i * size + j)],
                          MaskTiles[expected][i % 12][j % 12] == '#' ? 1 : 0)
                    << "mask " << mask << " row " << i << " column " << j;
        }
    }
    // Rows and columns are not interchangeable: mask 1 inverts even rows, mask 2 every third column.
    std::vector<std::uint8_t> rows(9, 0);
    // On a square grid with the axes swapped, masks 1 and 2 would show up as the wrong kind of
    // stripes.
    QrEncoder::applyMask(rows, 3, 1);
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{1, 1, 1, 0, 0, 0, 1, 1, 1}));
    std::vector<std::uint8_t> columns(9, 0);
    QrEncoder::applyMask(columns, 3, 2);
    EXPECT_EQ(columns, (std::vector<std::uint8_t>{1, 0, 0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(QrEncoder::applyMask(std::span<std::uint8_t>(columns.data(), 8), 3, {}),
              0); // too small: untouched
    EXPECT_EQ(columns, (std::vector<std::uint8_t>{1, 0, 0, 1, 0, 0, 1, 0, 0}));
}

TEST(CoreMatrix, formatInformationNamesTheLevelAndTheMaskApplied) {
    QrEncoder encoder;
    const std::string text = "FORMAT";
    struct Case {
        std::optional<int> level;
        std::optional<int> mask;
        int word;
    };
    // A level outside 1 to 4 counts as 2 and a mask outside 0 to 7 as 0, so {5, 3} gives the word
    // of level 2 with mask 3, and {3, 100} that of level 3 with mask 0. Level 2 with mask 0 has
    // only zero data bits, which leaves the standard's fixed XOR pattern 0x5412.
    const Case cases[] = {{{}, {}, 0x5412}, {2, -1, 0x5412},  {2, 8, 0x5412},
                          {1, 0, 0x77C4},   {0, 0, 0x5412},   {5, 3, 0x5B4B},
                          {4, 7, 0x083B},   {3, 100, 0x355F}, {1, INT_MIN, 0x77C4}};
    for (const Case& c : cases) {
        ASSERT_TRUE(encoder.encodeSymbol(bytesOf(text), 6, 1, c.level, c.mask));
        EXPECT_EQ(readFormatWord(encoder), c.word) << c.level.value_or(-9) << " " << c.mask.value_or(-9);
        // The second copy carries the same word; bit 7 sits at [8][size - 8], the dark module stays.
        const int size = 21;
        int second = 0;
        // Bits 0 to 7 run leftwards from the right edge of row 8: k = 0 is column 20 and k = 7
        // column 13, counted from 0.
        for (int k = 0; k <= 7; ++k)
            second |= encoder.moduleAt(9, size - k, true) << k;
        // Bits 8 to 14 run down column 8 from row 14 to the bottom row 20. Row 13 above them is
        // the dark module, checked on its own below.
        for (int k = 8; k <= 14; ++k)
            second |= encoder.moduleAt(size - 15 + k + 1, 9, true) << k;
        EXPECT_EQ(second, c.word);
        EXPECT_EQ(encoder.moduleAt(size - 8 + 1, 9, true), 1);
    }
}

TEST(CoreMatrix, levelAndMaskOutOfRangeEncodeAsTheirDefaults) {
    QrEncoder encoder;
    const std::string text = "defaults";
    // Comparing whole pixel buffers with this symbol covers data, error correction, mask and
    // format word at once.
    const auto reference = encoder.encodeSymbol(bytesOf(text), 8, 2, 2, 0);
    ASSERT_TRUE(reference);
    for (int level : {0, 5, -1}) {
        const auto symbol = encoder.encodeSymbol(bytesOf(text), 8, 2, level, 0);
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->pixels, reference->pixels) << level;
    }
    for (int mask : {-1, 8, 255}) {
        const auto symbol = encoder.encodeSymbol(bytesOf(text), 8, 2, 2, mask);
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->pixels, reference->pixels) << mask;
    }
    const auto absent = encoder.encodeSymbol(bytesOf(text), 8);
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->width, 21); // automatic version 1, level M
    // Reads the symbol encoded last, so this line must follow the call that leaves the optional
    // arguments out.
    EXPECT_EQ(readFormatWord(encoder), 0x5412);
}

TEST(CoreMatrix, versionsOutsideTheRangeChooseAutomatically) {
    QrEncoder encoder;
    // 40 bytes need 4 + 8 + 320 = 332 bits. Version 2 at level M holds 224 and version 3 holds
    // 352.
    const std::string text(40, 'v'); // version 3 at level M
    for (int version : {0, 41, 100, INT_MAX}) {
        const auto symbol = encoder.encodeSymbol(bytesOf(text), 40, version);
        ASSERT_TRUE(symbol) << version;
        EXPECT_EQ(symbol->width, 29) << version;
    }
    // Negative versions are refused, unlike 0 and numbers above 40, which mean automatic choice.
    EXPECT_FALSE(encoder.encodeSymbol(bytesOf(text), 40, -1));
    EXPECT_FALSE(encoder.encodeSymbol(bytesOf(text), 40, INT_MIN));
    EXPECT_FALSE(encoder.encodeSymbol(bytesOf(text), 40, 2)); // too small a version is not raised
    EXPECT_EQ(encoder.encodeSymbol(bytesOf(text), 40, 12)->width, 65);
}

// Version 2 has 359 modules for data but 44 codewords fill 352 of them. The seven left over carry
// 0 and must still be masked like the rest.
TEST(CoreMatrix, remainderModulesAreMasked) {
    QrEncoder encoder;
    const int size = 25;
    ModuleMatrix map(size);
    encoder.drawFunctionPatterns(map, 2);
    BitBuffer ones;
    ones.fill(1);
    std::vector<std::uint8_t> grid(size * size, 0);
    // Every placed bit is a one, so a free module whose grid cell is still 0 afterwards is a
    // remainder module.
    QrEncoder::placeBits(map, grid, ones, QrEncoder::codewordCount(2) * 8);
    ASSERT_TRUE(encoder.encodeSymbol(bytesOf("remainder"), 9, 2, 1, 0));
    int remainder = 0;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            if (map.at(r, c) == 0 && grid[static_cast<std::size_t>(r * size + c)] == 0) {
                ++remainder;
                // Mask 0 inverts modules where row plus column is even, so an unset remainder
                // module turns dark exactly there.
                EXPECT_EQ(encoder.moduleAt(r + 1, c + 1), (r + c) % 2 == 0 ? 1 : 0) << r << " " << c;
            }
        }
    }
    EXPECT_EQ(remainder, 7);
}

TEST(CoreMatrix, marginsAndColours) {
    QrEncoder encoder;
    // Colours arrive as 0x00BBGGRR and leave as 0x00RRGGBB pixels.
    const auto symbol =
        encoder.encodeSymbol(bytesOf("colour"), 6, 1, 1, 0, 0x00123456, 0x00ABCDEF, 2, 4, 5, 3);
    ASSERT_TRUE(symbol);
    // The four margins are given as left, top, right, bottom: 2 and 5 widen the image, 4 and 3
    // raise it.
    EXPECT_EQ(symbol->width, 21 + 2 + 5);
    EXPECT_EQ(symbol->height, 21 + 4 + 3);
    EXPECT_EQ(symbol->pixels.size(), 28u * 28u);
    // Red and blue trade places: 0x00123456 becomes 0x563412.
    const std::uint32_t dark = 0x563412;
    const std::uint32_t light = 0xEFCDAB;
    EXPECT_EQ(symbol->pixel(2, 4), dark);  // the finder's top-left module
    EXPECT_EQ(symbol->pixel(1, 4), light); // margin
    EXPECT_EQ(symbol->pixel(2, 3), light);
    EXPECT_EQ(symbol->pixel(27, 27), light);
    for (int y = 0; y < symbol->height; ++y) {
        for (int x = 0; x < symbol->width; ++x) {
            const std::uint32_t p = symbol->pixel(x, y);
            ASSERT_TRUE(p == dark || p == light);
            // The symbol covers x from 2 to 22 and y from 4 to 24; what lies outside is margin and
            // must be light.
            const bool inside = x >= 2 && x < 23 && y >= 4 && y < 25;
            // moduleAt takes the row first; margins apply to the coordinate they belong to.
            EXPECT_EQ(encoder.moduleAt(y + 1, x + 1), p == dark ? 1 : 0) << x << " " << y;
            if (!inside) {
                EXPECT_EQ(p, light);
            }
        }
    }
    EXPECT_EQ(encoder.lastMargins(), (std::array<int, 4>{2, 4, 5, 3}));
    const auto plain = encoder.encodeSymbol(bytesOf("colour"), 6, 1, 1, 0);
    ASSERT_TRUE(plain);
    // Without colours the symbol is black on white. Pixel (8, 0) holds bit 0 of the format word
    // 0x77C4, which is 0 and therefore light.
    EXPECT_EQ(plain->pixel(0, 0), 0x000000u);
    EXPECT_EQ(plain->pixel(8, 0), 0xFFFFFFu);
    EXPECT_EQ(plain->width, 21);
}

TEST(CoreMatrix, moduleAtReadsTheLastSymbol) {
    QrEncoder encoder;
    EXPECT_EQ(encoder.moduleAt(1, 1, true), 0); // nothing encoded yet: one light cell
    EXPECT_EQ(encoder.lastSymbol().cells.size(), 1u);
    ASSERT_TRUE(encoder.encodeSymbol(bytesOf("read"), 4, 1, 1, 0, {}, {}, 2, 2, 2, 2));
    // With margins of 2 the first module is at (3, 3), counted from 1. The same module is (1, 1)
    // once the last argument leaves the margins out.
    EXPECT_EQ(encoder.moduleAt(3, 3), 1);
    EXPECT_EQ(encoder.moduleAt(1, 1), 0);
    EXPECT_EQ(encoder.moduleAt(3, 30), 0);
    EXPECT_EQ(encoder.moduleAt(1000, 3), 0);
    // Coordinates at the ends of the int range must give 0 too, so taking the margin off must not
    // overflow.
    EXPECT_EQ(encoder.moduleAt(INT_MIN, INT_MAX), 0);
    EXPECT_EQ(encoder.moduleAt(1, 1, true), 1);
    // 24 is the last row and column of the stored grid, so this reads a padding cell, while 25 is
    // already outside. Both give 0.
    EXPECT_EQ(encoder.moduleAt(24, 24, true), 0); // padding
    EXPECT_EQ(encoder.moduleAt(25, 1, true), 0);  // outside the stored grid
    EXPECT_EQ(encoder.moduleAt(0, 1, true), 0);
    EXPECT_EQ(encoder.moduleAt(INT_MAX, INT_MAX, true), 0);
}

TEST(CoreMatrix, refusedCallsLeaveTheLastSymbol) {
    QrEncoder encoder;
    ASSERT_TRUE(encoder.encodeSymbol(bytesOf("keep"), 4, 1, 1, 0, {}, {}, 1, 1, 1, 1));
    // A copy, not a reference, since lastSymbol must later be compared with its state before the
    // refused calls.
    const ModuleMatrix before = encoder.lastSymbol();
    const std::string tooLong(3000, 'x');
    struct Case {
        const char* what;
        std::optional<SymbolBitmap> result;
    };
    // All the refused calls run while this array is built, so one comparison at the end covers
    // them together. A side may be 16384 pixels at most, yet 8021 x 8021 is refused as well: the
    // total number of pixels has its own limit. The INT_MAX margins would overflow a sum taken in
    // int.
    const Case cases[] = {
        {"negative version", encoder.encodeSymbol(bytesOf("x"), 1, -1)},
        {"does not fit", encoder.encodeSymbol(bytesOf(tooLong), 3000)},
        {"does not fit version 1", encoder.encodeSymbol(bytesOf(tooLong), 100, 1)},
        {"null data", encoder.encodeSymbol(nullptr, 5)},
        {"negative margin", encoder.encodeSymbol(bytesOf("x"), 1, {}, {}, {}, {}, {}, -1)},
        {"wide", encoder.encodeSymbol(bytesOf("x"), 1, {}, {}, {}, {}, {}, 16384)},
        {"high", encoder.encodeSymbol(bytesOf("x"), 1, {}, {}, {}, {}, {}, 0, 10000, 0, 10000)},
        {"too many pixels",
         encoder.encodeSymbol(bytesOf("x"), 1, {}, {}, {}, {}, {}, 4000, 4000, 4000, 4000)},
        {"huge margins",
         encoder.encodeSymbol(bytesOf("x"), 1, {}, {}, {}, {}, {}, INT_MAX, INT_MAX, INT_MAX, INT_MAX)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.result) << c.what;
    EXPECT_EQ(encoder.lastSymbol().cells, before.cells);
    // The margins belong to the last symbol too; a refused call that stored them early would make
    // moduleAt read the old grid at the wrong offset.
    EXPECT_EQ(encoder.lastMargins(), (std::array<int, 4>{1, 1, 1, 1}));
    // The largest allowed margins still give a symbol.
    const auto wide = encoder.encodeSymbol(bytesOf("x"), 1, 1, {}, {}, {}, {}, 8000, 0, 8363, 0);
    ASSERT_TRUE(wide);
    // 8000 + 21 + 8363 is exactly 16384, the widest image accepted.
    EXPECT_EQ(wide->width, 16384);
}

TEST(CoreMatrix, copiesAreIndependent) {
    QrEncoder encoder;
    ASSERT_TRUE(encoder.encodeSymbol(bytesOf("first"), 5, 1, 1, 0));
    // Taken between two encodings, so a grid or margins shared with the original would change
    // under the copy.
    const QrEncoder copy = encoder;
    ASSERT_TRUE(encoder.encodeSymbol(bytesOf("second symbol, larger"), 21, 3, 1, 0, {}, {}, 3, 3, 3, 3));
    // 24 is the stored width of a version 1 symbol, padding included, not its 21 modules.
    EXPECT_EQ(copy.lastSymbol().dimension, 24);
    EXPECT_EQ(copy.lastMargins(), (std::array<int, 4>{0, 0, 0, 0}));
    QrEncoder second = copy;
    const auto fromCopy = second.encodeSymbol(bytesOf("same"), 4, 2, 3, 5);
    const auto fromOriginal = encoder.encodeSymbol(bytesOf("same"), 4, 2, 3, 5);
    ASSERT_TRUE(fromCopy && fromOriginal);
    // The two encoders have different histories, and the output must depend on the arguments
    // alone.
    EXPECT_EQ(fromCopy->pixels, fromOriginal->pixels);
    second = encoder;
    EXPECT_EQ(second.lastSymbol().cells, encoder.lastSymbol().cells);

    // An encoder assigned from one that last made other block shapes still computes its own
    // error correction right.
    QrEncoder small;
    QrEncoder large;
    const std::string text(300, 'q');
    ASSERT_TRUE(small.encodeSymbol(bytesOf("tiny"), 4, 1, 1, 0));
    // 300 bytes in version 12 split into other blocks than a version 1 symbol, so the assigned
    // encoder brings along error correction state that does not suit the next call.
    ASSERT_TRUE(large.encodeSymbol(bytesOf(text), 300, 12, 1, 0));
    small = large;
    const auto afterAssignment = small.encodeSymbol(bytesOf("tiny"), 4, 1, 1, 0);
    // A new encoder has no earlier state and serves as the reference.
    const auto fresh = QrEncoder().encodeSymbol(bytesOf("tiny"), 4, 1, 1, 0);
    ASSERT_TRUE(afterAssignment && fresh);
    EXPECT_EQ(afterAssignment->pixels, fresh->pixels);
}

} // namespace
