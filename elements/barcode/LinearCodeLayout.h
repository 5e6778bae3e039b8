// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The vertical arrangement of a linear code in millimetres, the same at every pitch and for every
// symbology: a margin above the bars and below the text; the human-readable text never below a size
// whose digits can still be told apart; bars shorter than a millimetre leave a hand scanner no line to
// sweep.
namespace LinearCodeLayout {

inline constexpr double TopMarginMm = 0.2;
inline constexpr double BottomMarginMm = 0.3;
inline constexpr double MinTextMm = 0.8;
inline constexpr double MinBarMm = 1.0;

// A length in whole pixels of the pitch, never under one.
inline std::int32_t pitchPixels(double mm, double pixelsPerMm) {
    return std::max(1, static_cast<std::int32_t>(std::lround(mm * pixelsPerMm)));
}

} // namespace LinearCodeLayout
