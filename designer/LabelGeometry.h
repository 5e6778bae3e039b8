// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// One design pixel is 0.1 mm of the label, which is also the printer unit, so the label is always
// shown at 10 pixels per millimetre and scrolled when it does not fit.
inline constexpr std::int16_t PixelsPerMm = 10;

// The label being designed: paper and margins in millimetres, all zero until a label is defined.
struct LabelGeometry {
    double paperWidth = 0;
    double paperHeight = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    std::int32_t paperSpacing = 0; // mm between further copies on a roll
    double fontCalibration = 0;    // canvas font points per requested text size unit
    double firstMargin = 0;        // mm, vertical offset of the first copy

    double printableWidthMm() const { return paperWidth - leftMargin - rightMargin; }
    double printableHeightMm() const { return paperHeight - topMargin - bottomMargin; }
};

// Every conversion from a real number to an integer truncates toward zero. A number that has no such
// integer (NaN, infinite, beyond the range of int32, as a forged file or a typed "1e300" gives) has
// none: std::nullopt, never the undefined behaviour of a plain cast.
inline std::optional<std::int32_t> checkedTruncate(double value) {
    const double truncated = std::trunc(value);
    if (!(truncated >= std::numeric_limits<std::int32_t>::min() &&
          truncated <= std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(truncated);
}

// For results that must exist: beyond the range the nearest limit, NaN 0.
inline std::int32_t truncateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return checkedTruncate(value).value_or(value < 0 ? std::numeric_limits<std::int32_t>::min()
                                                     : std::numeric_limits<std::int32_t>::max());
}

// Sums of design-pixel coordinates and scales are formed wide and clamped back, so an object moved or
// scaled from a forged extreme value stays at the limit instead of wrapping around.
inline std::int32_t clampToInt(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
inline std::int32_t clampedSum(std::int32_t a, std::int64_t b) {
    return clampToInt(static_cast<std::int64_t>(a) + b);
}

inline std::int32_t mmToPixels(double mm) {
    return truncateToInt(mm * PixelsPerMm);
}
inline double pixelsToMm(std::int32_t px) {
    return static_cast<double>(px) / PixelsPerMm;
}
inline std::int32_t mmToPrinter(double mm) {
    return truncateToInt(mm * 10);
}
inline std::int32_t pixelsToPrinter(std::int32_t px) {
    return truncateToInt(static_cast<double>(px) / PixelsPerMm * 10);
}
inline std::int32_t canvasFontSize(std::int32_t size, double fontCalibration) {
    return truncateToInt(size * fontCalibration);
}

// The design surface's size in design pixels for the label's printable area.
inline std::int32_t surfaceWidthPixels(const LabelGeometry& g) {
    return mmToPixels(g.printableWidthMm());
}
inline std::int32_t surfaceHeightPixels(const LabelGeometry& g) {
    return mmToPixels(g.printableHeightMm());
}

// Scroll bar maxima in whole millimetres.
inline std::int32_t horizontalScrollMaximum(const LabelGeometry& g) {
    return truncateToInt(g.printableWidthMm() - 1);
}
inline std::int32_t verticalScrollMaximum(const LabelGeometry& g) {
    return truncateToInt(g.printableHeightMm() - 1);
}

// A size typed in millimetres (a decimal number, blanks around it allowed, "." as the decimal point)
// in design pixels: the one road every typed element size takes. std::nullopt for text that is no
// number or whose pixels have no int32.
std::optional<std::int32_t> typedMillimetresToPixels(const QString& text);

// A surface coordinate in design pixels as millimetres of the label, exactly: one decimal, since a
// design pixel is 0.1 mm ("37.8", "-0.5", "0.0"), with "." whatever the locale.
QString pixelsAsMillimetreText(std::int32_t px);
