// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Ruler.h"
#include "app/WorkAreaLayout.h"

#include <gtest/gtest.h>

#include <QTransform>

#include <limits>

namespace {

std::vector<RulerTick> longTicks(int length, int scrollPosition) {
    std::vector<RulerTick> result;
    for (const RulerTick& tick : rulerTicks(length, scrollPosition))
        if (tick.isLong)
            result.push_back(tick);
    return result;
}

} // namespace

TEST(Ruler, TicksEveryMillimetreAndOnePastTheEnd) {
    const std::vector<RulerTick> ticks = rulerTicks(470, 0);
    ASSERT_EQ(ticks.size(), 48u);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i].position, static_cast<int>(i + 1) * 10);
    EXPECT_EQ(ticks.back().position, 480);
    // A length between two ticks still gets the next one.
    EXPECT_EQ(rulerTicks(475, 0).back().position, 480);
    EXPECT_EQ(rulerTicks(0, 0).size(), 1u);
}

TEST(Ruler, EveryFifthLabelMillimetreIsLongAndLabelled) {
    const std::vector<RulerTick> unscrolled = longTicks(470, 0);
    ASSERT_EQ(unscrolled.size(), 9u);
    EXPECT_EQ(unscrolled[0].position, 50);
    EXPECT_EQ(unscrolled[0].label, QStringLiteral("5"));
    EXPECT_EQ(unscrolled[1].position, 100);
    EXPECT_EQ(unscrolled[1].label, QStringLiteral("10"));
    for (const RulerTick& tick : rulerTicks(470, 0))
        EXPECT_EQ(tick.label.isEmpty(), !tick.isLong);

    // Scrolled by 3 mm, tick i stands over label millimetre i + 3.
    const std::vector<RulerTick> scrolled = longTicks(470, 3);
    EXPECT_EQ(scrolled[0].index, 2);
    EXPECT_EQ(scrolled[0].position, 20);
    EXPECT_EQ(scrolled[0].label, QStringLiteral("5"));
    EXPECT_EQ(scrolled[1].position, 70);
    EXPECT_EQ(scrolled[1].label, QStringLiteral("10"));
}

// Zoomed, every tick stands at its millimetre times the zoom, and the ticks and labels thin out so that
// they never crowd together (100 % is the table above).
TEST(Ruler, TicksFollowTheZoomAndNeverCrowd) {
    const struct {
        int zoom;
        int scroll;
        int firstLabel; // millimetre
        int labelEvery; // millimetres
    } cases[] = {{25, 0, 20, 20}, {33, 4, 20, 20}, {50, 0, 10, 10}, {67, 3, 10, 10},
                 {200, 3, 5, 5},  {400, 0, 5, 5},  {800, 7, 10, 5}};
    for (const auto& c : cases) {
        const std::vector<RulerTick> ticks = rulerTicks(900, c.scroll, c.zoom);
        ASSERT_FALSE(ticks.empty()) << c.zoom;
        int previousTick = 0;
        int previousLabel = -1000;
        int labels = 0;
        for (const RulerTick& tick : ticks) {
            const int millimetre = tick.index + c.scroll;
            EXPECT_EQ(tick.position, static_cast<int>(tick.index * 10 * c.zoom / 100.0)) << c.zoom;
            EXPECT_GE(tick.position - previousTick, 4) << c.zoom;
            previousTick = tick.position;
            if (tick.isLong) {
                EXPECT_EQ(tick.label, QString::number(millimetre)) << c.zoom;
                EXPECT_EQ(millimetre % c.labelEvery, 0) << c.zoom;
                EXPECT_GE(tick.position - previousLabel, 40) << c.zoom;
                if (labels++ == 0) {
                    EXPECT_EQ(millimetre, c.firstLabel) << c.zoom;
                }
                previousLabel = tick.position;
            }
        }
        EXPECT_GT(ticks.back().position, 900) << c.zoom; // one past the end
        EXPECT_GT(labels, 0) << c.zoom;
    }
}

TEST(Ruler, LabelsAreCentredOnTheirTicks) {
    const RulerTick fifth{5, 50, true, QStringLiteral("5")};
    const RulerTick tenth{10, 100, true, QStringLiteral("10")};
    EXPECT_EQ(horizontalLabelLeft(fifth, 7), 46); // trunc(50 - 3.5)
    EXPECT_EQ(horizontalLabelLeft(tenth, 12), 94);
    // Vertically the fifth tick's label starts 7 below its centre line, the others 12.
    EXPECT_EQ(verticalLabelStart(fifth, 7), 53);   // trunc(50 - 3.5 + 7)
    EXPECT_EQ(verticalLabelStart(tenth, 13), 105); // trunc(100 - 6.5 + 12)
}

TEST(Ruler, DrawnTicksHaveTheirLengths) {
    const QImage ruler = drawHorizontalRuler(470, 0);
    ASSERT_EQ(ruler.size(), QSize(470, 24));
    const QRgb background = ruler.pixel(15, 20);
    EXPECT_NE(ruler.pixel(10, 18), background); // short tick from y 18
    EXPECT_EQ(ruler.pixel(10, 17), background);
    EXPECT_NE(ruler.pixel(50, 13), background); // long tick from y 13
    EXPECT_NE(ruler.pixel(50, 23), background);

    const QImage vertical = drawVerticalRuler(300, 0);
    ASSERT_EQ(vertical.size(), QSize(24, 300));
    EXPECT_NE(vertical.pixel(18, 10), background);
    EXPECT_EQ(vertical.pixel(17, 10), background);
    EXPECT_NE(vertical.pixel(13, 50), background);
}

TEST(WorkAreaLayout, PartsFollowTheClientSize) {
    const WorkAreaLayout layout = workAreaLayout(QSize(800, 600));
    EXPECT_EQ(layout.horizontalRuler, QRect(24, 56, 776, 24));
    EXPECT_EQ(layout.verticalRuler, QRect(0, 80, 24, 556));
    EXPECT_EQ(layout.cornerPiece, QRect(0, 56, 24, 24));
    EXPECT_EQ(layout.verticalScrollBar, QRect(784, 57, 16, 506));
    EXPECT_EQ(layout.horizontalScrollBar, QRect(0, 563, 784, 16));
    EXPECT_EQ(layout.cornerFiller, QRect(784, 563, 16, 16));
    EXPECT_EQ(layout.statusBar, QRect(0, 579, 800, 21));
}

TEST(WorkAreaLayout, TinyClientAreaGivesNoNegativeSizes) {
    const WorkAreaLayout layout = workAreaLayout(QSize(10, 20));
    for (const QRect& part : {layout.horizontalRuler, layout.verticalRuler, layout.verticalScrollBar,
                              layout.horizontalScrollBar, layout.statusBar}) {
        EXPECT_GE(part.width(), 0);
        EXPECT_GE(part.height(), 0);
    }
}

TEST(WorkAreaLayout, SurfaceMovesTenPixelsPerScrolledMillimetre) {
    EXPECT_EQ(surfacePosition(0, 0), QPoint(24, 80));
    EXPECT_EQ(surfacePosition(3, 2), QPoint(-6, 60));
    // Zoomed, a millimetre is that many screen pixels.
    EXPECT_EQ(surfacePosition(3, 2, 200), QPoint(24 - 60, 80 - 40));
    EXPECT_EQ(surfacePosition(3, 2, 50), QPoint(24 - 15, 80 - 10));
}

namespace {

// The ink of a ruler inside an area, cropped to its bounding box, as a black-on-white mask.
QImage inkIn(const QImage& ruler, const QRect& area) {
    const QRgb background = ruler.pixel(area.topLeft());
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ruler.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    QImage mask(box.size(), QImage::Format_RGB32);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            mask.setPixel(x, y,
                          ruler.pixel(box.x() + x, box.y() + y) != background ? qRgb(0, 0, 0)
                                                                              : qRgb(255, 255, 255));
    return mask;
}

// How many pixels two masks of one size have dark in common, minus those dark in one of them only.
int agreement(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return std::numeric_limits<int>::min();
    int score = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool inkA = a.pixel(x, y) == qRgb(0, 0, 0);
            const bool inkB = b.pixel(x, y) == qRgb(0, 0, 0);
            score += inkA && inkB ? 1 : (inkA != inkB ? -1 : 0);
        }
    return score;
}

} // namespace

// The vertical ruler's labels read from bottom to top: turned a quarter clockwise, the label "10"
// looks like the horizontal ruler's "10", and not like it turned the other way (upside down).
TEST(Ruler, VerticalLabelsReadFromBottomToTop) {
    const QImage horizontal = drawHorizontalRuler(300, 0);
    const QImage vertical = drawVerticalRuler(300, 0);
    // The labels lie between the ruler's outer edge and the start of the long ticks (13 pixels in).
    const QImage across = inkIn(horizontal, QRect(82, 0, 36, 13));
    const QImage down = inkIn(vertical, QRect(0, 82, 13, 36));
    ASSERT_FALSE(across.isNull());
    const QImage readable = down.transformed(QTransform().rotate(90));
    const QImage upsideDown = down.transformed(QTransform().rotate(-90));
    EXPECT_GT(agreement(readable, across), agreement(upsideDown, across));
    EXPECT_GT(agreement(readable, across), 0);
}
