// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a PNG file: the structure check and the bounded decoder never crash or read
// outside the bytes, nothing the check refuses is decoded, and what is decoded stays within the bound.
// What the one-inflation decoder of plain PNGs makes of a file is what Qt's reader makes of it.
//
// The first byte chooses how the rest is framed, so that mutations reach the chunks instead of
// failing at the signature, a checksum or the deflate stream: bit 0 corrects every checksum, bit 1 puts
// the signature and the header of an 8 x 8 RGBA picture in front, bit 2 puts IEND behind, and bit 3
// makes the next byte n and the 2n bytes after it filtered rows, compressed into an IDAT chunk that
// follows the header (8 rows of 33 bytes are the whole picture).
#include "base/PictureDecoder.h"
#include "base/PngStructure.h"

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray bytes(4, '\0');
    qToBigEndian<std::uint32_t>(static_cast<std::uint32_t>(data.size()), bytes.data());
    bytes.append(type, 4);
    bytes.append(data);
    bytes.append(4, '\0');
    return bytes;
}

// Writes each whole chunk's checksum after the signature, as far as the chunks fit.
void correctChecksums(QByteArray& png) {
    qsizetype at = 8;
    while (png.size() - at >= 12) {
        const std::uint32_t length = qFromBigEndian<std::uint32_t>(png.constData() + at);
        if (length > static_cast<std::uint64_t>(png.size() - at - 12))
            return;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + at + 4), length + 4);
        qToBigEndian<std::uint32_t>(static_cast<std::uint32_t>(crc), png.data() + at + 8 + length);
        at += 12 + static_cast<qsizetype>(length);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        qInstallMessageHandler(silence);
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    const std::uint8_t framing = data[0];
    QByteArray png(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if ((framing & 8) && !png.isEmpty()) {
        const qsizetype rows = std::min<qsizetype>(2 * static_cast<std::uint8_t>(png[0]), png.size() - 1);
        const QByteArray raw = png.mid(1, rows);
        QByteArray compressed(static_cast<qsizetype>(compressBound(static_cast<uLong>(raw.size()))), '\0');
        uLongf length = static_cast<uLongf>(compressed.size());
        if (compress(reinterpret_cast<Bytef*>(compressed.data()), &length,
                     reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size())) != Z_OK)
            std::abort();
        compressed.truncate(static_cast<qsizetype>(length));
        png = chunk("IDAT", compressed) + png.mid(1 + rows);
    }
    if (framing & 2) {
        QByteArray header(13, '\0');
        qToBigEndian<std::uint32_t>(8, header.data());
        qToBigEndian<std::uint32_t>(8, header.data() + 4);
        header[8] = 8; // bits per channel
        header[9] = 6; // RGBA
        png.prepend(chunk("IHDR", header));
        png.prepend("\x89PNG\r\n\x1A\n", 8);
    }
    if (framing & 4)
        png.append(chunk("IEND", {}));
    if (framing & 1)
        correctChecksums(png);

    const bool safe = pngStructureIsSafe(png);
    if (pngStructureIsSafe(png) != safe)
        std::abort();
    if (const std::optional<QImage> plain = decodePlainPng(png, MaxPicturePixels)) {
        if (!safe || !pictureSizeAllowed(plain->width(), plain->height()))
            std::abort();
        QImage byQt;
        if (!byQt.loadFromData(png, "PNG") || byQt != *plain)
            std::abort();
    }
    for (const char* format : {"png", static_cast<const char*>(nullptr)}) {
        const QImage picture = decodeBoundedPicture(png, format);
        if (picture.isNull())
            continue;
        if (!pictureSizeAllowed(picture.width(), picture.height()))
            std::abort();
        // A PNG (named, or told by its signature) is only decoded once the check has passed it.
        if (!safe && (format != nullptr || png.startsWith("\x89PNG\r\n\x1A\n")))
            std::abort();
    }
    return 0;
}
