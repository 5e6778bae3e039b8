// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/LabelGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// Checks the arithmetic between millimetres, design pixels and printer units, at ten units to the
// millimetre, and the scroll ranges, font sizes, typed input and displayed text built on it.
// Fractions are cut off towards zero. A number beyond 32 bits gives no value where the caller can
// be told so, and otherwise stops at the nearest limit. The helper takes the margins in the order
// left, right, top, bottom.
LabelGeometry label(double width, double height, double left, double right, double top, double bottom) {
    LabelGeometry g;
    g.paperWidth = width;
    g.paperHeight = height;
    g.leftMargin = left;
    g.rightMargin = right;
    g.topMargin = top;
    g.bottomMargin = bottom;
    return g;
}

TEST(LabelGeometry, PresetLabelGivesSurfaceScrollRangesAndPrintSize) {
    const LabelGeometry g = label(57, 30, 5, 5, 0, 0);
    // The margins come off the paper before scaling: (57 - 5 - 5) * 10 = 470 across and 30 * 10 =
    // 300 down.
    EXPECT_EQ(surfaceWidthPixels(g), 470);
    EXPECT_EQ(surfaceHeightPixels(g), 300);
    // The scroll maximum is one less than the printable millimetres: 47 - 1 = 46 and 30 - 1 = 29.
    EXPECT_EQ(horizontalScrollMaximum(g), 46);
    EXPECT_EQ(verticalScrollMaximum(g), 29);
    EXPECT_EQ(mmToPrinter(g.printableWidthMm()), 470);
    EXPECT_EQ(mmToPrinter(g.printableHeightMm()), 300);
    EXPECT_EQ(pixelsToPrinter(470), 470);
    EXPECT_EQ(pixelsToPrinter(300), 300);
}

TEST(LabelGeometry, MillimetresTruncateToPixels) {
    struct Case {
        double mm;
        std::int32_t pixels;
    };
    // The cases tell truncation from its neighbours: rounding would turn 57.95 mm into 580, and
    // rounding down would turn -0.39 mm into -4.
    const Case cases[] = {{57.95, 579}, {12.34, 123},   {0.399, 3}, {-0.05, 0},
                          {-0.39, -3},  {-12.34, -123}, {20, 200}};
    for (const Case& c : cases) {
        EXPECT_EQ(mmToPixels(c.mm), c.pixels) << c.mm;
        EXPECT_EQ(mmToPrinter(c.mm), c.pixels) << c.mm;
    }
    EXPECT_EQ(surfaceWidthPixels(label(57.95, 30, 0, 0, 0, 0)), 579);
    EXPECT_EQ(truncateToInt(3.99), 3);
    EXPECT_EQ(truncateToInt(-0.5), 0);
}

TEST(LabelGeometry, PixelsShowAsMillimetres) {
    EXPECT_DOUBLE_EQ(pixelsToMm(250), 25.0);
    EXPECT_DOUBLE_EQ(pixelsToMm(125), 12.5);
    EXPECT_DOUBLE_EQ(pixelsToMm(-7), -0.7);
}

TEST(LabelGeometry, EveryPixelCountIsTheSamePrinterCount) {
    // One design pixel is one printer unit; the detour through millimetres must not lose a unit.
    for (std::int32_t px = -20000; px <= 20000; ++px) {
        ASSERT_EQ(pixelsToPrinter(px), px);
    }
}

TEST(LabelGeometry, NegativePrintableAreaGivesNegativeSize) {
    // The margins exceed the paper: 10 - 8 - 8 = -6 mm, which gives -60 pixels and a scroll
    // maximum of -6 - 1 = -7. Neither is raised to zero, so callers must expect negative sizes.
    const LabelGeometry g = label(10, 10, 8, 8, 0, 0);
    EXPECT_EQ(surfaceWidthPixels(g), -60);
    EXPECT_EQ(horizontalScrollMaximum(g), -7);
}

TEST(LabelGeometry, CanvasFontSizeTruncates) {
    const double calibration = 254.0 / 96.0;
    // 4 * 2.6458 = 10.58 becomes 10, and 10 * 2.6458 = 26.46 becomes 26.
    EXPECT_EQ(canvasFontSize(4, 2.6458), 10);
    EXPECT_EQ(canvasFontSize(10, calibration), 26);
    EXPECT_EQ(canvasFontSize(0, calibration), 0);
}

TEST(LabelGeometry, NumbersWithoutAnInt32HaveNoTruncation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::optional<std::int32_t> checked;
        std::int32_t saturated;
    };
    // The fraction is dropped before the range check, so 2147483647.9 still fits while
    // 2147483648.0 is the first value that doesn't. The lowest int32 is written as -2147483647 - 1
    // because 2147483648 alone is too large for an int literal.
    const Case cases[] = {
        {3.99, 3, 3},
        {-0.5, 0, 0},
        {2147483647.9, 2147483647, 2147483647},
        {-2147483648.9, -2147483647 - 1, -2147483647 - 1},
        {2147483648.0, std::nullopt, 2147483647},
        {-2147483649.0, std::nullopt, -2147483647 - 1},
        {1e300, std::nullopt, 2147483647},
        {infinity, std::nullopt, 2147483647},
        {-infinity, std::nullopt, -2147483647 - 1},
        {nan, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkedTruncate(c.value), c.checked) << c.value;
        EXPECT_EQ(truncateToInt(c.value), c.saturated) << c.value;
    }
    EXPECT_EQ(mmToPixels(1e300), 2147483647);
    EXPECT_EQ(mmToPixels(nan), 0);
}

TEST(LabelGeometry, TypedMillimetresBecomePixelsOrNothing) {
    struct Case {
        const char* typed;
        std::optional<std::int32_t> pixels;
    };
    // Spaces around the number are accepted, a unit after it is not. 214748365 is a valid number,
    // but ten times that is 2147483650, just above the int32 maximum of 2147483647.
    const Case cases[] = {
        {"12.34", 123},          {" 20 ", 200},         {"0.05", 0},           {"-3", -30},
        {"57.95", 579},          {"", std::nullopt},    {"abc", std::nullopt}, {"12mm", std::nullopt},
        {"1e300", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"214748365", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typedMillimetresToPixels(QString::fromLatin1(c.typed)), c.pixels) << c.typed;
    }
}

TEST(LabelGeometry, SumsClampAtTheLimits) {
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    // A plain int32 addition would overflow here, which is undefined behaviour in C++; the sum
    // stops at the limit instead.
    EXPECT_EQ(clampedSum(max, 20), max);
    EXPECT_EQ(clampedSum(min, -1), min);
    EXPECT_EQ(clampedSum(max, -1), max - 1);
    EXPECT_EQ(clampedSum(5, -7), -2);
}

TEST(LabelGeometry, PixelsReadAsMillimetresWithOneDecimal) {
    // Small negative values need care with the sign, since -5 / 10 is 0 and would lose it. The
    // int32 minimum is included because its positive counterpart doesn't fit in an int32.
    const struct {
        std::int32_t pixels;
        const char* text;
    } cases[] = {
        {378, "37.8"},
        {249, "24.9"},
        {0, "0.0"},
        {5, "0.5"},
        {10, "1.0"},
        {-5, "-0.5"},
        {-123, "-12.3"},
        {std::numeric_limits<std::int32_t>::max(), "214748364.7"},
        {std::numeric_limits<std::int32_t>::min(), "-214748364.8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixelsAsMillimetreText(c.pixels), QString::fromLatin1(c.text)) << c.pixels;
    }
}

} // namespace
