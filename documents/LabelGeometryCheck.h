// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/PictureBound.h"
#include "designer/LabelGeometry.h"
#include "platform/SettingsFile.h"

// Captures, prints and exports are one picture of the printable area, so a paper whose printable area
// is larger than the picture bound cannot be shown, printed or exported.

// Whether the printable area is at least one design pixel each way and its picture stays within the
// bound. Checked on the millimetre values before any conversion, so absurd or non-finite numbers
// never reach an integer.
bool printableAreaFitsPictureBound(const LabelGeometry& geometry);

// The longest paper side whose picture stays within the bound, 1638.4 mm: no side of a label can be
// longer, and neither can an offset along the roll.
inline constexpr double MaxPaperSideMm = static_cast<double>(MaxPictureSide) / PixelsPerMm;

// Whether paper and margins describe a real label: every value finite, no margin negative (the first
// margin, the offset of the first copy, included), paper width and height at most MaxPaperSideMm and
// the printable area within the picture bound, so the paper is larger than its margins. Checked on
// every paper that is entered or read, since a negative margin could otherwise make an impossible
// paper look printable (1e300 mm less margins of 1e300 and -50 mm is 50 mm).
bool labelGeometryIsSane(const LabelGeometry& geometry);

// The spacing between copies on the roll brought into 0 ... 1638 mm: a negative spacing would print a
// copy over the previous label, and no offset along the roll can be longer than a label side.
std::int32_t boundedPaperSpacing(std::int32_t millimetres);

// The spacing between copies as the settings file gives it ("间距", edited by hand there), read as a
// whole number and brought into that range: the one reading of it for every way of printing copies.
std::int32_t paperSpacingSetting(const SettingsFile& settings);
