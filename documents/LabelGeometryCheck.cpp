// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/LabelGeometryCheck.h"

#include <algorithm>

namespace {

// The side in design pixels as mmToPixels would give it, or 0 when it is not a usable side.
std::int64_t sideInPixels(double millimetres) {
    // Truncated before the comparison, so a side of less than one whole pixel counts as unusable,
    // as does one for which checkedTruncate gives no value.
    const std::optional<std::int32_t> pixels = checkedTruncate(millimetres * PixelsPerMm);
    if (!pixels || *pixels < 1 || *pixels > MaxPictureSide)
        return 0;
    return *pixels;
}

} // namespace

// The sides are 64-bit so the product cannot overflow: 50000 by 50000 is already 2500000000, more
// than 32 signed bits hold.
bool printableAreaFitsPictureBound(const LabelGeometry& geometry) {
    const std::int64_t width = sideInPixels(geometry.printableWidthMm());
    const std::int64_t height = sideInPixels(geometry.printableHeightMm());
    return width > 0 && height > 0 && width * height <= MaxPicturePixels;
}

bool labelGeometryIsSane(const LabelGeometry& geometry) {
    // Written so that NaN fails every comparison.
    const auto withinPaperSide = [](double millimetres) {
        return millimetres >= 0 && millimetres <= MaxPaperSideMm;
    };
    // The first margin is not stored in a file; it comes from the current geometry, so a bad value
    // there refuses the file as well.
    return withinPaperSide(geometry.paperWidth) && withinPaperSide(geometry.paperHeight) &&
           withinPaperSide(geometry.leftMargin) && withinPaperSide(geometry.rightMargin) &&
           withinPaperSide(geometry.topMargin) && withinPaperSide(geometry.bottomMargin) &&
           withinPaperSide(geometry.firstMargin) && printableAreaFitsPictureBound(geometry);
}

// A negative spacing such as -5 becomes 0, and one above the paper limit becomes that limit.
std::int32_t boundedPaperSpacing(std::int32_t millimetres) {
    return std::clamp(millimetres, 0, truncateToInt(MaxPaperSideMm));
}

std::int32_t paperSpacingSetting(const SettingsFile& settings) {
    return boundedPaperSpacing(settingAsInteger(settings.readSetting(QStringLiteral("间距"))));
}
