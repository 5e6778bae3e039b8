// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// A 32-bit raster: one std::uint32_t per pixel, row by row from the top, each pixel 0x00RRGGBB
// (in memory blue, green, red, 0, the byte order of a 32-bit BMP row and of QImage::Format_RGB32).
struct SymbolBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // width * height entries

    std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Colours cross the engine's interface as 0x00BBGGRR (red in the low byte); pixels are 0x00RRGGBB.
inline std::uint32_t colourToPixel(std::int32_t colour) {
    const auto c = static_cast<std::uint32_t>(colour);
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
