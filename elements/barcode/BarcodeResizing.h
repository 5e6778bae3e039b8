// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

// The window whose picture comes nearest to the size a resize showed (shown, in design pixels, with
// the element's horizontal scale in per mille): whole modules across, the nearest module width to the
// one shown, the height whose picture is nearest to the height shown. None when the content gives no
// barcode at any of those sizes.
std::optional<QSize> nearestBarcodeWindow(const QString& content, QSize shown, std::int32_t scaleX,
                                          bool enlarged);
