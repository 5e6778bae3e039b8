// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/PrintableModule.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns millimetres and design pixels into a printer's whole dots, rounding a minimum up and a
// covered size down.
constexpr double MmPerInch = 25.4;
constexpr std::int32_t MinimumDots = 2;
// Design pixels an inch: ten a millimetre.
constexpr std::int64_t DesignPixelsPerInch = 254;

} // namespace

std::int32_t PrintableModule::minimumDots() const {
    // The tiny subtraction keeps a product just above a whole number through floating-point error
    // from costing another dot. At 203 dpi, 0.33 mm is 2.64 dots and becomes 3.
    const double symbology = std::ceil(symbologyMinimumMm * dotsPerMm() - 1e-9);
    // The clamp keeps the cast within 32 bits.
    return std::max(MinimumDots, static_cast<std::int32_t>(std::clamp(symbology, 0.0, 1e6)));
}

double PrintableModule::dotsPerMm() const {
    return dotsPerInch / MmPerInch;
}

QSize PrintableModule::dotsOf(QSize designPixels) const {
    const auto dots = [this](std::int64_t pixels) {
        // Multiplied in 64 bits before dividing, which drops the fraction: 300 pixels at 203 dpi
        // are 60900 / 254, so 239 dots.
        return static_cast<int>(pixels * dotsPerInch / DesignPixelsPerInch);
    };
    return QSize(dots(designPixels.width()), dots(designPixels.height()));
}

PrintableModule printableModule(PrintDevice& device, double symbologyMinimumMm) {
    return PrintableModule{labelPrinterDotsPerInch(device), symbologyMinimumMm};
}

QString moduleSizeText(std::int32_t dots, int dotsPerInch) {
    return QStringLiteral("模块 %1 毫米 · %2 点 (%3 dpi)")
        .arg(QString::number(dots * MmPerInch / dotsPerInch, 'f', 2))
        .arg(dots)
        .arg(dotsPerInch);
}
