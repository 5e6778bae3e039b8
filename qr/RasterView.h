// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qr/SymbolBitmap.h"

#include <cstddef>
#include <cstdint>

// A look at 32-bit pixels held elsewhere (a SymbolBitmap, or a QImage of Format_RGB32): rows from the
// top, stride pixels apart, each pixel 0x??RRGGBB. The writers below read through it, so a picture is
// never copied to be written.
struct RasterView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0; // pixels from one row's start to the next

    const std::uint32_t* row(int y) const { return pixels + static_cast<std::size_t>(y) * stride; }
    bool isEmpty() const { return pixels == nullptr || width <= 0 || height <= 0; }
};

inline RasterView viewOf(const SymbolBitmap& bitmap) {
    return {bitmap.pixels.data(), bitmap.width, bitmap.height, static_cast<std::size_t>(bitmap.width)};
}
