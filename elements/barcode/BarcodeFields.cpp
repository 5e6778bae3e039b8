// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodeFields.h"

namespace {

// Translates a barcode element between its stored descriptor and the four fields the panel works
// with, both directions sharing one extension key so that what is written can be read back.
const QString SymbologyKey = QStringLiteral("sym");

} // namespace

BarcodeFields BarcodeFields::of(const ElementDescriptor& descriptor) {
    QString rest = descriptor.fields;
    BarcodeFields fields;
    // Each take cuts the front field off rest, so the order of these lines is the stored order;
    // what is left becomes the width.
    fields.content = takeDescriptorField(rest, FieldSeparator);
    fields.heightMm = takeDescriptorField(rest, FieldSeparator);
    fields.widthMm = rest;
    // A name this build does not know never gets this far: the label is refused as a newer version's.
    fields.symbology = symbologyNamed(descriptor.extension(SymbologyKey)).value_or(Symbology::Code128);
    return fields;
}

QString BarcodeFields::descriptor() const {
    std::vector<DescriptorExtension> extensions;
    if (symbology != Symbology::Code128)
        extensions.push_back({SymbologyKey, symbologyName(symbology)});
    return composeDescriptor(ElementKind::Barcode,
                             content + FieldSeparator + heightMm + FieldSeparator + widthMm, extensions);
}

QString composeBarcodeDescriptor(const QString& content, const QString& heightMm, const QString& widthMm,
                                 Symbology symbology) {
    return BarcodeFields{content, heightMm, widthMm, symbology}.descriptor();
}
