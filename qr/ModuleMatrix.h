// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// The square byte grid of a symbol, [row][column], with three padding rows and columns so that each
// stored row is a 4-byte-aligned scan line of an 8-bit image of the symbol's width. While a symbol
// is built a cell is 0 (data area), 1 (dark function module) or 2 (light function module); in a
// finished symbol every cell is 0 (light) or 1 (dark). Padding stays 0.
struct ModuleMatrix {
    int dimension = 1; // cells per row and per column: symbol size + 3, or 1 for the empty grid
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(1, 0);

    ModuleMatrix() = default;
    explicit ModuleMatrix(int symbolSize) { reset(symbolSize); }

    // All zeros for a symbol of symbolSize modules per side; keeps the storage already held.
    void reset(int symbolSize) {
        dimension = symbolSize + 3;
        cells.assign(static_cast<std::size_t>(dimension) * static_cast<std::size_t>(dimension), 0);
    }
    int symbolSize() const { return dimension > 3 ? dimension - 3 : 0; }
    std::uint8_t& at(int row, int column) {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(dimension) +
                     static_cast<std::size_t>(column)];
    }
    std::uint8_t at(int row, int column) const {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(dimension) +
                     static_cast<std::size_t>(column)];
    }
};
