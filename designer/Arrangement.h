// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Lining several elements up. Boxes are where elements show, in design pixels; the results are their
// new top-left corners in the same order, sizes unchanged. Halves truncate, as every conversion of the
// designer does, so an element of odd width centred on another sits one pixel to the left rather than
// on half a pixel.
enum class Alignment {
    Left,   // left edges on the leftmost one
    Centre, // centres on the centre of the boxes' bounding box
    Right,
    Top,
    Middle,
    Bottom,
    LabelCentreHorizontal, // each one centred across the label
    LabelCentreVertical,   // each one centred from top to bottom of the label
};

enum class Distribution { Horizontal, Vertical };

std::vector<QPoint> alignedPositions(const std::vector<QRect>& boxes, Alignment alignment, QSize label);

// Equal gaps: the first and last box (by left edge, or top edge) stay where they are and the others
// are spread between them, in their order, so that the space between neighbours is the same (where it does
// not divide evenly, gaps differ by one pixel at most). Fewer than three boxes stay as they are.
std::vector<QPoint> distributedPositions(const std::vector<QRect>& boxes, Distribution distribution);
