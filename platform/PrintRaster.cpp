// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintRaster.h"

#include "base/PictureBound.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Tenths of a millimetre in an inch.
constexpr std::int64_t TenthsPerInch = 254;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return -floorDiv(-a, b);
}

// For each dot of the span, the picture pixel under its centre, along one axis: the rectangle starts
// at from and is length tenths long, the picture pixels long.
std::vector<int> sourcePixels(const DotSpan& span, std::int64_t from, std::int64_t length, int pixels,
                              int dotsPerInch) {
    std::vector<int> source(static_cast<std::size_t>(span.count));
    for (std::int64_t k = 0; k < span.count; ++k) {
        // Dot i's centre is (2i + 1) x 254 / (2 dpi) tenths; its place in the rectangle, in pixels.
        const std::int64_t i = span.first + k;
        const std::int64_t offset = (2 * i + 1) * TenthsPerInch - 2 * dotsPerInch * from;
        const std::int64_t pixel = floorDiv(offset * pixels, 2 * dotsPerInch * length);
        source[static_cast<std::size_t>(k)] =
            static_cast<int>(std::clamp<std::int64_t>(pixel, 0, pixels - 1));
    }
    return source;
}

bool dotsFit(const DotSpan& across, const DotSpan& down) {
    return pictureSizeAllowed(across.count, down.count);
}

// The printer's resolution, or the highest below it at which the part stays within the picture bound.
int boundedDotsPerInch(const QRect& tenths, int dotsPerInch) {
    const auto fits = [&tenths](int dpi) {
        return dotsFit(dotSpan(tenths.x(), tenths.width(), dpi), dotSpan(tenths.y(), tenths.height(), dpi));
    };
    if (fits(dotsPerInch))
        return dotsPerInch;
    // Estimated from the sides and the area, then corrected to the highest that fits.
    const DotSpan across = dotSpan(tenths.x(), tenths.width(), dotsPerInch);
    const DotSpan down = dotSpan(tenths.y(), tenths.height(), dotsPerInch);
    const double sides = std::min(static_cast<double>(MaxPictureSide) / static_cast<double>(across.count),
                                  static_cast<double>(MaxPictureSide) / static_cast<double>(down.count));
    const double area = std::sqrt(static_cast<double>(MaxPicturePixels) /
                                  (static_cast<double>(across.count) * static_cast<double>(down.count)));
    int dpi = std::clamp(static_cast<int>(dotsPerInch * std::min(sides, area)), 1, dotsPerInch);
    while (dpi > 1 && !fits(dpi))
        --dpi;
    while (dpi < dotsPerInch && fits(dpi + 1))
        ++dpi;
    return dpi;
}

template <typename Pixel>
void copySampled(const QImage& source, QImage& target, const std::vector<int>& columns,
                 const std::vector<int>& rows) {
    for (int y = 0; y < target.height(); ++y) {
        const auto* from =
            reinterpret_cast<const Pixel*>(source.constScanLine(rows[static_cast<std::size_t>(y)]));
        auto* to = reinterpret_cast<Pixel*>(target.scanLine(y));
        for (int x = 0; x < target.width(); ++x)
            to[x] = from[columns[static_cast<std::size_t>(x)]];
    }
}

// The picture as paper shows it: transparent parts white.
QImage onWhite(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    return opaque;
}

} // namespace

DotSpan dotSpan(std::int64_t from, std::int64_t length, int dotsPerInch) {
    if (length <= 0 || dotsPerInch <= 0)
        return {};
    // The first dot whose centre is at from or after it, and the first one at from + length or after.
    const std::int64_t first = ceilDiv(2 * dotsPerInch * from - TenthsPerInch, 2 * TenthsPerInch);
    const std::int64_t end = ceilDiv(2 * dotsPerInch * (from + length) - TenthsPerInch, 2 * TenthsPerInch);
    return {first, std::max<std::int64_t>(0, end - first)};
}

QImage sampledDots(const QImage& picture, const TenthsRect& tenths, const DotSpan& across,
                   const DotSpan& down, int dotsPerInch) {
    if (picture.isNull() || across.count <= 0 || down.count <= 0 || tenths.width <= 0 || tenths.height <= 0 ||
        !dotsFit(across, down))
        return QImage();
    const bool alpha = picture.hasAlphaChannel();
    const QImage source = picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage dots(static_cast<int>(across.count), static_cast<int>(down.count), source.format());
    if (dots.isNull())
        return dots;
    const std::vector<int> columns =
        sourcePixels(across, tenths.left, tenths.width, source.width(), dotsPerInch);
    const std::vector<int> rows = sourcePixels(down, tenths.top, tenths.height, source.height(), dotsPerInch);
    copySampled<QRgb>(source, dots, columns, rows);
    return dots;
}

QImage monochromeDots(const QImage& dots) {
    if (dots.isNull())
        return dots;
    const QImage source = dots.convertToFormat(QImage::Format_RGB32);
    QImage image(source.width(), source.height(), QImage::Format_Mono);
    if (image.isNull())
        return image;
    // Index 0 black, as the PDF writer wants it to keep the page one bit deep.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < source.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* to = image.scanLine(y);
        std::fill(to, to + image.bytesPerLine(), uchar{0});
        for (int x = 0; x < source.width(); ++x) {
            if (qGray(from[x]) >= 128)
                to[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
        }
    }
    return image;
}

PrinterDots printerDots(const QImage& picture, const QRect& tenths, const PrinterRaster& printer) {
    PrinterDots dots;
    if (picture.isNull() || tenths.width() <= 0 || tenths.height() <= 0 || printer.dotsPerInch <= 0)
        return dots;
    dots.dotsPerInch = boundedDotsPerInch(tenths, printer.dotsPerInch);
    const DotSpan across = dotSpan(tenths.x(), tenths.width(), dots.dotsPerInch);
    const DotSpan down = dotSpan(tenths.y(), tenths.height(), dots.dotsPerInch);
    if (!dotsFit(across, down))
        return dots;
    dots.topLeft = QPoint(static_cast<int>(across.first), static_cast<int>(down.first));
    // A picture drawn for exactly these dots (see labelPageDots) goes as it is, pixel for dot.
    const QImage exact =
        onWhite(picture.size() == QSize(static_cast<int>(across.count), static_cast<int>(down.count))
                    ? picture
                    : sampledDots(picture, {tenths.x(), tenths.y(), tenths.width(), tenths.height()}, across,
                                  down, dots.dotsPerInch));
    dots.image = printer.monochrome ? monochromeDots(exact) : exact;
    return dots;
}
