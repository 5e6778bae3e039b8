// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qr/RasterView.h"

#include <cstddef>
#include <string>

// Picture files written straight from pixels, without an image library: what the QR engine writes
// most, made in a fraction of a general writer's time.

// A picture of at most two colours as a PNG file of one bit per pixel: palette entry 0 is the colour
// of the top-left pixel, entry 1 the other one (the top byte of each pixel is not looked at). Empty
// for an empty picture, a third colour, or when deflate fails.
std::string twoColourPngFile(const RasterView& picture);

// The 32-bit BMP file of a picture: 14-byte file header, 40-byte info header, rows bottom-up, each
// pixel blue, green, red, 0. bmpFileSize bytes are written at out.
std::size_t bmpFileSize(int width, int height);
void writeBmpFile(const RasterView& picture, char* out);
std::string bmpFile(const RasterView& picture);
