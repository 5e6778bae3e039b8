// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the design surface sits in the client area while the work area is not scrolled: right of the
// vertical ruler and below the horizontal one.
inline constexpr QPoint SurfaceOrigin(24, 80);

// The places of the work area's parts in client-area coordinates, a pure function of the client size so
// that every resize lays them out the same way.
struct WorkAreaLayout {
    QRect horizontalRuler;
    QRect verticalRuler;
    QRect cornerPiece;
    QRect verticalScrollBar;
    QRect horizontalScrollBar;
    QRect cornerFiller; // covers the square between the two scroll bars
    // The window onto the label: between the rulers and the scroll bars. The surface view lives inside
    // it, so a scrolled label is clipped there and never reaches the toolbar or the status bar.
    QRect surfaceViewport;
    QRect statusBar;
};

// A client area too small for the fixed parts gives empty sizes, never negative ones.
WorkAreaLayout workAreaLayout(QSize clientSize);

// The surface's top-left corner in client-area coordinates for scroll positions in whole millimetres of
// the label, shown at zoom percent.
QPoint surfacePosition(int horizontalPosition, int verticalPosition, int zoom = 100);
