// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/ElementType.h"

// Barcodes of every symbology, CODE-128 the default.
class BarcodeType final : public ElementType {
public:
    ElementKind kind() const override { return ElementKind::Barcode; }
    QString batchColumnName() const override { return QStringLiteral("条形码"); }
    // Its symbology's name.
    QString machineKindName(const ElementDescriptor& descriptor) const override;
    QString designedContent(const ElementDescriptor& descriptor) const override;
    ElementSubstitution substitute(ElementServices& services, std::int32_t id,
                                   const ElementDescriptor& descriptor,
                                   const BatchCell& content) const override;
    ElementPanel* createPanel(LabelSession& session, const ProgramServices& services,
                              QWidget& parent) const override;
    // The barcode drawn anew into the box shown.
    std::optional<ResizedElementRenderer::Rendering> renderResized(ElementServices& services,
                                                                   const ElementDescriptor& descriptor,
                                                                   QSize displayed, std::int32_t scaleX,
                                                                   std::int32_t scaleY) const override;
    // Drawn anew at the pitch in whole pixels a module; a barcode too small there for its text or one
    // pixel a module keeps its sampled pixels.
    QImage redrawnAtPitch(QrGenerator& generator, const QString& content, const QImage& shown, QSize box,
                          double pixelsPerMm) const override;
    bool paintVector(ElementServices& services, QPainter& painter, const ElementDescriptor& descriptor,
                     const std::optional<QString>& rowContent, const QImage& picture,
                     const QRectF& box) const override;
};
