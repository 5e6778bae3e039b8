// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"

#include <QString>

// The fields of a barcode element's descriptor: t · 05 · content · 03 · height mm · 03 · width mm,
// height before width. The last field keeps everything after its separator.
struct BarcodeFields {
    QString content;
    QString heightMm;
    QString widthMm;

    static BarcodeFields of(const ElementDescriptor& descriptor);
    QString descriptor() const;
};

QString composeBarcodeDescriptor(const QString& content, const QString& heightMm, const QString& widthMm);
