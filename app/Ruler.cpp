// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Ruler.h"

#include "designer/LabelGeometry.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Turns a length in pixels, a scroll offset in millimetres and a zoom percentage into ruler
// images. The zoom gives the pixels per millimetre, which fix the spacing of ticks and labels; the
// tick list is built from that, and both drawing functions walk the same list, so the two rulers
// agree at equal scroll and zoom. No state is kept between calls.
constexpr int ShortTickStart = 18;
constexpr int LongTickStart = 13;
constexpr int LabelEdge = 2; // the labels' top (horizontal) or left (vertical) edge
constexpr int LabelledEvery = 5;

const QColor RulerBackground(0xF0, 0xF0, 0xF0);
const QColor RulerInk(Qt::black);

QFont rulerFont() {
    QFont font;
    // Pixels rather than points, so the text keeps its size against the fixed ruler thickness
    // whatever the screen's resolution.
    font.setPixelSize(10);
    return font;
}

QImage blankRuler(int width, int height) {
    // A negative size is clamped to 0, which yields a null image; the drawing functions return it
    // before a painter is opened on it.
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.fill(RulerBackground);
    return image;
}

} // namespace

namespace {

constexpr double SmallestTickGap = 4;   // screen pixels between two ticks
constexpr double SmallestLabelGap = 40; // screen pixels between two labels, room for "1000"

// Millimetres between ticks and between labels at a zoom: every millimetre and every fifth at 100 %.
struct RulerSpacing {
    int tickMm = 1;
    int labelMm = LabelledEvery;
};

// The first step wide enough wins, and the last one stands if none is. At 3 pixels per mm, ticks
// come every 2 mm (6 pixels) and labels every 20 mm (60 pixels).
RulerSpacing rulerSpacing(double pixelsPerMm) {
    RulerSpacing spacing;
    for (int every : {1, 2, 5}) {
        spacing.tickMm = every;
        if (every * pixelsPerMm >= SmallestTickGap)
            break;
    }
    // The label step always comes out as a multiple of the tick step, so no label falls on a
    // skipped millimetre: 2 mm ticks need under 4 pixels per mm, which already rules out labels
    // every 5 or 10.
    for (int every : {LabelledEvery, 10, 20, 50, 100}) {
        spacing.labelMm = every;
        if (every * pixelsPerMm >= SmallestLabelGap)
            break;
    }
    return spacing;
}

} // namespace

std::vector<RulerTick> rulerTicks(int length, int scrollPosition, int zoom) {
    // A zoom of 0 would leave every position at 0 and the loop below would never end.
    const double pixelsPerMm = PixelsPerMm * std::max(zoom, 1) / 100.0;
    const RulerSpacing spacing = rulerSpacing(pixelsPerMm);
    std::vector<RulerTick> ticks;
    int previous = 0;
    for (int i = 1; previous <= length; ++i) {
        // Steps are tested on the label's millimetre, not on i, so round numbers stay labelled
        // while scrolling: scrolled by 3, the tick at i = 2 reads 5.
        const int millimetre = i + scrollPosition;
        if (millimetre % spacing.tickMm != 0)
            continue;
        RulerTick tick;
        tick.index = i;
        tick.position = truncateToInt(i * pixelsPerMm);
        tick.isLong = millimetre % spacing.labelMm == 0;
        if (tick.isLong)
            tick.label = QString::number(millimetre);
        ticks.push_back(tick);
        // Set after the tick is stored, so the first tick beyond length is still included.
        previous = tick.position;
    }
    return ticks;
}

int horizontalLabelLeft(const RulerTick& tick, int labelWidth) {
    return truncateToInt(tick.position - labelWidth / 2.0);
}

int verticalLabelStart(const RulerTick& tick, int labelWidth) {
    // The label of the fifth tick sits five pixels higher than the others.
    const int shift = tick.index == LabelledEvery ? 7 : 12;
    return truncateToInt(tick.position - labelWidth / 2.0 + shift);
}

QImage drawHorizontalRuler(int width, int scrollPosition, int zoom) {
    QImage image = blankRuler(width, RulerThickness);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setPen(RulerInk);
    painter.setFont(rulerFont());
    const QFontMetrics metrics(painter.font());
    for (const RulerTick& tick : rulerTicks(width, scrollPosition, zoom)) {
        const int top = tick.isLong ? LongTickStart : ShortTickStart;
        painter.drawLine(tick.position, top, tick.position, RulerThickness);
        if (tick.isLong) {
            const int left = horizontalLabelLeft(tick, metrics.horizontalAdvance(tick.label));
            // drawText takes the baseline, hence the ascent added to the top edge.
            painter.drawText(left, LabelEdge + metrics.ascent(), tick.label);
        }
    }
    return image;
}

QImage drawVerticalRuler(int height, int scrollPosition, int zoom) {
    QImage image = blankRuler(RulerThickness, height);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setPen(RulerInk);
    painter.setFont(rulerFont());
    const QFontMetrics metrics(painter.font());
    for (const RulerTick& tick : rulerTicks(height, scrollPosition, zoom)) {
        const int left = tick.isLong ? LongTickStart : ShortTickStart;
        painter.drawLine(left, tick.position, RulerThickness, tick.position);
        if (tick.isLong) {
            // Turned a quarter to the left: the text runs upwards from its start, its top towards
            // the ruler's outer edge.
            painter.save();
            painter.translate(LabelEdge, verticalLabelStart(tick, metrics.horizontalAdvance(tick.label)));
            painter.rotate(-90);
            painter.drawText(0, metrics.ascent(), tick.label);
            // Without this the next tick line would be drawn in the turned coordinates.
            painter.restore();
        }
    }
    return image;
}
