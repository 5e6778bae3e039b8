// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/PictureCodec.h"

#include "base/PictureDecoder.h"
#include "qr/GifWriter.h"
#include "qr/PictureScaling.h"
#include "qr/RasterFiles.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

namespace {

const char* qtFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Bmp:
        return "bmp";
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::Gif:
        return "gif";
    case PictureFormat::Tiff:
        return "tiff";
    case PictureFormat::Png:
        return "png";
    }
    return nullptr;
}

// Decodes outside bytes in the picture's own pixel format through the bounded decoder, which checks
// the structure and the announced size before any pixel is decoded.
QImage decodePicture(const QByteArray& bytes) {
    return decodeBoundedPicture(bytes);
}

// A picture of at most two colours (every QR symbol) as a 1-bit image with those colours, or
// std::nullopt. Written as PNG it has the same pixels in a fraction of the bytes and the time.
std::optional<QImage> asTwoColourImage(const QImage& rgb) {
    if (rgb.format() != QImage::Format_RGB32)
        return std::nullopt;
    QRgb colours[2] = {rgb.pixel(0, 0), rgb.pixel(0, 0)};
    bool secondSeen = false;
    QImage mono(rgb.size(), QImage::Format_Mono);
    if (mono.isNull())
        return std::nullopt;
    mono.fill(0);
    const int width = rgb.width();
    const int height = rgb.height();
    const qsizetype stride = mono.bytesPerLine();
    std::uint8_t* monoBits = mono.bits();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::uint8_t* bits = monoBits + stride * y;
        for (int x0 = 0; x0 < width; x0 += 8) {
            std::uint8_t byte = 0;
            const int end = std::min(x0 + 8, width);
            for (int x = x0; x < end; ++x) {
                const QRgb pixel = row[x];
                if (pixel == colours[0])
                    continue;
                if (!secondSeen) {
                    colours[1] = pixel;
                    secondSeen = true;
                } else if (pixel != colours[1]) {
                    return std::nullopt;
                }
                byte = static_cast<std::uint8_t>(byte | (0x80u >> (x - x0)));
            }
            bits[x0 >> 3] = byte;
        }
    }
    mono.setColorTable({colours[0], colours[1]});
    return mono;
}

} // namespace

QByteArray bitmapToBmp(const QImage& bitmap) {
    if (bitmap.isNull())
        return {};
    const QImage rgb =
        bitmap.format() == QImage::Format_RGB32 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
    const RasterView view{reinterpret_cast<const std::uint32_t*>(rgb.constBits()), rgb.width(), rgb.height(),
                          static_cast<std::size_t>(rgb.bytesPerLine() / 4)};
    QByteArray file(static_cast<qsizetype>(bmpFileSize(view.width, view.height)), Qt::Uninitialized);
    writeBmpFile(view, file.data());
    return file;
}

QByteArray encodeBitmap(const QImage& bitmap, PictureFormat format) {
    if (bitmap.isNull())
        return {};
    if (format == PictureFormat::Gif)
        return encodeGif(bitmap);
    const char* name = qtFormatName(format);
    if (name == nullptr)
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, name);
    const std::optional<QImage> twoColours =
        format == PictureFormat::Png ? asTwoColourImage(bitmap) : std::optional<QImage>();
    if (!writer.write(twoColours ? *twoColours : bitmap))
        return {};
    buffer.close();
    return bytes;
}

std::optional<QByteArray> convertPicture(const QByteArray& bytes, PictureFormat format) {
    const QImage image = decodePicture(bytes);
    if (image.isNull())
        return std::nullopt;
    QByteArray converted = encodeBitmap(image, format);
    if (converted.isEmpty())
        return std::nullopt;
    return converted;
}

QImage pictureToBitmap(const QByteArray& bytes, int width, int height) {
    const QImage decoded = decodePicture(bytes);
    if (decoded.isNull())
        return {};
    QImage bitmap = decoded.convertToFormat(QImage::Format_RGB32);
    const int wantedWidth = width > 0 ? width : bitmap.width();
    const int wantedHeight = height > 0 ? height : bitmap.height();
    if (wantedWidth == bitmap.width() && wantedHeight == bitmap.height())
        return bitmap;
    return stretchBitmap(bitmap, wantedWidth, wantedHeight);
}
