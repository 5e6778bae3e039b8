// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/LabelGeometry.h"

std::optional<std::int32_t> typedMillimetresToPixels(const QString& text) {
    bool ok = false;
    // QString::toDouble reads the C locale whatever the user's locale, so "12.34" is always 12.34 mm.
    const double millimetres = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(millimetres)) {
        return std::nullopt;
    }
    return checkedTruncate(millimetres * PixelsPerMm);
}

QString pixelsAsMillimetreText(std::int32_t px) {
    static_assert(PixelsPerMm == 10, "one decimal shows exactly one design pixel");
    const std::int64_t value = px;
    const std::int64_t magnitude = value < 0 ? -value : value;
    return QStringLiteral("%1%2.%3")
        .arg(value < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / PixelsPerMm)
        .arg(magnitude % PixelsPerMm);
}
