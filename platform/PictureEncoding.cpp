// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PictureEncoding.h"

#include <QBuffer>
#include <QImageWriter>

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

// Labels carry thin bars and small text; a high quality keeps their edges readable in a JPEG.
constexpr int JpegQuality = 95;

// One pixel of a label's picture is 0.1 mm (254 dpi). Written into the file, so that another program
// prints or places the picture at the label's true size instead of guessing a screen resolution.
constexpr int PixelsPerMetre = 10'000;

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

// A PNG of grey pixels, bitDepth 1 or 8, from its rows already filtered: each row a filter byte and
// its pixels. Runs of equal bytes are what a filtered label consists of: run-length matching packs
// them as well as the general search, in a fraction of the time. Empty bytes when zlib fails.
QByteArray greyPngOfFilteredRows(int width, int height, int bitDepth, QByteArray& filtered) {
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
    // The bit depth, grey, deflate, adaptive filtering, no interlace.
    header.append(static_cast<char>(bitDepth));
    header.append("\x00\x00\x00\x00", 4);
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

// Every row is filtered "Up" (the difference to the row above): a label's white areas and vertical
// bars repeat from row to row and become runs of zeros, so no time goes on choosing filters per row as
// a general codec does.
constexpr char FilterUp = 2;

// A row's filter byte and the row less the row above, into out; returns the end of what it wrote.
char* upFilteredRow(const uchar* row, const uchar* above, qsizetype length, char* out) {
    *out++ = FilterUp;
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= length; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i there = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(here, there));
    }
#endif
    for (; i < length; ++i)
        out[i] = static_cast<char>(row[i] - above[i]);
    return out + length;
}

// The grey values of a row of pixels into out, four pixels a vector where the processor has them.
// False when a pixel is not grey (its red, green and blue differ).
#if defined(__SSE2__)
bool greyRow(const QRgb* in, int width, uchar* out) {
    const __m128i lowTwoBytes = _mm_set1_epi32(0xFFFF);
    __m128i differences = _mm_setzero_si128();
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 4));
        // Red against green and green against blue, side by side: all zero for a grey pixel.
        differences = _mm_or_si128(differences,
                                   _mm_and_si128(_mm_xor_si128(left, _mm_srli_epi32(left, 8)), lowTwoBytes));
        differences = _mm_or_si128(
            differences, _mm_and_si128(_mm_xor_si128(right, _mm_srli_epi32(right, 8)), lowTwoBytes));
        const __m128i mask = _mm_set1_epi32(0xFF);
        const __m128i words = _mm_packs_epi32(_mm_and_si128(left, mask), _mm_and_si128(right, mask));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(differences, _mm_setzero_si128())) != 0xFFFF)
        return false;
    for (; x < width; ++x) {
        if (((in[x] ^ (in[x] >> 8)) & 0xFFFFu) != 0)
            return false;
        out[x] = static_cast<uchar>(in[x]);
    }
    return true;
}
#else
bool greyRow(const QRgb* in, int width, uchar* out) {
    std::uint32_t differences = 0;
    for (int x = 0; x < width; ++x) {
        differences |= (in[x] ^ (in[x] >> 8)) & 0xFFFFu;
        out[x] = static_cast<uchar>(in[x]);
    }
    return differences == 0;
}
#endif

// Labels are mostly black text and bars on white. When every pixel is grey, 8 bits of grey hold
// exactly the same picture in a quarter of the bytes, which is written several times faster (a batch
// of labels spends most of its time there), and the file is smaller. The grey values and the rows'
// filter are made in one pass over the capture. Nothing when a pixel is not grey.
std::optional<QByteArray> greyPng(const QImage& picture) {
    if (picture.format() != QImage::Format_RGB32)
        return std::nullopt;
    const int width = picture.width();
    const int height = picture.height();
    QByteArray filtered(static_cast<qsizetype>(height) * (width + 1), Qt::Uninitialized);
    QByteArray previous(width, '\0');
    QByteArray current(width, '\0');
    char* at = filtered.data();
    for (int y = 0; y < height; ++y) {
        auto* grey = reinterpret_cast<uchar*>(current.data());
        if (!greyRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), width, grey))
            return std::nullopt;
        // Against the row of zeros above the first, the filter leaves the first row as it is.
        at = upFilteredRow(grey, reinterpret_cast<const uchar*>(previous.constData()), width, at);
        std::swap(previous, current);
    }
    return greyPngOfFilteredRows(width, height, 8, filtered);
}

// Black (0x000000) and white (0xFFFFFF) are the two colours whose next value, in 24 bits, is at most
// 1: the lowest bit tells them apart, and any other colour leaves a bit above it in the result.
std::uint32_t notBlackOrWhite(QRgb pixel) {
    return ((pixel + 1) & 0xFFFFFFu) >> 1;
}

#if defined(__SSE2__)
// The bytes of eight pixels whose order of bits is reversed: the vector masks below put the leftmost
// pixel in the lowest bit, the PNG row wants it in the highest.
constexpr std::array<uchar, 256> ReversedBits = [] {
    std::array<uchar, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            reversed |= ((byte >> bit) & 1u) << (7 - bit);
        table[byte] = static_cast<uchar>(reversed);
    }
    return table;
}();

// A row's whole bytes four pixels a vector: white lanes give the mask, and a lane that is neither
// black nor white clears the running "all black or white" mask, checked once at the row's end. A
// label's row packs about eight times faster so than a pixel at a time, which mattered: packing was
// the largest part of writing a batch picture.
bool packedWholeBytes(const QRgb* in, int wholeBytes, uchar* bits) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    __m128i allBlackOrWhite = _mm_set1_epi32(-1);
    for (int byte = 0; byte < wholeBytes; ++byte) {
        const __m128i left =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + byte * 8)), colour);
        const __m128i right =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + byte * 8 + 4)), colour);
        const __m128i leftWhite = _mm_cmpeq_epi32(left, colour);
        const __m128i rightWhite = _mm_cmpeq_epi32(right, colour);
        const __m128i leftKnown = _mm_or_si128(leftWhite, _mm_cmpeq_epi32(left, _mm_setzero_si128()));
        const __m128i rightKnown = _mm_or_si128(rightWhite, _mm_cmpeq_epi32(right, _mm_setzero_si128()));
        allBlackOrWhite = _mm_and_si128(allBlackOrWhite, _mm_and_si128(leftKnown, rightKnown));
        const int white =
            _mm_movemask_ps(_mm_castsi128_ps(leftWhite)) | _mm_movemask_ps(_mm_castsi128_ps(rightWhite)) << 4;
        bits[byte] = ReversedBits[static_cast<std::size_t>(white)];
    }
    return _mm_movemask_epi8(allBlackOrWhite) == 0xFFFF;
}
#else
// Eight pixels as one byte of a 1-bit row, the leftmost in the high bit, white 1.
uchar packedEight(const QRgb* eight, std::uint32_t& odd) {
    unsigned packed = 0;
    for (int i = 0; i < 8; ++i) {
        odd |= notBlackOrWhite(eight[i]);
        packed = packed << 1 | (eight[i] & 1u);
    }
    return static_cast<uchar>(packed);
}

bool packedWholeBytes(const QRgb* in, int wholeBytes, uchar* bits) {
    std::uint32_t odd = 0;
    for (int byte = 0; byte < wholeBytes; ++byte)
        bits[byte] = packedEight(in + byte * 8, odd);
    return odd == 0;
}
#endif

// A label of pure black and white, as its thermal printer prints it, packed eight pixels to a byte
// (the leftmost in the high bit, white 1) straight from the capture: the same pixels as the grey
// file in an eighth of the bytes, and so much less to deflate. Nothing when a pixel is another colour.
std::optional<QByteArray> blackAndWhitePng(const QImage& picture) {
    if (picture.format() != QImage::Format_RGB32)
        return std::nullopt;
    const int width = picture.width();
    const int height = picture.height();
    const qsizetype rowBytes = (static_cast<qsizetype>(width) + 7) / 8;
    QByteArray filtered(static_cast<qsizetype>(height) * (rowBytes + 1), Qt::Uninitialized);
    QByteArray previous(rowBytes, '\0');
    QByteArray current(rowBytes, '\0');
    char* at = filtered.data();
    const int wholeBytes = width / 8;
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* bits = reinterpret_cast<uchar*>(current.data());
        if (!packedWholeBytes(in, wholeBytes, bits))
            return std::nullopt;
        if (wholeBytes < rowBytes) {
            // The last byte's unused low bits are zero.
            std::uint32_t odd = 0;
            unsigned packed = 0;
            for (int x = wholeBytes * 8; x < width; ++x) {
                odd |= notBlackOrWhite(in[x]);
                packed |= (in[x] & 1u) << (7 - (x & 7));
            }
            if (odd != 0)
                return std::nullopt;
            bits[wholeBytes] = static_cast<uchar>(packed);
        }
        at = upFilteredRow(bits, reinterpret_cast<const uchar*>(previous.constData()), rowBytes, at);
        std::swap(previous, current);
    }
    return greyPngOfFilteredRows(width, height, 1, filtered);
}

} // namespace

QByteArray encodeLabelPicture(const QImage& picture, ExportFormat format) {
    if (format == ExportFormat::Png && !picture.isNull()) {
        if (std::optional<QByteArray> bilevel = blackAndWhitePng(picture))
            return *std::move(bilevel);
    }
    return encodePicture(picture, format);
}

QByteArray encodePicture(const QImage& picture, ExportFormat format) {
    if (picture.isNull())
        return {};
    if (format == ExportFormat::Png) {
        if (std::optional<QByteArray> grey = greyPng(picture))
            return *std::move(grey);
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
