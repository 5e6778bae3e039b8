// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/PngWriting.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

void putBe32(QByteArray& out, std::uint32_t value) {
    out.append(static_cast<char>(value >> 24));
    out.append(static_cast<char>(value >> 16));
    out.append(static_cast<char>(value >> 8));
    out.append(static_cast<char>(value));
}

void appendChunk(QByteArray& file, const char (&type)[5], const QByteArray& data) {
    putBe32(file, static_cast<std::uint32_t>(data.size()));
    const qsizetype start = file.size();
    file.append(type, 4);
    file.append(data);
    const auto* checked = reinterpret_cast<const Bytef*>(file.constData() + start);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), checked, static_cast<uInt>(file.size() - start));
    putBe32(file, static_cast<std::uint32_t>(crc));
}

} // namespace

QByteArray twoColourPng(const QImage& picture) {
    if (picture.isNull() || picture.format() != QImage::Format_RGB32)
        return {};
    const int width = picture.width();
    const int height = picture.height();
    const std::uint32_t first =
        reinterpret_cast<const std::uint32_t*>(picture.constScanLine(0))[0] & 0xFFFFFFu;
    std::uint32_t second = first;
    bool secondSeen = false;

    // Each row: filter type 0, then the pixels eight to a byte, the leftmost in the high bit.
    const std::size_t rowBytes = 1 + (static_cast<std::size_t>(width) + 7) / 8;
    std::vector<Bytef> raw(rowBytes * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        Bytef* bits = raw.data() + rowBytes * static_cast<std::size_t>(y) + 1;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x] & 0xFFFFFFu;
            if (pixel == first)
                continue;
            if (!secondSeen) {
                second = pixel;
                secondSeen = true;
            } else if (pixel != second) {
                return {};
            }
            bits[x >> 3] = static_cast<Bytef>(bits[x >> 3] | (0x80u >> (x & 7)));
        }
    }

    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    QByteArray packed(static_cast<qsizetype>(packedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(),
                  static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    packed.truncate(static_cast<qsizetype>(packedSize));

    QByteArray header;
    putBe32(header, static_cast<std::uint32_t>(width));
    putBe32(header, static_cast<std::uint32_t>(height));
    header.append(char(1)); // bit depth
    header.append(char(3)); // colour type: palette
    header.append(char(0)); // deflate
    header.append(char(0)); // adaptive filtering
    header.append(char(0)); // not interlaced
    QByteArray palette;
    for (const std::uint32_t colour : {first, second}) {
        palette.append(static_cast<char>(colour >> 16));
        palette.append(static_cast<char>(colour >> 8));
        palette.append(static_cast<char>(colour));
    }

    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    file.reserve(8 + 25 + 18 + 12 + packed.size() + 12);
    appendChunk(file, "IHDR", header);
    appendChunk(file, "PLTE", palette);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", QByteArray());
    return file;
}
