// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/shape/ShapeDrawing.h"

#include "base/PictureBound.h"
#include "designer/LabelGeometry.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Turns the typed millimetre fields of a line, box or ellipse into a layout in whole units and
// paints that layout in black. designShapeOutline checks the fields and returns either an outline
// or the reason there is none; shapeOutlineInBox carries an outline over to another grid;
// paintShape fills it, and drawShape does so on a white picture. The signs and near-straight
// slants of a line are settled during layout, so painting only reads the resulting flags.
std::optional<std::int32_t> typedPixels(const QString& text) {
    // Blank counts as 0, not as an error: a blank radius gives square corners and a blank height a
    // horizontal line. A box or ellipse with a blank side is refused later by its own size check.
    if (text.trimmed().isEmpty())
        return 0;
    return typedMillimetresToPixels(text);
}

QPainterPath roundedBox(const QRectF& box, double radius) {
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(box, radius, radius);
    else
        path.addRect(box);
    return path;
}

// What a box or an ellipse covers: all of it when filled, otherwise the ring of the line's width
// inside its edge, so that the stroke never leaves the box and no half-unit edges appear.
QPainterPath closedShape(const ShapeOutline& outline) {
    const QRectF outer(0, 0, outline.box.width(), outline.box.height());
    const double inset = outline.lineWidth;
    // With a 100 x 50 box and a line of 3, this is 94 x 44 starting at (3, 3). Once the line
    // reaches half the shorter side nothing is left inside, and the shape is painted solid.
    const QRectF inner = outer.adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    if (outline.form == ShapeForm::Ellipse) {
        path.addEllipse(outer);
        if (!outline.fill && inner.width() > 0 && inner.height() > 0)
            path.addEllipse(inner);
    } else {
        path = roundedBox(outer, outline.radius);
        // Taking the line width off the radius keeps the ring equally wide round the corners:
        // radius 8 with a line of 3 leaves 5 inside, and radius 2 leaves square inner corners.
        if (!outline.fill && inner.width() > 0 && inner.height() > 0)
            path.addPath(roundedBox(inner, std::max(0.0, outline.radius - inset)));
    }
    // The inner outline lies within the outer one, so odd-even filling leaves it empty. Both run
    // the same way round, and a winding fill would blacken the hole.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// A slanted line: a band of the line's width between the box's opposite corners.
QPainterPath slantedLine(const ShapeOutline& outline) {
    const double half = outline.lineWidth / 2.0;
    const double w = outline.box.width();
    const double h = outline.box.height();
    // The centre line ends half a line width in from the corners, and the square caps lengthen it
    // again by that half. For 100 x 50 and a line of 4 it runs from (2, 2) to (98, 48), or from
    // (2, 48) to (98, 2) when rising.
    const QPointF from = outline.rising ? QPointF(half, h - half) : QPointF(half, half);
    const QPointF to = outline.rising ? QPointF(w - half, half) : QPointF(w - half, h - half);
    QPainterPath centre(from);
    centre.lineTo(to);
    QPainterPathStroker stroker;
    stroker.setWidth(outline.lineWidth);
    stroker.setCapStyle(Qt::SquareCap);
    return stroker.createStroke(centre);
}

} // namespace

ShapeLayout designShapeOutline(const ShapeFields& fields) {
    const std::optional<std::int32_t> width = typedPixels(fields.widthMm);
    const std::optional<std::int32_t> height = typedPixels(fields.heightMm);
    const std::optional<std::int32_t> line = typedMillimetresToPixels(fields.lineWidthMm);
    const std::optional<std::int32_t> radius = typedPixels(fields.radiusMm);
    if (!width || !height || !radius)
        return {std::nullopt, ShapeProblem::NoSize};
    // A width is demanded only where a stroke is drawn. A shape that is only filled may leave it
    // blank and gets the placeholder width of 1 below.
    if (fields.form == ShapeForm::Line || fields.outline) {
        if (!line || *line < 1)
            return {std::nullopt, ShapeProblem::NoLineWidth};
    }
    ShapeOutline outline;
    outline.form = fields.form;
    outline.lineWidth = std::max(1, line.value_or(1));
    if (outline.lineWidth > MaxPictureSide)
        return {std::nullopt, ShapeProblem::TooLarge};
    if (fields.form == ShapeForm::Line) {
        const LineRun run = snappedStraight({*width, *height});
        // A line must run rightwards or straight up or down; its slope is told by the sign of the
        // height alone. Snapping comes first, so a run slightly left of vertical has become 0 and
        // passes.
        if (run.across < 0 || (run.across == 0 && run.down == 0))
            return {std::nullopt, ShapeProblem::NoSize};
        outline.rising = run.down < 0;
        outline.horizontal = run.down == 0;
        outline.vertical = run.across == 0;
        // Widened first, because the absolute value of the smallest 32-bit number does not fit in
        // 32 bits.
        const std::int64_t down = std::abs(static_cast<std::int64_t>(run.down));
        // Neither side is less than the line width: a run of 300 by 0 with a line of 3 gets a 300
        // x 3 box. Capping at one past MaxPictureSide keeps the value within int while still
        // marking it as oversized for the check at the end.
        outline.box =
            QSize(static_cast<int>(std::clamp<std::int64_t>(
                      std::max<std::int64_t>(run.across, outline.lineWidth), 0, MaxPictureSide + 1)),
                  static_cast<int>(std::clamp<std::int64_t>(std::max<std::int64_t>(down, outline.lineWidth),
                                                            0, MaxPictureSide + 1)));
    } else {
        if (*width < 1 || *height < 1 || *radius < 0)
            return {std::nullopt, ShapeProblem::NoSize};
        if (!fields.outline && !fields.fill)
            return {std::nullopt, ShapeProblem::NothingDrawn};
        outline.outline = fields.outline;
        outline.fill = fields.fill;
        outline.box = QSize(std::min(*width, MaxPictureSide + 1), std::min(*height, MaxPictureSide + 1));
        // The radius stops at half the shorter side, where the corners meet: 80 on a 200 x 100 box
        // becomes 50.
        outline.radius = fields.form == ShapeForm::Box ? std::min({*radius, *width / 2, *height / 2}) : 0;
    }
    if (!pictureSizeAllowed(outline.box.width(), outline.box.height()))
        return {std::nullopt, ShapeProblem::TooLarge};
    return {outline, ShapeProblem::None};
}

ShapeOutline shapeOutlineInBox(const ShapeOutline& outline, QSize box) {
    ShapeOutline scaled = outline;
    scaled.box = box;
    // The longer side gives the truer ratio, since rounding distorts a side of few units. A 300 x
    // 3 line put in 240 x 2 scales by 0.8, not by 0.67, and its width of 3 becomes 2.
    const bool across = outline.box.width() >= outline.box.height();
    const double from = across ? outline.box.width() : outline.box.height();
    const double to = across ? box.width() : box.height();
    const double ratio = from > 0 ? to / from : 1.0;
    scaled.lineWidth = std::max(1, static_cast<int>(std::lround(outline.lineWidth * ratio)));
    scaled.radius = std::max(0, static_cast<int>(std::lround(outline.radius * ratio)));
    // A straight line's box may span a unit less than its whole width (where its edges fall between
    // units): the band then reaches a unit past it rather than print thinner.
    if (outline.form == ShapeForm::Line && outline.horizontal)
        scaled.box.setHeight(std::max(box.height(), scaled.lineWidth));
    if (outline.form == ShapeForm::Line && outline.vertical)
        scaled.box.setWidth(std::max(box.width(), scaled.lineWidth));
    return scaled;
}

void paintShape(QPainter& painter, const ShapeOutline& outline) {
    painter.save();
    // The shape is painted as a filled area; a pen would add its own width around the edges.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    if (outline.form == ShapeForm::Line && (outline.horizontal || outline.vertical)) {
        // A band of whole units across the middle of the box: the same width all along, whatever
        // fraction of a unit the box itself has over it.
        const int across = outline.box.width();
        const int down = outline.box.height();
        if (outline.horizontal) {
            // An odd unit left over falls below the band: a band of 2 in a height of 5 covers rows
            // 1 and 2.
            const int band = std::min(outline.lineWidth, down);
            painter.drawRect(QRect(0, (down - band) / 2, across, band));
        } else {
            const int band = std::min(outline.lineWidth, across);
            painter.drawRect(QRect((across - band) / 2, 0, band, down));
        }
    } else {
        // Smoothing is only for curves and slants. A square-cornered box has its edges on whole
        // units and stays pure black and white.
        const bool curved =
            outline.form == ShapeForm::Ellipse || outline.form == ShapeForm::Line || outline.radius > 0;
        painter.setRenderHint(QPainter::Antialiasing, curved);
        painter.drawPath(outline.form == ShapeForm::Line ? slantedLine(outline) : closedShape(outline));
    }
    painter.restore();
}

QImage drawShape(const ShapeOutline& outline) {
    if (!pictureSizeAllowed(outline.box.width(), outline.box.height()))
        return QImage();
    QImage picture(outline.box, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    // A new QImage holds undefined pixels until it is filled.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    paintShape(painter, outline);
    return picture;
}

LineRun snappedStraight(LineRun run) {
    const double slope = std::tan(StraightLineDegrees * std::numbers::pi / 180.0);
    const double across = std::abs(static_cast<double>(run.across));
    const double down = std::abs(static_cast<double>(run.down));
    // The limit is about 0.0524 of the longer run: 400 across with 20 down becomes horizontal,
    // while 21 down stays slanted. The other component and its sign are left alone.
    if (down <= across * slope)
        run.down = 0;
    else if (across <= down * slope)
        run.across = 0;
    return run;
}
