// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PictureFixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <initializer_list>

namespace PictureFixtures {

namespace {

QByteArray little16(std::uint16_t value) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray little32(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Codes of `bits` bits each, packed from the lowest bit of each byte up, as GIF's LZW stream is.
QByteArray packCodes(std::initializer_list<int> codes, int bits) {
    QByteArray packed;
    std::uint32_t pending = 0;
    int pendingBits = 0;
    for (int code : codes) {
        pending |= static_cast<std::uint32_t>(code) << pendingBits;
        pendingBits += bits;
        while (pendingBits >= 8) {
            packed.append(static_cast<char>(pending & 0xFF));
            pending >>= 8;
            pendingBits -= 8;
        }
    }
    if (pendingBits > 0)
        packed.append(static_cast<char>(pending & 0xFF));
    return packed;
}

// One 2 x 2 frame of a single colour index. With a minimum code size of 2, codes are 3 bits wide as
// long as the table stays below 8 entries: a clear code after every two pixels keeps it there.
QByteArray frame(int index) {
    constexpr int Clear = 4;
    constexpr int End = 5;
    const QByteArray codes = packCodes({Clear, index, index, Clear, index, index, End}, 3);
    QByteArray bytes;
    bytes.append('\x2C');
    bytes += little16(0) + little16(0) + little16(2) + little16(2);
    bytes.append('\0');                            // no local colour table, not interlaced
    bytes.append('\x02');                          // LZW minimum code size
    bytes.append(static_cast<char>(codes.size())); // one data sub-block
    bytes += codes;
    bytes.append('\0');
    return bytes;
}

} // namespace

QByteArray bmpHeader(std::int32_t width, std::int32_t height) {
    QByteArray header = QByteArray("BM") + little32(54) + little32(0) + little32(54);
    header += little32(40) + little32(static_cast<std::uint32_t>(width)) +
              little32(static_cast<std::uint32_t>(height));
    header += little16(1) + little16(24) + QByteArray(24, '\0');
    return header;
}

QByteArray withExifOrientation(const QByteArray& jpeg, std::uint16_t orientation) {
    // A little-endian TIFF header, then the first directory at offset 8 with one entry: tag 0x0112,
    // type SHORT, one value held in the entry itself; no next directory.
    QByteArray tiff = QByteArray("II") + little16(42) + little32(8);
    tiff += little16(1) + little16(0x0112) + little16(3) + little32(1) + little16(orientation) + little16(0);
    tiff += little32(0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    QByteArray length(2, '\0');
    qToBigEndian(static_cast<std::uint16_t>(payload.size() + 2), length.data());
    segment += length + payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray jpeg(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    return writer.write(picture) ? bytes : QByteArray();
}

QByteArray png(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(picture);
    return bytes;
}

QImage markedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    }
    return picture;
}

bool isRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

QByteArray twoFrameGif() {
    QByteArray gif("GIF89a");
    gif += little16(2) + little16(2);
    gif.append('\x91'); // a global table of 4 colours
    gif.append('\0');   // background index
    gif.append('\0');   // aspect ratio
    gif += QByteArray("\x00\x00\x00"
                      "\xFF\x00\x00"
                      "\x00\x00\xFF"
                      "\xFF\xFF\xFF",
                      12);
    gif += frame(1) + frame(2);
    gif.append('\x3B');
    return gif;
}

} // namespace PictureFixtures
