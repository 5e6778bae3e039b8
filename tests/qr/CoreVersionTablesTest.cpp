// SPDX-License-Identifier: GPL-3.0-or-later
// Capacities, block tables, alignment positions and the BCH-protected words of all 40 versions,
// checked against the standard's own tables typed in as data.
#include "qr/QrEncoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// clang-format off
// Total codewords of each version.
const int TotalCodewords[40] = {
      26,   44,   70,  100,  134,  172,  196,  242,  292,  346,  404,  466,  532,  581,  655,  733,  815,  901,  991, 1085,
    1156, 1258, 1364, 1474, 1588, 1706, 1828, 1921, 2051, 2185, 2323, 2465, 2611, 2761, 2876, 3034, 3196, 3362, 3532, 3706,
};

// Data codewords of each version at levels L, M, Q, H.
const int DataCodewords[40][4] = {
    {19, 16, 13, 9}, {34, 28, 22, 16}, {55, 44, 34, 26}, {80, 64, 48, 36}, {108, 86, 62, 46},
    {136, 108, 76, 60}, {156, 124, 88, 66}, {194, 154, 110, 86}, {232, 182, 132, 100}, {274, 216, 154, 122},
    {324, 254, 180, 140}, {370, 290, 206, 158}, {428, 334, 244, 180}, {461, 365, 261, 197}, {523, 415, 295, 223},
    {589, 453, 325, 253}, {647, 507, 367, 283}, {721, 563, 397, 313}, {795, 627, 445, 341}, {861, 669, 485, 385},
    {932, 714, 512, 406}, {1006, 782, 568, 442}, {1094, 860, 614, 464}, {1174, 914, 664, 514}, {1276, 1000, 718, 538},
    {1370, 1062, 754, 596}, {1468, 1128, 808, 628}, {1531, 1193, 871, 661}, {1631, 1267, 911, 701}, {1735, 1373, 985, 745},
    {1843, 1455, 1033, 793}, {1955, 1541, 1115, 845}, {2071, 1631, 1171, 901}, {2191, 1725, 1231, 961}, {2306, 1812, 1286, 986},
    {2434, 1914, 1354, 1054}, {2566, 1992, 1426, 1096}, {2702, 2102, 1502, 1142}, {2812, 2216, 1582, 1222}, {2956, 2334, 1666, 1276},
};

// Remainder bits of each version.
const int RemainderBits[40] = {
    0, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3,
    4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0,
};

// Row and column coordinates of the alignment pattern centres.
const std::vector<int> AlignmentCentres[40] = {
    {}, {6, 18}, {6, 22}, {6, 26}, {6, 30}, {6, 34}, {6, 22, 38}, {6, 24, 42}, {6, 26, 46}, {6, 28, 50},
    {6, 30, 54}, {6, 32, 58}, {6, 34, 62}, {6, 26, 46, 66}, {6, 26, 48, 70}, {6, 26, 50, 74}, {6, 30, 54, 78},
    {6, 30, 56, 82}, {6, 30, 58, 86}, {6, 34, 62, 90}, {6, 28, 50, 72, 94}, {6, 26, 50, 74, 98},
    {6, 30, 54, 78, 102}, {6, 28, 54, 80, 106}, {6, 32, 58, 84, 110}, {6, 30, 58, 86, 114}, {6, 34, 62, 90, 118},
    {6, 26, 50, 74, 98, 122}, {6, 30, 54, 78, 102, 126}, {6, 26, 52, 78, 104, 130}, {6, 30, 56, 82, 108, 134},
    {6, 34, 60, 86, 112, 138}, {6, 30, 58, 86, 114, 142}, {6, 34, 62, 90, 118, 146}, {6, 30, 54, 78, 102, 126, 150},
    {6, 24, 50, 76, 102, 128, 154}, {6, 28, 54, 80, 106, 132, 158}, {6, 32, 58, 84, 110, 136, 162},
    {6, 26, 54, 82, 110, 138, 166}, {6, 30, 58, 86, 114, 142, 170},
};

// Format words, [level L, M, Q, H][mask].
const int FormatWords[4][8] = {
    {0x77C4, 0x72F3, 0x7DAA, 0x789D, 0x662F, 0x6318, 0x6C41, 0x6976},
    {0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0},
    {0x355F, 0x3068, 0x3F31, 0x3A06, 0x24B4, 0x2183, 0x2EDA, 0x2BED},
    {0x1689, 0x13BE, 0x1CE7, 0x19D0, 0x0762, 0x0255, 0x0D0C, 0x083B},
};

// Version words of versions 7 to 40.
const int VersionWords[34] = {
    0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928, 0x10B78, 0x1145D, 0x12A17,
    0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4, 0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75,
    0x1F250, 0x209D5, 0x216F0, 0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69,
};
// clang-format on

TEST(CoreVersionTables, capacitiesOfEveryVersionAndLevel) {
    const QrEncoder encoder;
    for (int v = 1; v <= 40; ++v) {
        // Gives 21 modules a side for version 1 and 177 for version 40.
        EXPECT_EQ(QrEncoder::symbolSize(v), 4 * v + 17);
        EXPECT_EQ(QrEncoder::codewordCount(v), TotalCodewords[v - 1]) << v;
        // The raw count includes the bits left over after the last whole codeword: version 2 has 8
        // * 44 + 7 = 359.
        EXPECT_EQ(QrEncoder::rawModuleCount(v), 8 * TotalCodewords[v - 1] + RemainderBits[v - 1]) << v;
        for (int level = 1; level <= 4; ++level) {
            // Both tables are indexed from 0 while versions and levels count from 1, hence the two
            // subtractions.
            EXPECT_EQ(encoder.dataCodewordCount(v, level), DataCodewords[v - 1][level - 1])
                << "version " << v << " level " << level;
            // The blocks hold the codewords exactly, and the long blocks are one codeword longer.
            const int blocks = encoder.blockCount(v, level);
            // What is not data must be error correction, shared equally among the blocks. Version
            // 5 at level H has 134 - 46 = 88 such codewords, 4 blocks of 22.
            EXPECT_EQ(TotalCodewords[v - 1] - DataCodewords[v - 1][level - 1],
                      blocks * encoder.eccPerBlock(v, level));
        }
    }
}

TEST(CoreVersionTables, capacityOperationsOutsideTheVersions) {
    const QrEncoder encoder;
    // 0 and 41 are the nearest values on either side of the valid range. A version outside it must
    // give 0 from these four calls, so callers can treat 0 as "no such version".
    for (int v : {0, 41, -1, 100}) {
        EXPECT_EQ(QrEncoder::symbolSize(v), 0) << v;
        EXPECT_EQ(QrEncoder::rawModuleCount(v), 0) << v;
        EXPECT_EQ(QrEncoder::codewordCount(v), 0) << v;
        EXPECT_EQ(encoder.dataCodewordCount(v, 1), 0) << v;
    }
    // Levels 0 and 5 sit just outside 1 to 4 and are refused in the same way, even though the
    // version is valid.
    EXPECT_EQ(encoder.dataCodewordCount(1, 0), 0);
    EXPECT_EQ(encoder.dataCodewordCount(1, 5), 0);
    // Literal values that do not lean on the tables above: 8 * 196 for version 7 and 8 * 3706 for
    // version 40, neither of which has remainder bits.
    EXPECT_EQ(QrEncoder::rawModuleCount(7), 1568);
    EXPECT_EQ(QrEncoder::rawModuleCount(40), 29648);
}

TEST(CoreVersionTables, blockLayoutExamples) {
    const QrEncoder encoder;
    // The array positions stand for levels L, M, Q and H in that order, so level - 1 picks the
    // entry.
    struct Case {
        int version;
        int blocks[4];
        int ecc[4];
    };
    // The block numbers count short and long blocks together. Version 5 at level Q has 62 data
    // codewords in 4 blocks, so two hold 15 and two hold 16, each with 18 error correction
    // codewords.
    const Case cases[] = {{1, {1, 1, 1, 1}, {7, 10, 13, 17}},
                          {5, {1, 2, 4, 4}, {26, 24, 18, 22}},
                          {40, {25, 49, 68, 81}, {30, 28, 30, 30}}};
    for (const Case& c : cases) {
        for (int level = 1; level <= 4; ++level) {
            EXPECT_EQ(encoder.blockCount(c.version, level), c.blocks[level - 1]) << c.version;
            EXPECT_EQ(encoder.eccPerBlock(c.version, level), c.ecc[level - 1]) << c.version;
        }
    }
}

TEST(CoreVersionTables, alignmentCentresOfEveryVersion) {
    const QrEncoder encoder;
    for (int v = 1; v <= 40; ++v) {
        EXPECT_EQ(encoder.alignmentCoordinates(v), AlignmentCentres[v - 1]) << v;
        const int n = static_cast<int>(AlignmentCentres[v - 1].size());
        // Version 1 is the exception: its coordinate list is empty, yet the count is 1. Code that
        // loops over coordinates must not take this count for the length of the list.
        EXPECT_EQ(QrEncoder::alignmentCoordinateCount(v), v == 1 ? 1 : n) << v;
        // Centres form an n by n grid, less the three corners taken by finder patterns. Version 7
        // has 3 coordinates and so 6 patterns; version 1 needs its own case because the formula
        // would give -3.
        EXPECT_EQ(QrEncoder::alignmentPatternCount(v), v == 1 ? 0 : n * n - 3) << v;
    }
}

TEST(CoreVersionTables, alignmentPatternsAreDrawnAtEveryCentre) {
    const QrEncoder encoder;
    // Starts at 2 because version 1 has no alignment patterns.
    for (int v = 2; v <= 40; ++v) {
        const int size = QrEncoder::symbolSize(v);
        ModuleMatrix matrix(size);
        // The cell checks below mean nothing on a matrix that was not drawn, so a failure here
        // ends the test.
        ASSERT_TRUE(encoder.drawFunctionPatterns(matrix, v));
        const std::vector<int>& centres = AlignmentCentres[v - 1];
        int drawn = 0;
        for (int row : centres) {
            for (int column : centres) {
                // Row 6 and row size - 7 are the first and last centres. In version 7 the size is
                // 45 and the last centre 38, so (6, 6), (6, 38) and (38, 6) are skipped, while
                // (38, 38) does carry a pattern.
                const bool underFinder = (row == 6 && column == 6) || (row == 6 && column == size - 7) ||
                                         (row == size - 7 && column == 6);
                if (underFinder)
                    continue;
                ++drawn;
                EXPECT_EQ(matrix.at(row, column), 1) << v << " " << row << " " << column;
                // With d at -1 and then 1, this samples the light ring on the four sides of the
                // centre and the dark outer ring at two opposite corners. In the matrix 1 is a
                // dark function module and 2 a light one.
                for (int d = -1; d <= 1; d += 2) {
                    EXPECT_EQ(matrix.at(row + d, column), 2) << v << " " << row << " " << column;
                    EXPECT_EQ(matrix.at(row, column + d), 2) << v << " " << row << " " << column;
                    EXPECT_EQ(matrix.at(row + 2 * d, column + 2 * d), 1) << v << " " << row << " " << column;
                }
            }
        }
        // Ties the patterns found in the drawing to the formula checked in the previous test.
        EXPECT_EQ(drawn, QrEncoder::alignmentPatternCount(v));
    }
}

TEST(CoreVersionTables, formatWordsOfEveryLevelAndMask) {
    // Rows of FormatWords follow the level numbers 1 to 4, not the two-bit level codes stored
    // inside a symbol, which run in a different order.
    for (int level = 1; level <= 4; ++level) {
        for (int mask = 0; mask < 8; ++mask)
            EXPECT_EQ(QrEncoder::formatWord(level, mask), FormatWords[level - 1][mask])
                << level << " " << mask;
    }
}

TEST(CoreVersionTables, versionWordsOfVersionsSevenToForty) {
    // Smaller versions carry no version word, so the table starts at version 7 and v - 7 runs from
    // 0 to 33.
    for (int v = 7; v <= 40; ++v)
        EXPECT_EQ(QrEncoder::versionWord(v), VersionWords[v - 7]) << v;
    // Checks the remainder step alone. Version 7 shifted left by 12 bits is 0x7000, and adding the
    // remainder 0xC94 gives 0x07C94, the first entry of VersionWords.
    EXPECT_EQ(QrEncoder::bchRemainder(7, 0x1F25, 4096, 12), 0xC94);
}

TEST(CoreVersionTables, codewordBitsFillTheDataArea) {
    const QrEncoder encoder;
    BitBuffer ones;
    // With every data bit set to 1, a cell that is still 0 after placement is one that received no
    // bit.
    ones.fill(1);
    for (int v = 1; v <= 40; ++v) {
        const int size = QrEncoder::symbolSize(v);
        ModuleMatrix matrix(size);
        // Must come before placeBits: the non-zero cells it leaves in the matrix mark the modules
        // that data has to avoid.
        encoder.drawFunctionPatterns(matrix, v);
        std::vector<std::uint8_t> grid(static_cast<std::size_t>(size * size), 0);
        // Only whole codewords are offered, so the remainder cells stay untouched and can be
        // counted below.
        const int placed = QrEncoder::placeBits(matrix, grid, ones, QrEncoder::codewordCount(v) * 8);
        EXPECT_EQ(placed, QrEncoder::codewordCount(v) * 8) << v;
        int dataCells = 0;
        int leftOver = 0;
        for (int r = 0; r < size; ++r) {
            for (int c = 0; c < size; ++c) {
                // A matrix value of 0 means no function pattern claimed the cell, which leaves it
                // free for data.
                if (matrix.at(r, c) == 0) {
                    ++dataCells;
                    // The grid is stored row by row, so row r and column c sit at r * size + c.
                    leftOver += grid[static_cast<std::size_t>(r * size + c)] == 0 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(dataCells, QrEncoder::rawModuleCount(v)) << v;
        // In version 2 there are 359 free cells and 352 placed bits, which leaves 7.
        EXPECT_EQ(leftOver, RemainderBits[v - 1]) << v;
    }
}

} // namespace
