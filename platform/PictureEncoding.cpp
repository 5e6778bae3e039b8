// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PictureEncoding.h"

#include <QBuffer>
#include <QImageWriter>

#include <zlib.h>

#include <cstdint>
#include <optional>

namespace {

// Labels carry thin bars and small text; a high quality keeps their edges readable in a JPEG.
constexpr int JpegQuality = 95;

// One pixel of a label's picture is 0.1 mm (254 dpi). Written into the file, so that another program
// prints or places the picture at the label's true size instead of guessing a screen resolution.
constexpr int PixelsPerMetre = 10'000;

// Labels are mostly black text and bars on white. When every pixel is grey, an 8-bit grey copy holds
// exactly the same picture in a quarter of the bytes, which is written several times faster (a batch
// of labels spends most of its time there), and the file is smaller.
std::optional<QImage> exactGreyCopy(const QImage& picture) {
    if (picture.format() != QImage::Format_RGB32)
        return std::nullopt;
    QImage grey(picture.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return std::nullopt;
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int red = qRed(in[x]);
            if (red != qGreen(in[x]) || red != qBlue(in[x]))
                return std::nullopt;
            out[x] = static_cast<uchar>(red);
        }
    }
    return grey;
}

void appendBigEndian(QByteArray& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

// A chunk: its length, its type and data, and the CRC-32 of type and data.
void appendChunk(QByteArray& out, const char* type, const QByteArray& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* typed = reinterpret_cast<const Bytef*>(out.constData() + start);
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(out.size() - start))));
}

// An 8-bit grey PNG written directly. Every row is filtered "Up" (the difference to the row above):
// a label's white areas and vertical bars repeat from row to row and become runs of zeros, which the
// fastest deflate level packs well, so no time goes on choosing filters per row as a general codec
// does. Empty bytes when zlib fails.
QByteArray greyPng(const QImage& grey) {
    const int width = grey.width();
    const int height = grey.height();
    QByteArray filtered(static_cast<qsizetype>(height) * (width + 1), Qt::Uninitialized);
    char* at = filtered.data();
    for (int y = 0; y < height; ++y) {
        const uchar* line = grey.constScanLine(y);
        const uchar* above = y > 0 ? grey.constScanLine(y - 1) : nullptr;
        *at++ = 2; // filter type Up; on the first row it is the row itself
        for (int x = 0; x < width; ++x)
            *at++ = static_cast<char>(above ? line[x] - above[x] : line[x]);
    }
    // Runs of equal bytes are what a filtered label consists of: run-length matching packs them as
    // well as the general search, in a fraction of the time.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
        return {};
    QByteArray packed(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(filtered.size()))),
                      Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(filtered.data());
    stream.avail_in = static_cast<uInt>(filtered.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int status = deflate(&stream, Z_FINISH);
    const uLong packedSize = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return {};
    packed.resize(static_cast<qsizetype>(packedSize));

    QByteArray header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits, grey, deflate, adaptive filtering, no interlace.
    header.append("\x08\x00\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    QByteArray density;
    appendBigEndian(density, PixelsPerMetre);
    appendBigEndian(density, PixelsPerMetre);
    density.append('\x01'); // the unit is the metre
    appendChunk(png, "pHYs", density);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace

QByteArray encodePicture(const QImage& picture, ExportFormat format) {
    if (picture.isNull())
        return {};
    if (format == ExportFormat::Png) {
        if (const std::optional<QImage> grey = exactGreyCopy(picture))
            return greyPng(*grey);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer,
                        format == ExportFormat::Png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    if (format == ExportFormat::Jpeg)
        writer.setQuality(JpegQuality);
    // JPEG has no alpha channel; a capture is opaque anyway, so drop it rather than let the codec guess.
    QImage opaque = format == ExportFormat::Jpeg ? picture.convertToFormat(QImage::Format_RGB32) : picture;
    opaque.setDotsPerMeterX(PixelsPerMetre);
    opaque.setDotsPerMeterY(PixelsPerMetre);
    if (!writer.write(opaque))
        return {};
    return bytes;
}
