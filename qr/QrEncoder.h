// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/PictureBound.h"
#include "qr/GaloisField.h"
#include "qr/ModuleMatrix.h"
#include "qr/ReedSolomonEncoder.h"
#include "qr/SymbolBitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Whether the segmenter may choose Kanji segments. Kanji segments are only right for Shift JIS
// double-byte characters, so callers whose bytes are UTF-8 or GB18030 leave them out.
enum class KanjiSegments { Allowed, Excluded };

// The segment modes, numbered in the order they are tried and compared.
enum class SegmentMode : std::uint8_t { Byte = 0, Numeric = 1, Alphanumeric = 2, Kanji = 3 };

// The data bit stream and the codeword bit stream of a symbol: one byte (0 or 1) per bit.
inline constexpr int MaxBitStreamLength = 32768;
using BitBuffer = std::array<std::uint8_t, MaxBitStreamLength>;

// QR Code model 2 symbols, versions 1-40, levels 1-4 (L, M, Q, H), with a minimal-length
// segmentation into Numeric, Alphanumeric, Byte and Kanji segments. A value type: copies duplicate
// the field, the Reed-Solomon encoder, the tables and the last symbol.
class QrEncoder {
public:
    static constexpr int MinVersion = 1;
    static constexpr int MaxVersion = 40;
    // Bitmaps wider or higher than this, or with more pixels, are refused: margins come from callers
    // and must not make the encoder allocate in proportion to them.
    static constexpr int MaxBitmapSide = MaxPictureSide;
    static constexpr std::int64_t MaxBitmapPixels = MaxPicturePixels;

    QrEncoder(); // runs initTables

    // Sets up GF(256) and fills the alignment, block, error-correction and bit-weight tables.
    void initTables();

    // Capacities; 0 for versions outside 1..40.
    static int rawModuleCount(int version);
    static int codewordCount(int version);
    static int symbolSize(int version);
    static int alignmentCoordinateCount(int version);
    static int alignmentPatternCount(int version);
    // Table look-ups for versions 1..40 and levels 1..4; 0 otherwise.
    int blockCount(int version, int level) const;
    int eccPerBlock(int version, int level) const;
    int dataCodewordCount(int version, int level) const;
    int alignmentStep(int version) const;
    // The centre coordinates of the alignment patterns, ascending, 6 first (empty for version 1).
    std::vector<int> alignmentCoordinates(int version) const;
    int bitWeight(int k) const { return k >= 0 && k < 18 ? bitWeights_[static_cast<std::size_t>(k)] : 0; }

    // One QR Code symbol of the bytes data[0 .. length), one pixel per module, with light margins
    // of left/top/right/bottom modules. std::nullopt when the version is negative or the data do
    // not fit. Absent parameters take their defaults: automatic version, level M, mask -1 (pattern 0),
    // dark 0 (black), light 0xFFFFFF (white), margins 0.
    // Also std::nullopt for a negative margin, for margins that would make the bitmap exceed
    // MaxBitmapSide or MaxBitmapPixels, and for null data with a positive length.
    std::optional<SymbolBitmap>
    encodeSymbol(const std::uint8_t* data, int length, std::optional<int> version = {},
                 std::optional<int> level = {}, std::optional<int> mask = {},
                 std::optional<std::int32_t> darkColour = {}, std::optional<std::int32_t> lightColour = {},
                 std::optional<int> left = {}, std::optional<int> top = {}, std::optional<int> right = {},
                 std::optional<int> bottom = {}, KanjiSegments kanji = KanjiSegments::Allowed);

    // The interleaved data and error-correction codewords of the symbol encodeSymbol would make of
    // the same data, version and level; empty when it would make none.
    std::vector<std::uint8_t> symbolCodewords(const std::uint8_t* data, int length,
                                              std::optional<int> version = {}, std::optional<int> level = {},
                                              KanjiSegments kanji = KanjiSegments::Allowed);

    // The cheapest segmentation of data[0 .. length) for the count widths of version's group,
    // written from bit 0 with a 4-bit terminator; returns the bits written (terminator included).
    // countOnly returns that length and writes nothing. An empty input gives the terminator alone (4).
    // A stream longer than MaxBitStreamLength bits returns -1 and writes nothing.
    int buildBitStream(BitBuffer& bits, const std::uint8_t* data, int length, int version,
                       std::optional<bool> countOnly = {}, KanjiSegments kanji = KanjiSegments::Allowed);

    static int characterClass(std::uint8_t b);
    static bool isKanjiPair(std::uint8_t first, std::uint8_t second);
    static int alphanumericValue(std::uint8_t b);

    // Function patterns and reserved areas (1 dark, 2 light) into a matrix of zeros made for the
    // version. False, drawing nothing, for versions outside 1..40 or a matrix of another size.
    bool drawFunctionPatterns(ModuleMatrix& matrix, int version) const;
    // The codeword bits in zigzag order into the data cells (map value 0) of a size x size grid;
    // returns the number of bits placed.
    static int placeBits(const ModuleMatrix& map, std::span<std::uint8_t> grid, const BitBuffer& bits,
                         int totalBits);
    // XORs mask pattern 0..7 (anything else means 0) over a size x size grid; returns the pattern
    // applied. A grid smaller than size x size is left alone.
    static int applyMask(std::span<std::uint8_t> grid, int size, std::optional<int> mask);
    static int bchRemainder(int value, int generator, int topBit, int steps);
    // The 15-bit format word (level 1..4, mask 0..7) and the 18-bit version word (7..40).
    static int formatWord(int level, int mask);
    static int versionWord(int version);

    // A module of the last symbol, coordinates from 1: first is the row, second the column. raw
    // reads the stored grid itself (0 outside it); otherwise first is offset by the top margin
    // and second by the left margin, and every position outside the symbol reads 0.
    std::uint8_t moduleAt(int first, int second, std::optional<bool> raw = {}) const;
    const ModuleMatrix& lastSymbol() const { return lastSymbol_; }
    std::array<int, 4> lastMargins() const { return lastMargins_; } // left, top, right, bottom

private:
    struct PathCell {
        std::int32_t previous;
        std::int32_t cost;
        std::int32_t run;
    };

    // Scratch buffers kept between calls so that encoding allocates only for its result; they carry
    // no state, so a copy of the encoder starts with fresh ones.
    struct Workspace {
        Workspace() = default;
        Workspace(const Workspace&) {}
        // The buffers stay; what they know of the encoder's Reed-Solomon set-up does not, since
        // that set-up is replaced along with the rest of the encoder.
        Workspace& operator=(const Workspace&) {
            rsDataLength = 0;
            rsParityLength = 0;
            return *this;
        }

        std::unique_ptr<BitBuffer> dataBits;
        std::vector<PathCell> path;
        std::vector<std::uint8_t> modes;
        std::vector<std::uint8_t> codewords;
        std::vector<std::uint8_t> grid;
        ModuleMatrix matrix;
        int segmentedGroup = 0;                   // group increment of the segmentation in path, 0 for none
        std::vector<std::int32_t> placementOrder; // grid cell of each codeword bit
        int placementVersion = 0;
        int rsDataLength = 0; // the block shape the Reed-Solomon encoder is set up for
        int rsParityLength = 0;
    };

    void ensureBitBuffers();
    int chooseVersion(const std::uint8_t* data, int length, int version, int level, KanjiSegments kanji,
                      int& segmentedGroup);
    bool makeCodewords(const std::uint8_t* data, int length, int version, int level, KanjiSegments kanji,
                       int segmentedGroup);
    int segment(const std::uint8_t* data, int length, int groupIncrement, KanjiSegments kanji);
    int writeSegments(BitBuffer& bits, const std::uint8_t* data, int length, int groupIncrement);
    void addErrorCorrection(int version, int level, const BitBuffer& dataBits);
    void placeCodewords(const ModuleMatrix& map, int version, std::span<std::uint8_t> grid);
    // applyMask followed by the merge of the masked grid into the function map, in one pass.
    static int applyMaskAndMerge(ModuleMatrix& matrix, std::span<std::uint8_t> grid, int size,
                                 std::optional<int> mask);
    void writeVersionInformation(ModuleMatrix& matrix, int version) const;
    void writeFormatInformation(ModuleMatrix& matrix, int level, int mask) const;

    GaloisField field_;
    ReedSolomonEncoder rs_;
    std::array<std::uint8_t, 40> alignmentSteps_{};
    std::array<std::uint8_t, 160> blockCounts_{};
    std::array<std::uint8_t, 160> eccPerBlock_{};
    std::array<std::int32_t, 18> bitWeights_{};
    ModuleMatrix lastSymbol_;
    std::array<int, 4> lastMargins_{};
    Workspace work_;
};
