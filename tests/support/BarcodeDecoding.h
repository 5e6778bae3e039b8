// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// zxing-cpp as an independent reader: what a standard scanner makes of a barcode picture.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <QPainter>
#include <QString>

#include <optional>

// The text of the CODE-128 symbol in the picture, or std::nullopt when none is read.
inline std::optional<QString> decodeCode128(const QImage& picture) {
    if (picture.isNull())
        return std::nullopt;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code128).setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdString(result.text());
}

// The picture as it stands on a white label, with room around it.
inline QImage onWhiteLabel(const QImage& picture, int margin) {
    QImage label(picture.width() + 2 * margin, picture.height() + 2 * margin, QImage::Format_RGB32);
    label.fill(Qt::white);
    QPainter painter(&label);
    painter.drawImage(margin, margin, picture);
    return label;
}
