// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/picture/PictureFields.h"

// Splits a picture element's descriptor into path, width and height, and joins them again. Parsing
// eats a copy of the text from the front, so the order of the steps decides which field gets what,
// and hasSizes must be read before the path is taken along with its separator.
PictureFields PictureFields::of(const ElementDescriptor& descriptor) {
    QString rest = descriptor.fields;
    PictureFields fields;
    fields.hasSizes = rest.contains(FieldSeparator);
    fields.path = takeDescriptorField(rest, FieldSeparator);
    fields.widthMm = takeDescriptorField(rest, FieldSeparator);
    fields.heightMm = rest;
    return fields;
}

// Both separators are written whatever hasSizes says, so a descriptor cut short after its path
// gains two empty sizes.
QString PictureFields::descriptor() const {
    return composeDescriptor(ElementKind::Picture,
                             path + FieldSeparator + widthMm + FieldSeparator + heightMm);
}

QString composePictureDescriptor(const QString& path, const QString& widthMm, const QString& heightMm) {
    return PictureFields{path, widthMm, heightMm, true}.descriptor();
}
