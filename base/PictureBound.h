// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The largest picture the program makes or reads, whatever made it: an element, a capture of the
// label, a QR symbol, a decoded file. Bigger requests are refused before anything is allocated, so a
// number or a file header from outside can never demand gigabytes of memory.
inline constexpr std::int32_t MaxPictureSide = 16384;
inline constexpr std::int64_t MaxPicturePixels = 64'000'000;

constexpr bool pictureSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= MaxPictureSide && height <= MaxPictureSide &&
           width * height <= MaxPicturePixels;
}
