#pragma once

#include "designer/LabelGeometry.h"

#include <cstdint>

// The largest picture the program makes of a label: captures, prints and exports are one picture of
// the printable area, so a paper whose printable area is larger cannot be shown, printed or exported.
inline constexpr std::int64_t MaximumPictureSide = 16384;
inline constexpr std::int64_t MaximumPicturePixels = 64LL * 1000 * 1000;

// Whether the printable area is at least one design pixel each way and its picture stays within the
// bound. Checked on the millimetre values before any conversion, so absurd or non-finite numbers
// never reach an integer.
bool printableAreaFitsPictureBound(const LabelGeometry& geometry);
