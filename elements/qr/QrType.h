// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/ElementType.h"

// QR codes from the program's own engine.
class QrType final : public ElementType {
public:
    ElementKind kind() const override { return ElementKind::Qr; }
    QString batchColumnName() const override { return QStringLiteral("二维码"); }
    QString machineKindName(const ElementDescriptor&) const override { return QStringLiteral("qr"); }
    QString designedContent(const ElementDescriptor& descriptor) const override;
    ElementSubstitution substitute(ElementServices& services, std::int32_t id,
                                   const ElementDescriptor& descriptor,
                                   const BatchCell& content) const override;
    ElementPanel* createPanel(LabelSession& session, const ProgramServices& services,
                              QWidget& parent) const override;
    // A square stays square: a code stretched one way keeps its scaling.
    std::optional<ResizedElementRenderer::Rendering> renderResized(ElementServices& services,
                                                                   const ElementDescriptor& descriptor,
                                                                   QSize displayed, std::int32_t scaleX,
                                                                   std::int32_t scaleY) const override;
    // A square stays square: a code stretched one way keeps its sampled pixels.
    QImage redrawnAtPitch(QrGenerator& generator, const QString& content, const QImage& shown, QSize box,
                          double pixelsPerMm) const override;
    bool paintVector(ElementServices& services, QPainter& painter, const ElementDescriptor& descriptor,
                     const std::optional<QString>& rowContent, const QImage& picture,
                     const QRectF& box) const override;
};
