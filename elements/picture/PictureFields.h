// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"

#include <QString>

// The fields of a picture element's descriptor: p · 05 · file path · 03 · width mm · 03 · height mm,
// width before height. The last field keeps everything after its separator.
struct PictureFields {
    QString path;
    QString widthMm;
    QString heightMm;
    // Whether the descriptor goes on after the path at all: one cut short there names no size.
    bool hasSizes = true;

    static PictureFields of(const ElementDescriptor& descriptor);
    QString descriptor() const;
};

QString composePictureDescriptor(const QString& path, const QString& widthMm, const QString& heightMm);
