// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"
#include "elements/barcode/Symbology.h"

#include <QString>

// The fields of a barcode element's descriptor: t · 05 · content · 03 · height mm · 03 · width mm,
// height before width. The last field keeps everything after its separator. A symbology other than
// CODE-128 rides as the extension `sym` (t;sym=ean13 · 05 · ...), so that a CODE-128 barcode is
// stored exactly as labels always stored barcodes.
struct BarcodeFields {
    QString content;
    QString heightMm;
    QString widthMm;
    Symbology symbology = Symbology::Code128;

    static BarcodeFields of(const ElementDescriptor& descriptor);
    QString descriptor() const;
};

QString composeBarcodeDescriptor(const QString& content, const QString& heightMm, const QString& widthMm,
                                 Symbology symbology = Symbology::Code128);
