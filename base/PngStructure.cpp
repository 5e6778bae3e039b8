// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PngStructure.h"

#include "base/PictureBound.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr char Signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
constexpr std::uint32_t MaxChunkLength = 0x7FFFFFFF;
constexpr qsizetype ChunkOverhead = 12; // length, type and checksum
constexpr qsizetype HeaderLength = 13;
constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();

// A deflate stream may grow its input: stored blocks add 5 bytes per 65535, and encoders that only use
// deflate's fixed codes spend 9 bits on half of the byte values, an eighth more at worst. More than
// that is never needed to hold the pixels.
constexpr std::uint64_t CompressedImageAllowance = 1024;
// Decoders inflate whatever the image data holds after the last row, so it may run on only a little.
constexpr std::uint64_t InflatedImageSlack = 1024;

// Text and colour profiles are inflated as they are read. Real ones shrink a few times in deflate, a
// bomb a thousand times; since a document may hold thousands of small pictures, what one picture may
// inflate follows its compressed size as well as a fixed bound.
constexpr std::uint64_t MaxInflatedMetadata = 1 << 20;
constexpr std::uint64_t InflatedMetadataRatio = 64;
constexpr std::uint64_t InflatedMetadataAllowance = 4096;

struct ImageHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitsPerPixel = 0;
    bool interlaced = false;
};

std::uint32_t bigEndian32(const char* at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(at);
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > Unbounded - b ? Unbounded : a + b;
}

// Channels of a colour type when the bit depth is one libpng accepts for it, otherwise 0.
int channelsOf(int colourType, int bitDepth) {
    const bool low = bitDepth == 1 || bitDepth == 2 || bitDepth == 4;
    const bool byteOrWord = bitDepth == 8 || bitDepth == 16;
    switch (colourType) {
    case 0: // grey
        return low || byteOrWord ? 1 : 0;
    case 2: // RGB
        return byteOrWord ? 3 : 0;
    case 3: // palette
        return low || bitDepth == 8 ? 1 : 0;
    case 4: // grey and alpha
        return byteOrWord ? 2 : 0;
    case 6: // RGBA
        return byteOrWord ? 4 : 0;
    default:
        return 0;
    }
}

std::optional<ImageHeader> readImageHeader(QByteArrayView data) {
    if (data.size() != HeaderLength)
        return std::nullopt;
    ImageHeader header;
    header.width = bigEndian32(data.data());
    header.height = bigEndian32(data.data() + 4);
    const int bitDepth = static_cast<std::uint8_t>(data[8]);
    const int colourType = static_cast<std::uint8_t>(data[9]);
    const int compression = static_cast<std::uint8_t>(data[10]);
    const int filter = static_cast<std::uint8_t>(data[11]);
    const int interlace = static_cast<std::uint8_t>(data[12]);
    const int channels = channelsOf(colourType, bitDepth);
    if (header.width == 0 || header.width > MaxChunkLength || header.height == 0 ||
        header.height > MaxChunkLength || channels == 0 || compression != 0 || filter != 0 || interlace > 1)
        return std::nullopt;
    header.bitsPerPixel = channels * bitDepth;
    header.interlaced = interlace == 1;
    return header;
}

// The filtered rows of a width x height image: each row a filter byte and its packed pixels.
std::uint64_t filteredRowsBytes(std::uint64_t width, std::uint64_t height, int bitsPerPixel) {
    if (width == 0 || height == 0)
        return 0;
    const std::uint64_t row = 1 + (width * static_cast<std::uint64_t>(bitsPerPixel) + 7) / 8;
    return row > Unbounded / height ? Unbounded : row * height;
}

// What the image data inflates to: the filtered rows, or for an interlaced image those of its seven
// passes, each a smaller image with filter bytes of its own.
std::uint64_t rawImageBytes(const ImageHeader& header) {
    if (!header.interlaced)
        return filteredRowsBytes(header.width, header.height, header.bitsPerPixel);
    struct Pass {
        std::uint32_t left, top, stepX, stepY;
    };
    constexpr Pass Passes[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const Pass& pass : Passes) {
        const std::uint64_t width =
            header.width > pass.left ? (header.width - pass.left + pass.stepX - 1) / pass.stepX : 0;
        const std::uint64_t height =
            header.height > pass.top ? (header.height - pass.top + pass.stepY - 1) / pass.stepY : 0;
        total = saturatingAdd(total, filteredRowsBytes(width, height, header.bitsPerPixel));
    }
    return total;
}

// One zlib stream, inflated into a small scratch buffer that is thrown away: only the count of bytes
// it gives is kept, and inflating stops as soon as that count passes the limit.
class InflationCounter {
public:
    InflationCounter() { ready_ = inflateInit(&stream_) == Z_OK; }
    ~InflationCounter() {
        if (ready_)
            inflateEnd(&stream_);
    }
    InflationCounter(const InflationCounter&) = delete;
    InflationCounter& operator=(const InflationCounter&) = delete;

    // Inflates the next piece of the stream. Once the stream has ended or is broken, further pieces
    // give nothing, as they give a decoder nothing.
    void feed(QByteArrayView piece, std::uint64_t limit) {
        if (!ready_ || finished_)
            return;
        stream_.next_in = reinterpret_cast<const Bytef*>(piece.data());
        stream_.avail_in = static_cast<uInt>(piece.size());
        while (produced_ <= limit) {
            stream_.next_out = scratch_.data();
            stream_.avail_out = static_cast<uInt>(scratch_.size());
            const int result = inflate(&stream_, Z_NO_FLUSH);
            produced_ += scratch_.size() - stream_.avail_out;
            if (result != Z_OK && result != Z_BUF_ERROR) {
                finished_ = true; // the end of the stream, or data no decoder gets past
                return;
            }
            if (result == Z_BUF_ERROR || (stream_.avail_in == 0 && stream_.avail_out != 0))
                return; // the piece is used up
        }
    }

    // Without a working inflater nothing can be counted, and nothing can be vouched for.
    std::uint64_t produced() const { return ready_ ? produced_ : Unbounded; }

private:
    z_stream stream_{};
    // Large enough that inflating runs in long stretches: pictures at the bound inflate 256 MB.
    std::vector<Bytef> scratch_ = std::vector<Bytef>(std::size_t(1) << 16);
    bool ready_ = false;
    bool finished_ = false;
    std::uint64_t produced_ = 0;
};

qsizetype indexOfNul(QByteArrayView data, qsizetype from) {
    return from < data.size() ? data.indexOf('\0', from) : -1;
}

// The compressed part of a zTXt, compressed iTXt or iCCP chunk, or nothing for other chunks and for
// ones so malformed that decoders inflate nothing of them.
std::optional<QByteArrayView> compressedMetadata(QByteArrayView type, QByteArrayView data) {
    if (type == QByteArrayView("zTXt") || type == QByteArrayView("iCCP")) {
        // keyword or profile name, NUL, compression method, compressed data
        const qsizetype nul = indexOfNul(data, 0);
        if (nul < 0 || nul + 2 > data.size())
            return std::nullopt;
        return data.sliced(nul + 2);
    }
    if (type == QByteArrayView("iTXt")) {
        // keyword, NUL, compression flag, method, language, NUL, translated keyword, NUL, text
        const qsizetype keywordEnd = indexOfNul(data, 0);
        if (keywordEnd < 0 || keywordEnd + 3 > data.size() || data[keywordEnd + 1] == '\0')
            return std::nullopt;
        const qsizetype languageEnd = indexOfNul(data, keywordEnd + 3);
        const qsizetype translatedEnd = languageEnd < 0 ? -1 : indexOfNul(data, languageEnd + 1);
        if (translatedEnd < 0)
            return std::nullopt;
        return data.sliced(translatedEnd + 1);
    }
    return std::nullopt;
}

bool startsWithSignature(QByteArrayView png) {
    return png.size() >= qsizetype(sizeof Signature) &&
           std::memcmp(png.data(), Signature, sizeof Signature) == 0;
}

// One chunk of a PNG, and where the one after it begins.
struct Chunk {
    QByteArrayView type;
    QByteArrayView data;
    std::uint32_t checksum = 0; // as the file gives it
    qsizetype next = 0;
};

// The chunk that begins at; nothing when it does not fit in the file.
std::optional<Chunk> chunkAt(QByteArrayView png, qsizetype at) {
    if (png.size() - at < ChunkOverhead)
        return std::nullopt;
    const std::uint32_t length = bigEndian32(png.data() + at);
    if (length > MaxChunkLength || qsizetype(length) > png.size() - at - ChunkOverhead)
        return std::nullopt;
    return Chunk{png.sliced(at + 4, 4), png.sliced(at + 8, length), bigEndian32(png.data() + at + 8 + length),
                 at + ChunkOverhead + qsizetype(length)};
}

// The chunks that decide what decoding a PNG costs.
struct ChunkSurvey {
    ImageHeader header;
    std::vector<QByteArrayView> imageData;
    std::uint64_t imageDataBytes = 0;
    std::vector<QByteArrayView> metadata;
    std::uint64_t metadataBytes = 0;
};

// Walks the chunks from the signature to IEND: nothing when one of them does not fit in the file, the
// first is not a sound IHDR, or IEND never comes.
std::optional<ChunkSurvey> surveyChunks(QByteArrayView png) {
    if (!startsWithSignature(png))
        return std::nullopt;
    ChunkSurvey survey;
    bool headerSeen = false;
    qsizetype at = sizeof Signature;
    for (;;) {
        const std::optional<Chunk> chunk = chunkAt(png, at);
        if (!chunk)
            return std::nullopt;
        const QByteArrayView type = chunk->type;
        const QByteArrayView data = chunk->data;
        at = chunk->next;

        if (!headerSeen) {
            const std::optional<ImageHeader> header =
                type == QByteArrayView("IHDR") ? readImageHeader(data) : std::nullopt;
            if (!header)
                return std::nullopt;
            survey.header = *header;
            headerSeen = true;
        } else if (type == QByteArrayView("IEND")) {
            return survey;
        } else if (type == QByteArrayView("IDAT")) {
            survey.imageData.push_back(data);
            survey.imageDataBytes += std::uint64_t(data.size());
        } else if (const std::optional<QByteArrayView> compressed = compressedMetadata(type, data)) {
            survey.metadata.push_back(*compressed);
            survey.metadataBytes += std::uint64_t(compressed->size());
        }
    }
}

bool imageDataIsBounded(const ChunkSurvey& survey) {
    if (survey.imageData.empty())
        return false;
    const std::uint64_t raw = rawImageBytes(survey.header);
    const std::uint64_t compressedLimit =
        saturatingAdd(saturatingAdd(raw, raw / 8), CompressedImageAllowance);
    if (survey.imageDataBytes > compressedLimit)
        return false;
    // The pieces of all IDAT chunks together form one stream.
    const std::uint64_t inflatedLimit = saturatingAdd(raw, InflatedImageSlack);
    InflationCounter counter;
    for (QByteArrayView piece : survey.imageData) {
        counter.feed(piece, inflatedLimit);
        if (counter.produced() > inflatedLimit)
            return false;
    }
    return true;
}

bool metadataIsBounded(const ChunkSurvey& survey) {
    const std::uint64_t limit =
        survey.metadataBytes >= MaxInflatedMetadata / InflatedMetadataRatio
            ? MaxInflatedMetadata
            : std::min(MaxInflatedMetadata,
                       InflatedMetadataAllowance + InflatedMetadataRatio * survey.metadataBytes);
    std::uint64_t inflated = 0;
    for (QByteArrayView stream : survey.metadata) {
        InflationCounter counter;
        counter.feed(stream, limit - inflated);
        if (counter.produced() > limit - inflated)
            return false;
        inflated += counter.produced();
    }
    return true;
}

} // namespace

bool pngStructureIsSafe(QByteArrayView png) {
    const std::optional<ChunkSurvey> survey = surveyChunks(png);
    return survey && imageDataIsBounded(*survey) && metadataIsBounded(*survey);
}

namespace {

struct PlainChunks {
    ImageHeader header;
    int channels = 0;
    std::vector<QByteArrayView> imageData;
    std::optional<QByteArrayView> density; // pHYs
};

bool checksumHolds(const Chunk& chunk) {
    // The type and the data stand one after the other in the file.
    const auto* typeAndData = reinterpret_cast<const Bytef*>(chunk.type.data());
    return crc32(0, typeAndData, static_cast<uInt>(4 + chunk.data.size())) == chunk.checksum;
}

// The chunks of a plain PNG; nothing for any chunk besides IHDR, pHYs, IDAT and IEND, for a checksum
// that does not hold, or for a header of another kind.
std::optional<PlainChunks> plainChunks(QByteArrayView png) {
    if (!startsWithSignature(png))
        return std::nullopt;
    PlainChunks chunks;
    bool headerSeen = false;
    qsizetype at = sizeof Signature;
    for (;;) {
        const std::optional<Chunk> chunk = chunkAt(png, at);
        if (!chunk || !checksumHolds(*chunk))
            return std::nullopt;
        const QByteArrayView type = chunk->type;
        const QByteArrayView data = chunk->data;
        at = chunk->next;
        if (!headerSeen) {
            const std::optional<ImageHeader> header =
                type == QByteArrayView("IHDR") ? readImageHeader(data) : std::nullopt;
            if (!header || header->interlaced)
                return std::nullopt;
            const int colourType = static_cast<std::uint8_t>(data[9]);
            const int bitDepth = static_cast<std::uint8_t>(data[8]);
            chunks.channels = colourType == 0 ? 1 : colourType == 2 ? 3 : colourType == 6 ? 4 : 0;
            if (chunks.channels == 0 || bitDepth != 8)
                return std::nullopt;
            chunks.header = *header;
            headerSeen = true;
        } else if (type == QByteArrayView("IEND")) {
            return chunks.imageData.empty() ? std::nullopt : std::optional(chunks);
        } else if (type == QByteArrayView("IDAT")) {
            chunks.imageData.push_back(data);
        } else if (type == QByteArrayView("pHYs") && data.size() == 9 && chunks.imageData.empty() &&
                   !chunks.density) {
            chunks.density = data;
        } else {
            return std::nullopt;
        }
    }
}

// The image data inflated as one stream into exactly the filtered rows; false when it ends before
// them, runs on past them or is broken.
bool inflateExactly(const std::vector<QByteArrayView>& pieces, std::vector<Bytef>& rows) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_out = rows.data();
    stream.avail_out = static_cast<uInt>(rows.size());
    bool ended = false;
    bool exact = true;
    for (const QByteArrayView piece : pieces) {
        stream.next_in = reinterpret_cast<const Bytef*>(piece.data());
        stream.avail_in = static_cast<uInt>(piece.size());
        if (ended && stream.avail_in > 0)
            exact = false; // data after the end of the stream
        while (exact && !ended && stream.avail_in > 0) {
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                ended = true;
            else if (result != Z_OK)
                exact = false; // broken, or more than the rows
        }
        if (!exact || stream.avail_in > 0)
            break;
    }
    exact = exact && ended && stream.avail_in == 0 && stream.avail_out == 0;
    inflateEnd(&stream);
    return exact;
}

std::uint8_t paeth(int left, int above, int upperLeft) {
    const int estimate = left + above - upperLeft;
    const int toLeft = std::abs(estimate - left);
    const int toAbove = std::abs(estimate - above);
    const int toUpperLeft = std::abs(estimate - upperLeft);
    if (toLeft <= toAbove && toLeft <= toUpperLeft)
        return static_cast<std::uint8_t>(left);
    return static_cast<std::uint8_t>(toAbove <= toUpperLeft ? above : upperLeft);
}

// Undoes the filter of one row in place; above is the row before, unfiltered (zeros for the first).
bool unfilterRow(int filter, Bytef* row, const Bytef* above, std::size_t length, int bytesPerPixel) {
    const auto bpp = static_cast<std::size_t>(bytesPerPixel);
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (std::size_t i = bpp; i < length; ++i)
            row[i] = static_cast<Bytef>(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < length; ++i)
            row[i] = static_cast<Bytef>(row[i] + above[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < length; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            row[i] = static_cast<Bytef>(row[i] + ((left + above[i]) >> 1));
        }
        return true;
    case 4:
        for (std::size_t i = 0; i < length; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int upperLeft = i >= bpp ? above[i - bpp] : 0;
            row[i] = static_cast<Bytef>(row[i] + paeth(left, above[i], upperLeft));
        }
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QImage> decodePlainPng(QByteArrayView png, std::int64_t maxPixels) {
    const std::optional<PlainChunks> chunks = plainChunks(png);
    if (!chunks)
        return std::nullopt;
    const ImageHeader& header = chunks->header;
    if (!pictureSizeAllowed(static_cast<std::int64_t>(header.width),
                            static_cast<std::int64_t>(header.height)) ||
        static_cast<std::int64_t>(header.width) * header.height > maxPixels)
        return std::nullopt;
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(chunks->channels);
    std::vector<Bytef> rows((rowBytes + 1) * static_cast<std::size_t>(height));
    if (!inflateExactly(chunks->imageData, rows))
        return std::nullopt;
    const QImage::Format format = chunks->channels == 1   ? QImage::Format_Grayscale8
                                  : chunks->channels == 3 ? QImage::Format_RGB32
                                                          : QImage::Format_ARGB32;
    QImage picture(width, height, format);
    if (picture.isNull())
        return std::nullopt;
    const std::vector<Bytef> none(rowBytes, 0);
    const Bytef* above = none.data();
    for (int y = 0; y < height; ++y) {
        Bytef* row = rows.data() + static_cast<std::size_t>(y) * (rowBytes + 1);
        if (!unfilterRow(row[0], row + 1, above, rowBytes, chunks->channels))
            return std::nullopt;
        const Bytef* in = row + 1;
        above = in;
        if (chunks->channels == 1) {
            std::memcpy(picture.scanLine(y), in, rowBytes);
            continue;
        }
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        if (chunks->channels == 3) {
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = qRgb(in[0], in[1], in[2]);
        } else {
            for (int x = 0; x < width; ++x, in += 4)
                out[x] = qRgba(in[0], in[1], in[2], in[3]);
        }
    }
    if (chunks->density && (*chunks->density)[8] == 1) {
        // Qt's reader takes the density only in pixels a metre, the one unit PNG names.
        picture.setDotsPerMeterX(static_cast<int>(bigEndian32(chunks->density->data())));
        picture.setDotsPerMeterY(static_cast<int>(bigEndian32(chunks->density->data() + 4)));
    }
    return picture;
}
