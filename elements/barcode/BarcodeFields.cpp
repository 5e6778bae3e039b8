// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodeFields.h"

BarcodeFields BarcodeFields::of(const ElementDescriptor& descriptor) {
    QString rest = descriptor.fields;
    BarcodeFields fields;
    fields.content = takeDescriptorField(rest, FieldSeparator);
    fields.heightMm = takeDescriptorField(rest, FieldSeparator);
    fields.widthMm = rest;
    return fields;
}

QString BarcodeFields::descriptor() const {
    return composeDescriptor(ElementKind::Barcode,
                             content + FieldSeparator + heightMm + FieldSeparator + widthMm);
}

QString composeBarcodeDescriptor(const QString& content, const QString& heightMm, const QString& widthMm) {
    return BarcodeFields{content, heightMm, widthMm}.descriptor();
}
