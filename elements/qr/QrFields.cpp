// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/qr/QrFields.h"

// Reads a QR element's stored fields and writes them back: a working copy is consumed from the
// front, so content must be taken before size, the order in which descriptor() joins them.
QrFields QrFields::of(const ElementDescriptor& descriptor) {
    QString rest = descriptor.fields;
    QrFields fields;
    fields.content = takeDescriptorField(rest, FieldSeparator);
    fields.sizeMm = takeDescriptorField(rest, FieldSeparator);
    return fields;
}

QString QrFields::descriptor() const {
    return composeDescriptor(ElementKind::Qr,
                             content + FieldSeparator + sizeMm + FieldSeparator + QLatin1Char('1'));
}

QString composeQrDescriptor(const QString& content, const QString& sizeMm) {
    return QrFields{content, sizeMm}.descriptor();
}
