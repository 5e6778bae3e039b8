// SPDX-License-Identifier: GPL-3.0-or-later
// The module grid of a symbol: function patterns, the zigzag placement of the codeword bits, the
// data masks, the format and version information, and reading the last symbol back.
#include "qr/QrEncoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr std::uint8_t Dark = 1;
constexpr std::uint8_t Light = 2;

} // namespace

std::vector<int> QrEncoder::alignmentCoordinates(int version) const {
    std::vector<int> coordinates;
    if (version < 2 || version > MaxVersion)
        return coordinates;
    const int size = symbolSize(version);
    const int step = alignmentStep(version);
    for (int c = size - 7; c >= 18; c -= step)
        coordinates.insert(coordinates.begin(), c);
    coordinates.insert(coordinates.begin(), 6);
    return coordinates;
}

bool QrEncoder::drawFunctionPatterns(ModuleMatrix& matrix, int version) const {
    const int size = symbolSize(version);
    if (size == 0 || matrix.dimension != size + 3)
        return false;

    // Finder patterns with their separators; the separator (row and column 7 of the block) faces
    // the symbol's interior in each corner.
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const bool light = ((c == 1 || c == 5) && r >= 1 && r <= 5) ||
                               ((r == 1 || r == 5) && c >= 1 && c <= 5) || c == 7 || r == 7;
            const std::uint8_t value = light ? Light : Dark;
            matrix.at(r, c) = value;
            matrix.at(r, size - 1 - c) = value;
            matrix.at(size - 1 - r, c) = value;
        }
    }

    // Format areas, reserved until the format word is known.
    for (int i = 0; i < 8; ++i) {
        matrix.at(8, i) = Light;
        matrix.at(i, 8) = Light;
        matrix.at(8, size - 1 - i) = Light;
        matrix.at(size - 1 - i, 8) = Light;
    }
    matrix.at(8, 8) = Light;
    matrix.at(size - 8, 8) = Dark;

    if (version >= 7) {
        for (int r = size - 11; r <= size - 9; ++r) {
            for (int c = 0; c < 7; ++c) {
                matrix.at(r, c) = Light;
                matrix.at(c, r) = Light;
            }
        }
    }

    for (int i = 8; i <= size - 9; ++i) {
        const std::uint8_t value = i % 2 == 0 ? Dark : Light;
        matrix.at(6, i) = value;
        matrix.at(i, 6) = value;
    }

    if (version >= 2) {
        auto drawAlignment = [&](int row, int column) {
            for (int dr = -2; dr <= 2; ++dr) {
                for (int dc = -2; dc <= 2; ++dc) {
                    const bool dark = std::abs(dr) == 2 || std::abs(dc) == 2 || (dr == 0 && dc == 0);
                    matrix.at(row + dr, column + dc) = dark ? Dark : Light;
                }
            }
        };
        const int step = alignmentStep(version);
        for (int r = size - 7; r >= 18; r -= step) {
            for (int c = size - 7; c >= 18; c -= step)
                drawAlignment(r, c);
        }
        // Centres on row and column 6; the ones that would overlap a finder pattern are left out.
        for (int c = size - 7 - step; c >= 18; c -= step) {
            drawAlignment(6, c);
            drawAlignment(c, 6);
        }
    }
    return true;
}

namespace {

// Visits the data cells (map value 0) in the zigzag order of the codeword bits, until limit cells
// have been visited; returns how many were.
template <typename Visit> int forEachDataCell(const ModuleMatrix& map, int limit, Visit visit) {
    const int size = map.symbolSize();
    int visited = 0;
    auto step = [&](int row, int column) {
        if (visited < limit && map.at(row, column) == 0) {
            visit(row * size + column, visited);
            ++visited;
        }
    };
    // Column pairs from the right edge, alternately upwards and downwards; the vertical timing
    // column 6 is never part of a pair.
    for (int z = size; z > 4 && visited < limit; z -= 4) {
        int x = z - 2;
        if (x < 6)
            --x;
        for (int row = size - 1; row >= 0; --row) {
            step(row, x + 1);
            step(row, x);
        }
        x = z - 4;
        if (x < 6)
            --x;
        for (int row = 0; row < size; ++row) {
            step(row, x + 1);
            step(row, x);
        }
    }
    return visited;
}

} // namespace

int QrEncoder::placeBits(const ModuleMatrix& map, std::span<std::uint8_t> grid, const BitBuffer& bits,
                         int totalBits) {
    const int size = map.symbolSize();
    if (grid.size() < static_cast<std::size_t>(size) * static_cast<std::size_t>(size))
        return 0;
    return forEachDataCell(map, std::min(totalBits, MaxBitStreamLength), [&](int cell, int index) {
        grid[static_cast<std::size_t>(cell)] = bits[static_cast<std::size_t>(index)];
    });
}

// The placement order depends on the version alone; it is worked out once and kept for the
// following symbols of the same version.
void QrEncoder::placeCodewords(const ModuleMatrix& map, int version, std::span<std::uint8_t> grid) {
    const int totalBits = codewordCount(version) * 8;
    auto& order = work_.placementOrder;
    if (work_.placementVersion != version) {
        order.resize(static_cast<std::size_t>(totalBits));
        forEachDataCell(map, totalBits,
                        [&](int cell, int index) { order[static_cast<std::size_t>(index)] = cell; });
        work_.placementVersion = version;
    }
    const std::int32_t* cell = order.data();
    for (const std::uint8_t codeword : work_.codewords) {
        for (int b = 7; b >= 0; --b)
            grid[static_cast<std::size_t>(*cell++)] = static_cast<std::uint8_t>((codeword >> b) & 1u);
    }
}

namespace {

// Every mask condition repeats with a period dividing 12 in both directions (2, 3, 4 and 6 are
// the periods involved), so one 12 x 12 tile per pattern answers for the whole grid.
bool maskCondition(int pattern, int i, int j) {
    switch (pattern) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

constexpr int TilePeriod = 12;
using MaskTile = std::array<std::array<std::uint8_t, TilePeriod>, TilePeriod>;

const std::array<MaskTile, 8>& maskTiles() {
    static const std::array<MaskTile, 8> tiles = [] {
        std::array<MaskTile, 8> t{};
        for (int pattern = 0; pattern < 8; ++pattern)
            for (int i = 0; i < TilePeriod; ++i)
                for (int j = 0; j < TilePeriod; ++j)
                    t[static_cast<std::size_t>(pattern)][static_cast<std::size_t>(i)]
                     [static_cast<std::size_t>(j)] = maskCondition(pattern, i, j) ? 1 : 0;
        return t;
    }();
    return tiles;
}

// One row of the pattern, as long as the grid is wide.
void maskRow(const MaskTile& tile, int i, int size, std::uint8_t* out) {
    const auto& tileRow = tile[static_cast<std::size_t>(i % TilePeriod)];
    for (int j = 0; j < size; j += TilePeriod) {
        const int count = std::min(TilePeriod, size - j);
        std::copy_n(tileRow.begin(), count, out + j);
    }
}

// Merge also folds the masked data into the function map: function modules win over data, light
// function modules (2) become 0, all in the same pass.
template <bool Merge> void maskGrid(int pattern, std::uint8_t* grid, int size, ModuleMatrix* matrix) {
    const MaskTile& tile = maskTiles()[static_cast<std::size_t>(pattern)];
    std::array<std::uint8_t, 180> rowMask{}; // the widest symbol has 177 modules
    for (int i = 0; i < size; ++i) {
        maskRow(tile, i, size, rowMask.data());
        std::uint8_t* row = grid + static_cast<std::size_t>(i) * static_cast<std::size_t>(size);
        if constexpr (Merge) {
            std::uint8_t* functionRow = &matrix->at(i, 0);
            for (int j = 0; j < size; ++j) {
                const unsigned function = functionRow[j];
                const unsigned dataCell = 0u - static_cast<unsigned>(function == 0);
                const unsigned masked = row[j] ^ rowMask[static_cast<std::size_t>(j)];
                functionRow[j] = static_cast<std::uint8_t>(((function & 1u) | (masked & dataCell)) & 1u);
            }
        } else {
            for (int j = 0; j < size; ++j)
                row[j] ^= rowMask[static_cast<std::size_t>(j)];
        }
    }
}

int normalMask(std::optional<int> mask) {
    const int pattern = mask.value_or(-1);
    return pattern < 0 || pattern > 7 ? 0 : pattern;
}

} // namespace

int QrEncoder::applyMask(std::span<std::uint8_t> grid, int size, std::optional<int> mask) {
    const int pattern = normalMask(mask);
    if (size <= 0 || grid.size() < static_cast<std::size_t>(size) * static_cast<std::size_t>(size))
        return pattern;
    maskGrid<false>(pattern, grid.data(), size, nullptr);
    return pattern;
}

int QrEncoder::applyMaskAndMerge(ModuleMatrix& matrix, std::span<std::uint8_t> grid, int size,
                                 std::optional<int> mask) {
    const int pattern = normalMask(mask);
    maskGrid<true>(pattern, grid.data(), size, &matrix);
    return pattern;
}

int QrEncoder::bchRemainder(int value, int generator, int topBit, int steps) {
    auto v = static_cast<std::uint32_t>(value);
    const auto g = static_cast<std::uint32_t>(generator);
    const auto top = static_cast<std::uint32_t>(topBit);
    for (int i = 0; i < steps; ++i) {
        v <<= 1;
        if ((v & top) != 0)
            v = (v ^ g) & (top - 1);
    }
    return static_cast<int>(v);
}

int QrEncoder::formatWord(int level, int mask) {
    const int levelBits = ((level - 1) ^ 1) & 3;
    const int d = levelBits * 8 | (mask & 7);
    return (d * 1024 | bchRemainder(d, 0x537, 1024, 10)) ^ 0x5412;
}

int QrEncoder::versionWord(int version) {
    return version * 4096 | bchRemainder(version, 0x1F25, 4096, 12);
}

void QrEncoder::writeVersionInformation(ModuleMatrix& matrix, int version) const {
    if (version < 7)
        return;
    const int size = symbolSize(version);
    const int word = versionWord(version);
    for (int k = 0; k < 18; ++k) {
        const auto bit = static_cast<std::uint8_t>((word & bitWeight(k)) != 0);
        matrix.at(size - 11 + k % 3, k / 3) = bit;
        matrix.at(k / 3, size - 11 + k % 3) = bit;
    }
}

void QrEncoder::writeFormatInformation(ModuleMatrix& matrix, int level, int mask) const {
    const int size = matrix.symbolSize();
    const int word = formatWord(level, mask);
    auto bit = [&](int k) { return static_cast<std::uint8_t>((word & bitWeight(k)) != 0); };
    // First copy, around the upper-left finder.
    for (int k = 14; k >= 9; --k)
        matrix.at(8, 14 - k) = bit(k);
    matrix.at(8, 7) = bit(8);
    matrix.at(8, 8) = bit(7);
    matrix.at(7, 8) = bit(6);
    for (int k = 5; k >= 0; --k)
        matrix.at(k, 8) = bit(k);
    // Second copy, split between the lower-left and the upper-right finder.
    for (int k = 14; k >= 8; --k)
        matrix.at(size - 15 + k, 8) = bit(k);
    for (int k = 7; k >= 0; --k)
        matrix.at(8, size - 1 - k) = bit(k);
}

std::uint8_t QrEncoder::moduleAt(int first, int second, std::optional<bool> raw) const {
    const std::int64_t d = lastSymbol_.dimension;
    std::int64_t row = first;
    std::int64_t column = second;
    if (!raw.value_or(false)) {
        row -= lastMargins_[1];
        column -= lastMargins_[0];
    }
    if (row < 1 || row > d || column < 1 || column > d)
        return 0;
    return lastSymbol_.at(static_cast<int>(row - 1), static_cast<int>(column - 1));
}
