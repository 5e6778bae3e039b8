// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/RasterFiles.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Builds complete PNG and BMP files in memory from a RasterView. The PNG path scans the pixels
// once, packing bits while it discovers the second colour, then deflates the rows and wraps
// header, palette and data as chunks. The BMP path writes into a buffer of bmpFileSize bytes, and
// bmpFile allocates that buffer and has it filled. PNG numbers are big-endian and BMP numbers
// little-endian, so one put helper appends to a growing string and the others overwrite bytes in
// place.
constexpr std::size_t BmpFileHeaderSize = 14;
constexpr std::size_t BmpInfoHeaderSize = 40;

void putBe32(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

void putLe16(char* at, std::uint16_t value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
}

void putLe32(char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The length field counts the data alone, while the CRC covers type and data, so start is taken
// after the length is written. The array type admits only four-letter literals; append(type, 4)
// drops their terminator.
void appendChunk(std::string& file, const char (&type)[5], const std::string& data) {
    putBe32(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = file.size();
    file.append(type, 4);
    file += data;
    const auto* checked = reinterpret_cast<const Bytef*>(file.data() + start);
    // The inner call with Z_NULL yields zlib's starting value for a CRC.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), checked, static_cast<uInt>(file.size() - start));
    putBe32(file, static_cast<std::uint32_t>(crc));
}

} // namespace

std::string twoColourPngFile(const RasterView& picture) {
    if (picture.isEmpty())
        return {};
    const int width = picture.width;
    const int height = picture.height;
    const std::uint32_t first = picture.row(0)[0] & 0xFFFFFFu;
    // Starts equal to first, so a picture of one colour gets two equal palette entries.
    std::uint32_t second = first;
    bool secondSeen = false;

    // Each row: filter type 0, then the pixels eight to a byte, the leftmost in the high bit.
    const std::size_t rowBytes = 1 + (static_cast<std::size_t>(width) + 7) / 8;
    // Zeroed, so filter bytes, pixels of the first colour and the padding bits at a row's end need
    // no writing. A width of 10 takes 1 + 17 / 8 = 3 bytes a row.
    std::vector<Bytef> raw(rowBytes * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = picture.row(y);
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
            // Pixel 10 sets bit 0x80 >> 2 = 0x20 of byte 1.
            bits[x >> 3] = static_cast<Bytef>(bits[x >> 3] | (0x80u >> (x & 7)));
        }
    }

    // compressBound gives the worst case; compress2 replaces packedSize with the length really
    // used, to which the string is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(static_cast<std::size_t>(packedSize), '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(),
                  static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    packed.resize(static_cast<std::size_t>(packedSize));

    std::string header;
    putBe32(header, static_cast<std::uint32_t>(width));
    putBe32(header, static_cast<std::uint32_t>(height));
    header += char(1); // bit depth
    header += char(3); // colour type: palette
    header += char(0); // deflate
    header += char(0); // adaptive filtering
    header += char(0); // not interlaced
    std::string palette;
    for (const std::uint32_t colour : {first, second}) {
        palette += static_cast<char>(colour >> 16);
        palette += static_cast<char>(colour >> 8);
        palette += static_cast<char>(colour);
    }

    std::string file("\x89PNG\r\n\x1a\n", 8);
    // Signature 8, IHDR 12 + 13, PLTE 12 + 6, IDAT 12 plus its data, IEND 12: each chunk adds 12
    // bytes for length, type and CRC.
    file.reserve(8 + 25 + 18 + 12 + packed.size() + 12);
    appendChunk(file, "IHDR", header);
    appendChunk(file, "PLTE", palette);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", std::string());
    return file;
}

// Four bytes a pixel already make each row a multiple of four, as BMP requires, so no padding is
// counted.
std::size_t bmpFileSize(int width, int height) {
    return BmpFileHeaderSize + BmpInfoHeaderSize +
           static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height);
}

// Doesn't test for an empty picture or know the buffer's size: the caller must provide bmpFileSize
// bytes at out.
void writeBmpFile(const RasterView& picture, char* out) {
    const int width = picture.width;
    const int height = picture.height;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t headers = BmpFileHeaderSize + BmpInfoHeaderSize;
    const std::size_t imageSize = stride * static_cast<std::size_t>(height);

    // Header fields not set below stay 0, among them the compression field, where 0 means
    // uncompressed.
    std::fill(out, out + headers, '\0');
    out[0] = 'B';
    out[1] = 'M';
    putLe32(out + 2, static_cast<std::uint32_t>(headers + imageSize));
    putLe32(out + 10, static_cast<std::uint32_t>(headers));
    putLe32(out + 14, static_cast<std::uint32_t>(BmpInfoHeaderSize));
    putLe32(out + 18, static_cast<std::uint32_t>(width));
    putLe32(out + 22, static_cast<std::uint32_t>(height)); // positive: rows stored bottom-up
    putLe16(out + 26, 1);
    putLe16(out + 28, 32);
    putLe32(out + 34, static_cast<std::uint32_t>(imageSize));

    char* pixels = out + headers;
    for (int y = 0; y < height; ++y) {
        // With a height of 3, file row 0 takes picture row 2.
        const std::uint32_t* source = picture.row(height - 1 - y);
        char* row = pixels + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) {
            // The fourth byte stays 0: a BMP without an alpha mask.
            putLe32(row + 4 * x, source[x] & 0x00FFFFFFu);
        }
    }
}

std::string bmpFile(const RasterView& picture) {
    if (picture.isEmpty())
        return {};
    std::string file(bmpFileSize(picture.width, picture.height), '\0');
    writeBmpFile(picture, file.data());
    return file;
}
