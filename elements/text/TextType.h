// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/ElementType.h"

// Lines of text in an installed font.
class TextType final : public ElementType {
public:
    ElementKind kind() const override { return ElementKind::Text; }
    QString batchColumnName() const override { return QStringLiteral("文本"); }
    // The descriptor goes unused, so the name is the same for every text element.
    QString machineKindName(const ElementDescriptor&) const override { return QStringLiteral("text"); }
    bool hasContentLines() const override { return true; }
    // The class declares no fields of its own: what tells one text from another arrives in the
    // descriptor with each call.
    QString designedContent(const ElementDescriptor& descriptor) const override;
    // The descriptor is const, so a batch cell's content cannot be written back into it here; the
    // outcome leaves through the returned ElementSubstitution.
    ElementSubstitution substitute(ElementServices& services, std::int32_t id,
                                   const ElementDescriptor& descriptor,
                                   const BatchCell& content) const override;
    ElementPanel* createPanel(LabelSession& session, const ProgramServices& services,
                              QWidget& parent) const override;
    // A font grows in both directions at once: a stretched text keeps its scaling.
    std::optional<ResizedElementRenderer::Rendering> renderResized(ElementServices& services,
                                                                   const ElementDescriptor& descriptor,
                                                                   QSize displayed, std::int32_t scaleX,
                                                                   std::int32_t scaleY) const override;
    // rowContent keeps two cases apart: std::nullopt means no row content was given, while an
    // optional holding an empty string is content that happens to be empty.
    bool paintVector(ElementServices& services, QPainter& painter, const ElementDescriptor& descriptor,
                     const std::optional<QString>& rowContent, const QImage& picture,
                     const QRectF& box) const override;
};
