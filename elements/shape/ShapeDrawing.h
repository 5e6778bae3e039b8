// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/shape/ShapeFields.h"

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

// A shape laid out on a grid of whole pixels or dots: its box, the width of its line and its corner
// radius, each a whole number of the grid's units, so that a line printed 0.3 mm wide is the same
// whole number of dots along its length and on every side of a box.
struct ShapeOutline {
    ShapeForm form = ShapeForm::Box;
    QSize box;
    std::int32_t lineWidth = 1;
    std::int32_t radius = 0;
    bool outline = true;
    bool fill = false;
    bool rising = false; // a slanted line from the bottom-left to the top-right corner
    // A straight line: a band of the line's width across (or down) the middle of its box.
    bool horizontal = false;
    bool vertical = false;
};

// Why a shape's fields draw nothing; empty when they do.
enum class ShapeProblem { None, NoSize, TooLarge, NoLineWidth, NothingDrawn };

struct ShapeLayout {
    std::optional<ShapeOutline> outline;
    ShapeProblem problem = ShapeProblem::None;
};

// The shape in design pixels (0.1 mm). A line's box is its length one way and its line width the
// other; a slanted line's box holds its whole stroke.
ShapeLayout designShapeOutline(const ShapeFields& fields);

// The same shape over a box of other units (a printer's dots): the line width and radius scaled by
// the ratio of the boxes' longer sides, rounded to whole units and never below one. A straight
// line's box is at least its line width across.
ShapeOutline shapeOutlineInBox(const ShapeOutline& outline, QSize box);

// Black on white, every straight edge on whole units.
QImage drawShape(const ShapeOutline& outline);
// The black of the shape painted from the painter's origin, one unit of the outline a unit of the
// painter: into a picture, or as filled paths of a vector output.
void paintShape(QPainter& painter, const ShapeOutline& outline);

// A slant within this many degrees of the horizontal or the vertical is taken as a straight line:
// no label wants a line that climbs a tenth of a millimetre over its length.
inline constexpr double StraightLineDegrees = 3.0;
// The line's height (or width) after snapping: 0 where the line lies within StraightLineDegrees of
// horizontal (or vertical), as it was otherwise.
struct LineRun {
    std::int32_t across = 0;
    std::int32_t down = 0;
};
LineRun snappedStraight(LineRun run);
