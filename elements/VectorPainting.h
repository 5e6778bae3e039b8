// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

class QPainter;

// The dark pixels of a black-and-white picture (a code's modules, a shape's strokes) as filled
// rectangles of a vector output, the picture laid over box: each run of dark pixels of a row, grown
// down over the rows below that have the same run. Nothing is resampled, so a module stays a sharp
// square at any zoom and print resolution. Only the pixels of region (in the picture) are painted.
void paintDarkPixels(QPainter& painter, const QImage& picture, const QRectF& box, const QRect& region);
