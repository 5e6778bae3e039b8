// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/ElementType.h"

// Pictures from image files. A resize keeps the scaled picture: a photograph has no sharper source to
// draw from.
class PictureType final : public ElementType {
public:
    ElementKind kind() const override { return ElementKind::Picture; }
    QString batchColumnName() const override { return QStringLiteral("图片"); }
    QString machineKindName(const ElementDescriptor&) const override { return QStringLiteral("picture"); }
    bool takesPictureCells() const override { return true; }
    // The file the picture came from, which a script can put into its table.
    QString designedContent(const ElementDescriptor& descriptor) const override;
    ElementSubstitution substitute(ElementServices& services, std::int32_t id,
                                   const ElementDescriptor& descriptor,
                                   const BatchCell& content) const override;
    ElementPanel* createPanel(LabelSession& session, const ProgramServices& services,
                              QWidget& parent) const override;
};
