// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/PictureScaling.h"

#include "qr/PictureCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The source pixels [first, last) that one destination pixel takes along one axis. Reducing, the
// spans partition the source; enlarging, each is one source pixel, repeated in order.
struct Span {
    int first;
    int last;
};

std::vector<Span> spansFor(int sourceLength, int targetLength) {
    std::vector<Span> spans(static_cast<std::size_t>(targetLength));
    for (int i = 0; i < targetLength; ++i) {
        const int first = static_cast<int>(qint64(i) * sourceLength / targetLength);
        const int last = static_cast<int>(qint64(i + 1) * sourceLength / targetLength);
        spans[static_cast<std::size_t>(i)] = {first, std::max(last, first + 1)};
    }
    return spans;
}

} // namespace

QImage stretchBitmap(const QImage& source, int width, int height) {
    if (source.isNull() || !pictureSizeAllowed(width, height))
        return {};
    const QImage rgb =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    QImage target(width, height, QImage::Format_RGB32);
    if (target.isNull())
        return {};
    const std::vector<Span> columns = spansFor(rgb.width(), width);
    const std::vector<Span> rows = spansFor(rgb.height(), height);

    const int sourceHeight = rgb.height();
    std::vector<const std::uint32_t*> sourceRows(static_cast<std::size_t>(sourceHeight));
    for (int sy = 0; sy < sourceHeight; ++sy)
        sourceRows[static_cast<std::size_t>(sy)] =
            reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(sy));
    const qsizetype targetStride = target.bytesPerLine();
    std::uint8_t* targetBits = target.bits();

    const Span* previousRow = nullptr;
    for (int y = 0; y < height; ++y) {
        const Span& row = rows[static_cast<std::size_t>(y)];
        auto* out = reinterpret_cast<std::uint32_t*>(targetBits + targetStride * y);
        if (previousRow != nullptr && previousRow->first == row.first && previousRow->last == row.last) {
            std::memcpy(out, targetBits + targetStride * (y - 1), static_cast<std::size_t>(width) * 4);
            continue;
        }
        previousRow = &row;
        for (int x = 0; x < width; ++x) {
            const Span& column = columns[static_cast<std::size_t>(x)];
            std::uint32_t merged = 0xFFFFFFFFu;
            for (int sy = row.first; sy < row.last; ++sy) {
                const std::uint32_t* in = sourceRows[static_cast<std::size_t>(sy)];
                for (int sx = column.first; sx < column.last; ++sx)
                    merged &= in[sx];
            }
            out[x] = merged;
        }
    }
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
