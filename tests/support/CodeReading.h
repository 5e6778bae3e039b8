// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// zxing-cpp as an independent reader of every kind of code: what a standard scanner makes of a label,
// its QR codes and its barcodes alike. Header only: suites that include it link ZXing.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "support/ReadCode.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <vector>

// Every QR code and barcode of any format that zxing reads in the picture, sorted.
inline std::vector<ReadCode> readEveryCode(const QImage& picture) {
    std::vector<ReadCode> codes;
    if (picture.isNull())
        return codes;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    const auto keep = [&codes](const ZXing::Result& result) {
        if (!result.isValid())
            return;
        const ZXing::ByteArray& bytes = result.bytes();
        codes.push_back(
            {QString::fromLatin1(ZXing::ToString(result.format())),
             QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))});
    };
    // Every matrix code at once; the linear code (a label holds one) on its own: this zxing-cpp asserts
    // when it compares linear codes found on several scan lines among many results.
    const auto hints = ZXing::DecodeHints().setTryHarder(true).setTryRotate(true);
    for (const ZXing::Result& result :
         ZXing::ReadBarcodes(view, ZXing::DecodeHints(hints).setFormats(ZXing::BarcodeFormat::MatrixCodes)))
        keep(result);
    keep(ZXing::ReadBarcode(view, ZXing::DecodeHints(hints).setFormats(ZXing::BarcodeFormat::LinearCodes)));
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The printed dots as a scanner's camera sees them: each dot a square of several pixels, and a white
// border all round for the quiet zone that the roll's paper gives the real label.
inline QImage asSeenByAScanner(const QImage& dots, int pixelsPerDot = 4, int border = 40) {
    const QImage opaque = dots.convertToFormat(QImage::Format_RGB32);
    QImage view(opaque.width() * pixelsPerDot + 2 * border, opaque.height() * pixelsPerDot + 2 * border,
                QImage::Format_RGB32);
    view.fill(Qt::white);
    QPainter painter(&view);
    painter.drawImage(QRect(border, border, opaque.width() * pixelsPerDot, opaque.height() * pixelsPerDot),
                      opaque);
    return view;
}
