// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// zxing-cpp as an independent reader: what a standard scanner makes of a picture.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QByteArray>
#include <QImage>

#include <optional>

// The raw bytes of the QR code in the picture, or std::nullopt when no QR code is read.
inline std::optional<QByteArray> decodeQr(const QImage& picture) {
    if (picture.isNull())
        return std::nullopt;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    const auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    const ZXing::ByteArray& bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline std::optional<QByteArray> decodeQrFile(const QByteArray& file) {
    return decodeQr(QImage::fromData(file));
}
