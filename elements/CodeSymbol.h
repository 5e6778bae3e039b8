// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// What a code is made of, apart from any pitch: its grid of modules, the light margins it needs and,
// for linear codes, its human-readable text. Every output draws a code from this, each module a whole
// number of its pixels or dots, so the designer, exports, print pages and batch rows cannot drift
// apart and no output resamples bars (a 0.2 mm module is 1.6 dots at 203 dpi, which scanners misread).
struct CodeSymbol {
    // Light margins in modules, on each side of the grid.
    struct QuietZones {
        std::int32_t left = 0;
        std::int32_t right = 0;
        std::int32_t top = 0;
        std::int32_t bottom = 0;
    };

    // A run of human-readable text under the bars, centred between two module columns of the grid
    // (columns may lie outside it, in the quiet zone: EAN-13's first digit stands left of its guard).
    struct HumanReadable {
        QString text;
        double fromColumn = 0;
        double toColumn = 0;
    };

    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> dark; // rows x columns, row by row, 1 for a dark module

    // A linear code has one row, drawn as tall as the bars are; a 2-D code has square modules unless
    // rowHeights gives each row's height in modules (a stacked code's rows are taller than wide).
    bool linear = true;
    std::vector<std::int32_t> rowHeights;

    QuietZones quiet;
    // Bars of a linear code whose columns reach down beside the text (EAN/UPC guard bars); empty for
    // codes whose bars all end above it.
    std::vector<std::int32_t> guardColumns;
    // Bearer bars of an ITF-14 symbol: their thickness in modules, drawn above and below the bars and
    // framing the quiet zones; 0 for none.
    std::int32_t bearerModules = 0;
    std::vector<HumanReadable> humanReadable;

    bool isDark(std::int32_t row, std::int32_t column) const {
        return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                    static_cast<std::size_t>(column)] != 0;
    }
    bool empty() const { return columns <= 0 || rows <= 0; }
};
