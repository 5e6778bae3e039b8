// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// PNG files put together chunk by chunk, so tests can forge the fields a decoder trusts.
namespace PngFixtures {

QByteArray signature();

// A chunk with the length of its data and a correct checksum.
QByteArray chunk(QByteArrayView type, QByteArrayView data);

// The start of a chunk that claims `length` bytes of data, followed only by `data`.
QByteArray chunkClaiming(QByteArrayView type, std::uint32_t length, QByteArrayView data);

// An IHDR chunk.
QByteArray header(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace = 0);

// A zlib stream of data at a zlib level, 0 for stored blocks only.
QByteArray zlib(QByteArrayView data, int level = 9);

// A zlib stream of data followed by `zeros` zero bytes, which are never held in memory.
QByteArray zlibFollowedByZeros(QByteArrayView data, std::int64_t zeros);

// Signature, header, the given chunks between header and IEND.
QByteArray file(const QByteArray& headerChunk, const QByteArray& chunks);

// A sound 8-bit RGB PNG of width x height black pixels.
QByteArray blackRgb(std::uint32_t width, std::uint32_t height);

// 80 bytes: a 1 x 1 PNG whose tEXt chunk claims 0x7ffffff0 bytes. Decoders that trust the length
// reserve two gigabytes for it.
QByteArray claimingTwoGigabytes();

// A 1 x 1 RGB PNG whose image data hold the pixel and then `zeros` more inflated bytes, which decoders
// inflate and ignore.
QByteArray inflatingBeyondItsPixels(std::int64_t zeros);

} // namespace PngFixtures
