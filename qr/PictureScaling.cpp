// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/PictureScaling.h"

#include "qr/PictureCodec.h"
#include "qr/RasterStretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

QImage stretchBitmap(const QImage& source, int width, int height) {
    if (source.isNull() || !pictureSizeAllowed(width, height))
        return {};
    const QImage rgb =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    QImage target(width, height, QImage::Format_RGB32);
    if (target.isNull())
        return {};
    const RasterView view{reinterpret_cast<const std::uint32_t*>(rgb.constBits()), rgb.width(), rgb.height(),
                          static_cast<std::size_t>(rgb.bytesPerLine() / 4)};
    stretchRaster(view, reinterpret_cast<std::uint32_t*>(target.bits()),
                  static_cast<std::size_t>(target.bytesPerLine() / 4), width, height);
    return target;
}

void drawBitmapAt(QImage& base, const QImage& top, qint64 x, qint64 y) {
    if (base.isNull() || top.isNull())
        return;
    const QImage rgb = top.format() == QImage::Format_RGB32 ? top : top.convertToFormat(QImage::Format_RGB32);
    const qint64 left = std::max<qint64>(x, 0);
    const qint64 right = std::min<qint64>(x + rgb.width(), base.width());
    const qint64 upper = std::max<qint64>(y, 0);
    const qint64 lower = std::min<qint64>(y + rgb.height(), base.height());
    if (left >= right || upper >= lower)
        return;
    for (qint64 row = upper; row < lower; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(base.scanLine(static_cast<int>(row)));
        const auto* in = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(static_cast<int>(row - y)));
        std::memcpy(out + left, in + (left - x), static_cast<std::size_t>(right - left) * 4);
    }
}

qint64 centredOrigin(int baseLength, int topLength, int displacement) {
    const double origin = (double(baseLength) - double(topLength)) / 2.0 + double(displacement);
    return static_cast<qint64>(std::trunc(origin));
}

QByteArray scalePicture(const QByteArray& bmp, int width, int height) {
    if (!pictureSizeAllowed(width, height))
        return {};
    return bitmapToBmp(stretchBitmap(pictureToBitmap(bmp), width, height));
}

QByteArray overlayCentred(const QByteArray& base, const QByteArray& top, int dx, int dy) {
    QImage combined = pictureToBitmap(base);
    const QImage overlay = pictureToBitmap(top);
    drawBitmapAt(combined, overlay, centredOrigin(combined.width(), overlay.width(), dx),
                 centredOrigin(combined.height(), overlay.height(), dy));
    return bitmapToBmp(combined);
}
