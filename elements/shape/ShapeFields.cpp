// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/shape/ShapeFields.h"

namespace {

// Converts a shape between its typed fields and the descriptor that stores it. The form travels as
// an extension under FormKey, the rest as separated fields that of() takes off the front in the
// order descriptor() joins them, so the two must change together. Lengths stay text here and are
// not checked.
const QString FormKey = QStringLiteral("form");

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString shapeFormName(ShapeForm form) {
    switch (form) {
    case ShapeForm::Line:
        return QStringLiteral("line");
    case ShapeForm::Box:
        return QStringLiteral("box");
    case ShapeForm::Ellipse:
        return QStringLiteral("ellipse");
    }
    return QString();
}

std::optional<ShapeForm> shapeFormOfName(const QString& name) {
    // Comparing with shapeFormName keeps one spelling for both directions. A new form must be
    // added to this list as well, or its stored name is not recognised.
    for (const ShapeForm form : {ShapeForm::Line, ShapeForm::Box, ShapeForm::Ellipse}) {
        if (name == shapeFormName(form))
            return form;
    }
    return std::nullopt;
}

std::optional<ShapeFields> ShapeFields::of(const ElementDescriptor& descriptor) {
    const std::optional<ShapeForm> form = shapeFormOfName(descriptor.extension(FormKey));
    if (!form)
        return std::nullopt;
    ShapeFields fields;
    fields.form = *form;
    QString rest = descriptor.fields;
    fields.widthMm = takeDescriptorField(rest, FieldSeparator);
    fields.heightMm = takeDescriptorField(rest, FieldSeparator);
    fields.lineWidthMm = takeDescriptorField(rest, FieldSeparator);
    // As the text's style flags: anything but "0" is set.
    fields.outline = takeDescriptorField(rest, FieldSeparator) != QLatin1String("0");
    // Only an exact "1" fills, so an empty or odd value leaves the fill off, where the same value
    // would turn the outline on.
    fields.fill = takeDescriptorField(rest, FieldSeparator) == QLatin1String("1");
    fields.radiusMm = takeDescriptorField(rest, FieldSeparator);
    return fields;
}

QString ShapeFields::descriptor() const {
    const QString fields = widthMm + FieldSeparator + heightMm + FieldSeparator + lineWidthMm +
                           FieldSeparator + flag(outline) + FieldSeparator + flag(fill) + FieldSeparator +
                           radiusMm;
    return composeDescriptor(ElementKind::Shape, fields, {DescriptorExtension{FormKey, shapeFormName(form)}});
}
