// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/ElementType.h"

// Lines, boxes and ellipses: drawn from their sizes at every resolution, so a line is a whole number
// of a printer's dots wide along all its length. They hold no content a table could fill.
class ShapeType final : public ElementType {
public:
    ElementKind kind() const override { return ElementKind::Shape; }
    QString batchColumnName() const override { return QStringLiteral("图形"); }
    QString machineKindName(const ElementDescriptor&) const override { return QStringLiteral("shape"); }
    bool isBatchColumn() const override { return false; }
    QString designedContent(const ElementDescriptor& descriptor) const override;
    ElementSubstitution substitute(ElementServices& services, std::int32_t id,
                                   const ElementDescriptor& descriptor,
                                   const BatchCell& content) const override;
    ElementPanel* createPanel(LabelSession& session, const ProgramServices& services,
                              QWidget& parent) const override;
    // Drawn at the size it shows, its line as wide as before: a frame made larger keeps its stroke.
    std::optional<ResizedElementRenderer::Rendering> renderResized(ElementServices& services,
                                                                   const ElementDescriptor& descriptor,
                                                                   QSize displayed, std::int32_t scaleX,
                                                                   std::int32_t scaleY) const override;
    QImage drawnInDots(const ElementDescriptor& descriptor, const QImage& picture, QSize dots) const override;
    bool paintVector(ElementServices& services, QPainter& painter, const ElementDescriptor& descriptor,
                     const std::optional<QString>& rowContent, const QImage& picture,
                     const QRectF& box) const override;
};
