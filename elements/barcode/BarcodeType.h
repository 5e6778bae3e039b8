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
    // The picture is the window's drawing trimmed of its white border: the window scales with it.
    std::optional<ResizedElementRenderer::Rendering> renderResized(ElementServices& services,
                                                                   const ElementDescriptor& descriptor,
                                                                   QSize displayed, std::int32_t scaleX,
                                                                   std::int32_t scaleY) const override;
    // The bars drawn anew in whole dots a module, from the symbol the descriptor draws.
    QImage drawnInDots(QrGenerator& generator, const ElementDescriptor& descriptor,
                       const std::optional<QString>& rowContent, const QImage& picture,
                       QSize dots) const override;
};
