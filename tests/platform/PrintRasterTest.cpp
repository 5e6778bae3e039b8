// SPDX-License-Identifier: GPL-3.0-or-later
// The label's picture as a printer's dots: where every dot lands, that no edge moves by half a dot or
// more and nothing turns grey, so bars and modules keep their widths on a printer of any resolution.
#include "platform/PrintRaster.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

bool isBlack(const QImage& dots, int x, int y) {
    return qGray(dots.pixel(x, y)) < 128;
}

TEST(PrintRaster, DotsAreThoseWhoseCentresLieInTheRectangle) {
    const struct {
        std::int64_t from, length;
        int dpi;
        std::int64_t first, count;
    } cases[] = {
        {0, 470, 203, 0, 376},   // 47 mm at 8 dots a millimetre: the last dot's centre at 46.95 mm
        {0, 300, 203, 0, 240},   // 30 mm
        {20, 300, 203, 16, 240}, // a first margin of 2 mm: 15.98 dots down, the first centre below it
        {30, 300, 203, 24, 240}, // 3 mm
        {0, 470, 300, 0, 555},   {0, 470, 254, 0, 470}, // one dot a design pixel
        {7, 3, 254, 7, 3},       {0, 1, 100, 0, 0},     // 0.1 mm is less than half of a 0.254 mm dot
        {0, 0, 203, 0, 0},
    };
    for (const auto& c : cases) {
        const DotSpan span = dotSpan(c.from, c.length, c.dpi);
        EXPECT_EQ(span.first, c.first) << c.from << "+" << c.length << " at " << c.dpi;
        EXPECT_EQ(span.count, c.count) << c.from << "+" << c.length << " at " << c.dpi;
    }
}

// At one dot a pixel the dots are the picture itself: any slip of the sampling shows here.
TEST(PrintRaster, AtTheDesignResolutionEveryDotIsItsPixel) {
    QImage picture(97, 61, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, 0xFF000000u | random.bounded(0x1000000u));
    const PrinterDots dots = printerDots(picture, QRect(0, 35, 97, 61), {254, false});
    EXPECT_EQ(dots.dotsPerInch, 254);
    EXPECT_EQ(dots.topLeft, QPoint(0, 35));
    EXPECT_EQ(dots.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(dots.image, picture);
}

// Bars of 2 to 7 design pixels at every phase against the dot grid: on printers of 203, 300 and
// 600 dpi each edge lies within half a dot of its true place, so no bar is more than a dot too wide
// or narrow, and no bar vanishes.
TEST(PrintRaster, BarEdgesLandOnTheNearestDotBoundary) {
    std::vector<int> edges; // design pixels, alternating black and white from x = 5
    QImage picture(400, 10, QImage::Format_RGB32);
    picture.fill(Qt::white);
    int x = 5;
    for (int round = 0; round < 4; ++round) {
        for (int width = 2; width <= 7; ++width) {
            edges.push_back(x);
            for (int i = 0; i < width; ++i)
                for (int y = 0; y < 10; ++y)
                    picture.setPixel(x + i, y, qRgb(0, 0, 0));
            x += width;
            edges.push_back(x);
            x += width + round; // white gaps of every width too
        }
    }
    ASSERT_LT(x, picture.width());

    for (const int dpi : {203, 300, 600}) {
        SCOPED_TRACE(dpi);
        const PrinterDots dots = printerDots(picture, QRect(0, 0, 400, 10), {dpi, true});
        ASSERT_FALSE(dots.image.isNull());
        EXPECT_EQ(dots.image.format(), QImage::Format_Mono);
        std::vector<int> dotEdges;
        for (int d = 1; d < dots.image.width(); ++d)
            if (isBlack(dots.image, d, 0) != isBlack(dots.image, d - 1, 0))
                dotEdges.push_back(d);
        ASSERT_EQ(dotEdges.size(), edges.size());
        const double dotsPerPixel = dpi / 254.0;
        for (std::size_t i = 0; i < edges.size(); ++i)
            EXPECT_LE(std::abs(dotEdges[i] - edges[i] * dotsPerPixel), 0.5 + 1e-9) << "edge " << i;
        // Every row the same: a bar's edge is straight.
        for (int y = 1; y < dots.image.height(); ++y)
            for (int d = 0; d < dots.image.width(); ++d)
                ASSERT_EQ(isBlack(dots.image, d, y), isBlack(dots.image, d, 0)) << d << "," << y;
    }
}

TEST(PrintRaster, AMonochromePrinterGetsBlackBelowMiddleGreyAndNothingBetween) {
    const struct {
        QRgb colour;
        bool black;
    } cases[] = {
        {qRgb(0, 0, 0), true},        {qRgb(127, 127, 127), true}, {qRgb(128, 128, 128), false},
        {qRgb(255, 255, 255), false}, {qRgb(255, 0, 0), true},     {qRgb(0, 0, 255), true},
        {qRgb(255, 255, 0), false},
    };
    for (const auto& c : cases) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(c.colour);
        const PrinterDots dots = printerDots(picture, QRect(0, 0, 40, 40), {203, true});
        ASSERT_EQ(dots.image.colorTable(), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
        for (int y = 0; y < dots.image.height(); ++y)
            for (int x = 0; x < dots.image.width(); ++x)
                ASSERT_EQ(isBlack(dots.image, x, y), c.black) << std::hex << c.colour;
    }
    // A colour printer gets the colours as they are.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 90));
    const PrinterDots colour = printerDots(picture, QRect(0, 0, 40, 40), {300, false});
    EXPECT_EQ(colour.image.pixel(3, 3), qRgb(200, 30, 90));
}

// The longest label at a fine printer would need far more dots than any picture may have: the
// resolution comes down just as far as the bound asks, no further.
TEST(PrintRaster, ThePictureBoundLowersTheResolutionOfAHugeLabel) {
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const PrinterDots dots = printerDots(picture, QRect(0, 0, 16384, 3000), {600, false});
    ASSERT_FALSE(dots.image.isNull());
    EXPECT_LT(dots.dotsPerInch, 600);
    EXPECT_GE(dots.dotsPerInch, 250);
    EXPECT_LE(dots.image.width(), 16384);
    EXPECT_LE(static_cast<qint64>(dots.image.width()) * dots.image.height(), 64'000'000);
    const DotSpan wider = dotSpan(0, 16384, dots.dotsPerInch + 1);
    const DotSpan higher = dotSpan(0, 3000, dots.dotsPerInch + 1);
    EXPECT_TRUE(wider.count > 16384 || wider.count * higher.count > 64'000'000);

    EXPECT_TRUE(printerDots(QImage(), QRect(0, 0, 10, 10), {203, true}).image.isNull());
    EXPECT_TRUE(printerDots(picture, QRect(0, 0, 0, 10), {203, true}).image.isNull());
}

} // namespace
