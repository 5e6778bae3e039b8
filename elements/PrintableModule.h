// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintDevice.h"

#include <QSize>
#include <QString>

#include <cstdint>

// The smallest module a code may have on the label printer: two of its dots, so that one dot lost to
// a worn heating element or a smudge still leaves the module, and no less than a symbology's own
// minimum X-dimension where its standard sets one.
struct PrintableModule {
    int dotsPerInch = UnknownLabelPrinterDotsPerInch;
    double symbologyMinimumMm = 0; // 0: the symbology sets none

    // The fewest whole dots a module may take.
    std::int32_t minimumDots() const;
    double dotsPerMm() const;
    // The dots a box of design pixels covers wherever it stands on the label (its fewest).
    QSize dotsOf(QSize designPixels) const;
};

// The module the panels check codes for: on the default printer, two dots or the symbology's minimum.
PrintableModule printableModule(PrintDevice& device, double symbologyMinimumMm = 0);

// The module size as a panel's preview shows it: "模块 0.25 毫米 · 2 点 (203 dpi)".
QString moduleSizeText(std::int32_t dots, int dotsPerInch);
