// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"

#include <QString>

// The fields of a QR-code element's descriptor: e · 05 · content · 03 · size mm · 03 · 1. The third
// field is always written "1"; what a document holds there is read past.
struct QrFields {
    QString content;
    QString sizeMm;

    static QrFields of(const ElementDescriptor& descriptor);
    QString descriptor() const;
};

QString composeQrDescriptor(const QString& content, const QString& sizeMm);
