// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/PictureCodec.h"

#include "base/PictureDecoder.h"
#include "qr/GifWriter.h"
#include "qr/PictureScaling.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;

void putLe16(char* at, std::uint16_t value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
}

void putLe32(char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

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
    const int width = rgb.width();
    const int height = rgb.height();
    const qsizetype stride = qsizetype(width) * 4;
    const qsizetype imageSize = stride * height;
    const qsizetype headers = FileHeaderSize + InfoHeaderSize;

    QByteArray file(headers + imageSize, '\0');
    char* out = file.data();
    out[0] = 'B';
    out[1] = 'M';
    putLe32(out + 2, static_cast<std::uint32_t>(headers + imageSize));
    putLe32(out + 10, static_cast<std::uint32_t>(headers));
    putLe32(out + 14, InfoHeaderSize);
    putLe32(out + 18, static_cast<std::uint32_t>(width));
    putLe32(out + 22, static_cast<std::uint32_t>(height)); // positive: rows stored bottom-up
    putLe16(out + 26, 1);
    putLe16(out + 28, 32);
    putLe32(out + 34, static_cast<std::uint32_t>(imageSize));

    char* pixels = out + headers;
    for (int y = 0; y < height; ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(height - 1 - y));
        char* row = pixels + stride * y;
        for (int x = 0; x < width; ++x) {
            // The fourth byte stays 0: a BMP without an alpha mask.
            putLe32(row + 4 * x, source[x] & 0x00FFFFFFu);
        }
    }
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
