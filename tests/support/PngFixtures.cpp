// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PngFixtures.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace PngFixtures {

namespace {

// Builds PNG files byte by byte, well-formed ones as well as ones whose lengths or compressed data
// go beyond what they should hold. chunk() frames data with its length and checksum, header() and
// the zlib functions supply the contents, and file() puts signature, header, chunks and IEND in
// order.
QByteArray bigEndian(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Streams `zeros` zero bytes after data through deflate, in pieces.
QByteArray deflateStream(QByteArrayView data, std::int64_t zeros, int level) {
    z_stream stream{};
    if (deflateInit(&stream, level) != Z_OK)
        return {};
    QByteArray out;
    std::vector<Bytef> buffer(1 << 16);
    // One piece of 1 MiB is fed again and again, so the zeros never stand in memory as a whole:
    // 3000000 zeros go in as 1048576, 1048576 and 902848.
    const std::vector<Bytef> zeroPiece(1 << 20, 0);
    const auto pump = [&](const Bytef* in, std::size_t size, int flush) {
        stream.next_in = const_cast<Bytef*>(in);
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            // A full buffer may mean that more output is waiting, so the loop ends only once room
            // is left over and all input is taken.
            out.append(reinterpret_cast<const char*>(buffer.data()),
                       static_cast<qsizetype>(buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0 || stream.avail_in != 0);
    };
    pump(reinterpret_cast<const Bytef*>(data.data()), static_cast<std::size_t>(data.size()), Z_NO_FLUSH);
    while (zeros > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(zeros, zeroPiece.size()));
        pump(zeroPiece.data(), piece, Z_NO_FLUSH);
        zeros -= static_cast<std::int64_t>(piece);
    }
    // Must come last and just once: it writes out what deflate still holds back and ends the
    // stream with its checksum.
    pump(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

} // namespace

QByteArray signature() {
    return QByteArray("\x89PNG\r\n\x1A\n", 8);
}

QByteArray chunk(QByteArrayView type, QByteArrayView data) {
    QByteArray bytes = bigEndian(static_cast<std::uint32_t>(data.size()));
    bytes.append(type);
    bytes.append(data);
    // The checksum covers type and data but not the length, hence the 4 bytes skipped.
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData() + 4),
                            static_cast<uInt>(bytes.size() - 4));
    bytes.append(bigEndian(static_cast<std::uint32_t>(crc)));
    return bytes;
}

// Writes the length as given, whatever the size of data, and adds no checksum.
QByteArray chunkClaiming(QByteArrayView type, std::uint32_t length, QByteArrayView data) {
    QByteArray bytes = bigEndian(length);
    bytes.append(type);
    bytes.append(data);
    return bytes;
}

QByteArray header(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace) {
    QByteArray data = bigEndian(width) + bigEndian(height);
    data.append(static_cast<char>(bitDepth));
    data.append(static_cast<char>(colourType));
    data.append('\0'); // deflate
    data.append('\0'); // adaptive filtering
    data.append(static_cast<char>(interlace));
    return chunk("IHDR", data);
}

QByteArray zlib(QByteArrayView data, int level) {
    return deflateStream(data, 0, level);
}

QByteArray zlibFollowedByZeros(QByteArrayView data, std::int64_t zeros) {
    return deflateStream(data, zeros, 9);
}

QByteArray file(const QByteArray& headerChunk, const QByteArray& chunks) {
    return signature() + headerChunk + chunks + chunk("IEND", {});
}

QByteArray blackRgb(std::uint32_t width, std::uint32_t height) {
    // Each row: filter byte 0 and three zero bytes a pixel.
    const QByteArray rows(qsizetype(height) * (1 + 3 * qsizetype(width)), '\0');
    return file(header(width, height, 8, 2), chunk("IDAT", zlib(rows)));
}

QByteArray claimingTwoGigabytes() {
    QByteArray png = signature() + header(1, 1, 8, 2);
    const QByteArray text("Comment\0the rest of the text is missing", 39);
    // Claims 2147483632 bytes where 39 follow, and the file ends there, without IDAT or IEND.
    png += chunkClaiming("tEXt", 0x7FFFFFF0, text);
    return png;
}

// The header calls for 4 bytes of pixel data; the zeros inflate after them, inside a chunk whose
// length and checksum are correct.
QByteArray inflatingBeyondItsPixels(std::int64_t zeros) {
    const QByteArray row(4, '\0'); // filter byte and one black pixel
    return file(header(1, 1, 8, 2), chunk("IDAT", zlibFollowedByZeros(row, zeros)));
}

} // namespace PngFixtures
