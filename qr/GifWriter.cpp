// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/GifWriter.h"

#include <gif_lib.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Encodes a picture as a single-image GIF in memory, using giflib. The pixels are first turned
// into palette indices: exactly while 256 colours suffice, otherwise by rounding to a fixed colour
// cube. encodeGif then writes the screen description, the image description and the rows, in that
// order, with giflib's output appended to a byte array through a callback. Failures detected on
// the way yield an empty array.
constexpr std::size_t MaxPaletteSize = 256;

struct GifFileCloser {
    // Serves the early returns, where the result is already a failure, so the error from closing
    // is dropped.
    void operator()(GifFileType* file) const {
        int error = 0;
        EGifCloseFile(file, &error);
    }
};

struct ColourMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// UserData is the array handed to EGifOpen. Returning the full length tells giflib that everything
// was written.
int appendToByteArray(GifFileType* file, const GifByteType* data, int length) {
    auto* out = static_cast<QByteArray*>(file->UserData);
    out->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// A palette and, for every pixel, its index into it.
struct IndexedPicture {
    std::vector<GifColorType> palette;
    std::vector<GifByteType> indices;
};

GifColorType colourOf(QRgb pixel) {
    return {static_cast<GifByteType>(qRed(pixel)), static_cast<GifByteType>(qGreen(pixel)),
            static_cast<GifByteType>(qBlue(pixel))};
}

// Every colour of the picture in its own palette entry; false when there are more than 256.
bool indexExactly(const QImage& rgb, IndexedPicture& indexed) {
    std::unordered_map<QRgb, GifByteType> entries;
    const int width = rgb.width();
    const int height = rgb.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The top byte is no colour; left in, it could split one colour into several entries.
            const QRgb colour = row[x] & 0x00FFFFFFu;
            auto found = entries.find(colour);
            if (found == entries.end()) {
                // Checked before adding, so an index never exceeds 255 and fits its byte. On
                // false, indexed is left partly filled.
                if (indexed.palette.size() == MaxPaletteSize)
                    return false;
                found = entries.emplace(colour, static_cast<GifByteType>(indexed.palette.size())).first;
                indexed.palette.push_back(colourOf(colour));
            }
            indexed.indices.push_back(found->second);
        }
    }
    return true;
}

// Six levels per channel, each pixel to the nearest level.
void indexOnColourCube(const QImage& rgb, IndexedPicture& indexed) {
    // Drops what the abandoned exact attempt left behind.
    indexed.palette.clear();
    indexed.indices.clear();
    // Red varies slowest and blue fastest, which the index formula below depends on: entry 36r +
    // 6g + b.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                indexed.palette.push_back({static_cast<GifByteType>(r * 51), static_cast<GifByteType>(g * 51),
                                           static_cast<GifByteType>(b * 51)});
    // Adding 25 rounds to the nearest multiple of 51: 25 gives level 0, 26 gives 1. A pixel of
    // 255, 128, 0 has levels 5, 3, 0 and so index 198.
    const auto level = [](int channel) { return (channel + 25) / 51; };
    const int width = rgb.width();
    const int height = rgb.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x];
            indexed.indices.push_back(
                static_cast<GifByteType>(36 * level(qRed(p)) + 6 * level(qGreen(p)) + level(qBlue(p))));
        }
    }
}

} // namespace

QByteArray encodeGif(const QImage& bitmap) {
    if (bitmap.isNull() || bitmap.width() > 0xFFFF || bitmap.height() > 0xFFFF)
        return {};
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
    IndexedPicture indexed;
    indexed.indices.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height());
    if (!indexExactly(rgb, indexed))
        indexOnColourCube(rgb, indexed);

    // A GIF colour table holds a power of two entries, at least two.
    const int bits = GifBitSize(static_cast<int>(std::max<std::size_t>(indexed.palette.size(), 2)));
    // Unused entries are filled with black: five colours need 3 bits, hence eight entries.
    indexed.palette.resize(std::size_t(1) << bits, GifColorType{0, 0, 0});
    const std::unique_ptr<ColorMapObject, ColourMapDeleter> map(
        GifMakeMapObject(1 << bits, indexed.palette.data()));
    if (!map)
        return {};

    // Declared before file so that it outlives it: closing the file on an early return can still
    // append here.
    QByteArray out;
    int error = 0;
    std::unique_ptr<GifFileType, GifFileCloser> file(EGifOpen(&out, appendToByteArray, &error));
    if (!file)
        return {};
    // The palette is given as the global one; the null map makes the image use it.
    if (EGifPutScreenDesc(file.get(), rgb.width(), rgb.height(), bits, 0, map.get()) == GIF_ERROR ||
        EGifPutImageDesc(file.get(), 0, 0, rgb.width(), rgb.height(), false, nullptr) == GIF_ERROR)
        return {};
    for (int y = 0; y < rgb.height(); ++y) {
        GifByteType* line = indexed.indices.data() + static_cast<std::size_t>(y) * rgb.width();
        if (EGifPutLine(file.get(), line, rgb.width()) == GIF_ERROR)
            return {};
    }
    // Released so that the file is closed once, here, where a failure can be noticed. Closing also
    // writes the GIF's end, so out is complete only afterwards.
    GifFileType* finished = file.release();
    if (EGifCloseFile(finished, &error) == GIF_ERROR)
        return {};
    return out;
}
