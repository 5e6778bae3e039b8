// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/shape/ShapeType.h"

#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "elements/SharpResizing.h"
#include "elements/shape/ShapeDrawing.h"
#include "elements/shape/ShapeFields.h"
#include "elements/shape/ShapePanel.h"

#include <QPainter>
#include <QRectF>

namespace {

// A resized length as the size box would hold it, keeping the sign a rising line's height has.
QString scaledMillimetres(const QString& typed, std::int32_t scale) {
    // A blank or unreadable length counts as 0; for a width or height, the layout that follows
    // decides whether that can still be drawn.
    const std::int32_t pixels = typedMillimetresToPixels(typed).value_or(0);
    const std::int32_t scaled = scaledLength(pixels, scale);
    // The minus is written apart, so millimetreText gets only the positive length: -100 pixels
    // scaled to -50 gives "-" and the text for 50.
    return scaled < 0 ? QStringLiteral("-") + millimetreText(-scaled) : millimetreText(scaled);
}

} // namespace

QString ShapeType::designedContent(const ElementDescriptor&) const {
    return QString();
}

ElementSubstitution ShapeType::substitute(ElementServices&, std::int32_t, const ElementDescriptor&,
                                          const BatchCell&) const {
    // No column fills a shape: every label of a run shows it as designed.
    return {};
}

ElementPanel* ShapeType::createPanel(LabelSession& session, const ProgramServices& services,
                                     QWidget& parent) const {
    return new ShapePanel(session, services.dialogs, &parent);
}

std::optional<ResizedElementRenderer::Rendering> ShapeType::renderResized(ElementServices&,
                                                                          const ElementDescriptor& descriptor,
                                                                          QSize, std::int32_t scaleX,
                                                                          std::int32_t scaleY) const {
    // Scales the typed lengths and lays the shape out afresh instead of stretching the picture.
    // Picture and descriptor therefore come from the same fields, the match that drawnInDots and
    // paintVector test for.
    std::optional<ShapeFields> fields = ShapeFields::of(descriptor);
    if (!fields)
        return std::nullopt;
    fields->widthMm = scaledMillimetres(fields->widthMm, scaleX);
    fields->heightMm = scaledMillimetres(fields->heightMm, scaleY);
    // One factor for the radius keeps the corners circular. A box doubled in width alone keeps its
    // radius, as the smaller factor is the unchanged one.
    const std::int32_t smaller = std::min(scaleX, scaleY);
    if (!fields->radiusMm.isEmpty())
        fields->radiusMm = scaledMillimetres(fields->radiusMm, smaller);
    const ShapeLayout layout = designShapeOutline(*fields);
    // Scaling can shrink a side to nothing or take it past the largest picture, and then there is
    // no rendering.
    if (!layout.outline)
        return std::nullopt;
    return ResizedElementRenderer::Rendering{drawShape(*layout.outline), fields->descriptor()};
}

QImage ShapeType::drawnInDots(const ElementDescriptor& descriptor, const QImage& picture, QSize dots) const {
    const std::optional<ShapeFields> fields = ShapeFields::of(descriptor);
    if (!fields)
        return QImage();
    const ShapeLayout layout = designShapeOutline(*fields);
    // Only where the label shows exactly what the descriptor draws: the print shows what the label shows.
    if (!layout.outline || !samePixels(drawShape(*layout.outline), picture))
        return QImage();
    // Scales the outline and draws it again, so straight edges land on whole dots. A straight line
    // can come out thicker than the dots asked for: 300 x 2 put in 600 x 3 has its line doubled to
    // 4, and the picture becomes 600 x 4.
    return drawShape(shapeOutlineInBox(*layout.outline, dots));
}

bool ShapeType::paintVector(ElementServices&, QPainter& painter, const ElementDescriptor& descriptor,
                            const std::optional<QString>&, const QImage& picture, const QRectF& box) const {
    const std::optional<ShapeFields> fields = ShapeFields::of(descriptor);
    // A null picture has no width or height to divide by in the scaling below. Each refusal comes
    // before the painter is touched.
    if (!fields || picture.isNull())
        return false;
    const ShapeLayout layout = designShapeOutline(*fields);
    if (!layout.outline || !samePixels(drawShape(*layout.outline), picture))
        return false;
    painter.save();
    // Moved before scaling, so the offset counts in the caller's units. One picture pixel then
    // spans its share of the box: a picture 200 wide in a box of 800 is scaled by 4.
    painter.translate(box.topLeft());
    painter.scale(box.width() / picture.width(), box.height() / picture.height());
    paintShape(painter, *layout.outline);
    painter.restore();
    return true;
}
