// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <vector>

// One graduation of a ruler: every millimetre of the label a tick, every fifth one long and labelled
// with the label millimetre it stands over.
struct RulerTick {
    int index = 0;    // millimetres from the ruler's start: 1 for the first tick at 100 %
    int position = 0; // pixels from the ruler's start
    bool isLong = false;
    QString label; // empty on short ticks
};

inline constexpr int RulerThickness = 24;

// The ticks of a ruler of that length in pixels when the work area is scrolled by scrollPosition
// millimetres and shown at zoom percent: at 100 % one tick every millimetre, and one more past the end
// so the last one is never cut off. Zoomed out, ticks and labels thin out so they never crowd together;
// zoomed in, the millimetres simply spread.
std::vector<RulerTick> rulerTicks(int length, int scrollPosition, int zoom = 100);

// Where a long tick's label goes: horizontally its left edge, centred on the tick; vertically the
// baseline end of the rotated text (the text reads from bottom to top, upwards from that point).
int horizontalLabelLeft(const RulerTick& tick, int labelWidth);
int verticalLabelStart(const RulerTick& tick, int labelWidth);

// The two ruler images: width × 24 above the surface, 24 × height beside it.
QImage drawHorizontalRuler(int width, int scrollPosition, int zoom = 100);
QImage drawVerticalRuler(int height, int scrollPosition, int zoom = 100);
