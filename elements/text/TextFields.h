// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"

#include <QString>

#include <cstdint>

// The fields of a text element's descriptor: w · 05 · B · I · U · A · 03 · font · 03 · size · 03 ·
// colour · 06 · text. Only the first 0x06 ends the header, so the text keeps every further control
// character; any style character but "0" counts as set, an alignment other than "1" or "2" as right.
struct TextFields {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::int16_t alignment = 1; // 1 left, 2 centre, 3 right
    QString fontName;
    QString size;   // as typed in the size box
    QString colour; // decimal 0x00BBGGRR, as written
    QString text;   // lines separated by CR LF

    static TextFields of(const ElementDescriptor& descriptor);
    // The descriptor these fields are written as.
    QString descriptor() const;
};

QString composeTextDescriptor(bool bold, bool italic, bool underline, std::int16_t alignment,
                              const QString& fontName, const QString& size, std::uint32_t colour,
                              const QString& text);
