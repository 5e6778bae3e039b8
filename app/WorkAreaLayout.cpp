// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WorkAreaLayout.h"

#include "app/Ruler.h"
#include "designer/LabelGeometry.h"

#include <algorithm>

namespace {

constexpr int RulerTop = 56;
constexpr int ScrollBarThickness = 16;
constexpr int ScrollBarTop = 57;
// Below the vertical scroll bar: the horizontal scroll bar, and the status bar under it.
constexpr int SpaceBelowVerticalBar = 37;

int atLeastZero(int length) {
    return std::max(0, length);
}

} // namespace

WorkAreaLayout workAreaLayout(QSize clientSize) {
    const int w = clientSize.width();
    const int h = clientSize.height();
    const int verticalBarHeight = atLeastZero(h - ScrollBarTop - SpaceBelowVerticalBar);
    const int verticalBarX = w - ScrollBarThickness;
    const int horizontalBarY = verticalBarHeight + ScrollBarTop;

    WorkAreaLayout layout;
    layout.horizontalRuler = QRect(RulerThickness, RulerTop, atLeastZero(w - RulerThickness), RulerThickness);
    // The vertical ruler reaches below the client area's bottom; the scroll bar and the status bar,
    // stacked above it, cover what lies under them.
    layout.verticalRuler = QRect(0, SurfaceOrigin.y(), RulerThickness, atLeastZero(h - 44));
    layout.cornerPiece = QRect(0, RulerTop, RulerThickness, RulerThickness);
    layout.verticalScrollBar = QRect(verticalBarX, ScrollBarTop, ScrollBarThickness, verticalBarHeight);
    layout.horizontalScrollBar =
        QRect(0, horizontalBarY, atLeastZero(w - ScrollBarThickness), ScrollBarThickness);
    layout.cornerFiller = QRect(verticalBarX, horizontalBarY, ScrollBarThickness, ScrollBarThickness);
    layout.surfaceViewport =
        QRect(SurfaceOrigin.x(), SurfaceOrigin.y(), atLeastZero(verticalBarX - SurfaceOrigin.x()),
              atLeastZero(horizontalBarY - SurfaceOrigin.y()));
    // The status bar takes every row below the horizontal scroll bar, so that no row of a large label
    // shows between the two.
    const int statusBarY = horizontalBarY + ScrollBarThickness;
    layout.statusBar = QRect(0, statusBarY, atLeastZero(w), atLeastZero(h - statusBarY));
    return layout;
}

QPoint surfacePosition(int horizontalPosition, int verticalPosition, int zoom) {
    const auto scrolled = [zoom](int position) {
        return truncateToInt(static_cast<double>(position) * PixelsPerMm * zoom / 100.0);
    };
    return QPoint(SurfaceOrigin.x() - scrolled(horizontalPosition),
                  SurfaceOrigin.y() - scrolled(verticalPosition));
}
