// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qr/RasterView.h"

// A plain stretch of source to width x height pixels written at target (rows stride pixels apart):
// enlarging repeats source pixels in order; reducing merges every source pixel that falls on one
// target pixel by bitwise AND, so dark modules survive at the expense of light ones.
void stretchRaster(const RasterView& source, std::uint32_t* target, std::size_t targetStride, int width,
                   int height);

// The same into a new bitmap; an empty one for an empty source or a size below 1.
SymbolBitmap stretchedBitmap(const RasterView& source, int width, int height);
