// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

#include "elements/CodeSymbol.h"

#include <cstdint>

class QPainter;

// The dark pixels of a black-and-white picture (a code's modules, a shape's strokes) as filled
// rectangles of a vector output, the picture laid over box: each run of dark pixels of a row, grown
// down over the rows below that have the same run. Nothing is resampled, so a module stays a sharp
// square at any zoom and print resolution. Only the pixels of region (in the picture) are painted.
void paintDarkPixels(QPainter& painter, const QImage& picture, const QRectF& box, const QRect& region);

// Where a code lies in its picture: the grid's top-left pixel, each module's width and each row's height
// in pixels.
struct ModuleGrid {
    QPoint topLeft;
    std::int32_t moduleWidth = 0;
    std::int32_t rowHeight = 0;
};

// The symbol's dark modules as filled rectangles, the picture laid over box: drawn from the symbol
// itself, a module a rectangle (runs of a row merged), where those modules at that grid are exactly the
// picture's dark pixels within region. False, with nothing painted, where they are not.
bool paintCodeModules(QPainter& painter, const CodeSymbol& symbol, const ModuleGrid& grid,
                      const QImage& picture, const QRect& region, const QRectF& box);
