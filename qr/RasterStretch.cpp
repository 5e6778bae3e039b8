// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/RasterStretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The source pixels [first, last) that one target pixel takes along one axis. Reducing, the spans
// partition the source; enlarging, each is one source pixel, repeated in order.
struct Span {
    int first;
    int last;
};

// Both lengths must be positive, which the callers check first. Reducing 5 to 2 gives [0, 2) and
// [2, 5); enlarging 2 to 5 gives source pixels 0, 0, 0, 1, 1.
std::vector<Span> spansFor(int sourceLength, int targetLength) {
    std::vector<Span> spans(static_cast<std::size_t>(targetLength));
    for (int i = 0; i < targetLength; ++i) {
        // The product is taken in 64 bits because two int lengths multiplied can exceed an int.
        const int first = static_cast<int>(std::int64_t(i) * sourceLength / targetLength);
        const int last = static_cast<int>(std::int64_t(i + 1) * sourceLength / targetLength);
        // When enlarging, both ends often round to the same index; first + 1 keeps the span from
        // being empty.
        spans[static_cast<std::size_t>(i)] = {first, std::max(last, first + 1)};
    }
    return spans;
}

} // namespace

// Does nothing for an empty source or size, leaving target as it was. The source is still read
// while target is written, so the two must not overlap.
void stretchRaster(const RasterView& source, std::uint32_t* target, std::size_t targetStride, int width,
                   int height) {
    if (source.isEmpty() || width <= 0 || height <= 0)
        return;
    const std::vector<Span> columns = spansFor(source.width, width);
    const std::vector<Span> rows = spansFor(source.height, height);

    const Span* previousRow = nullptr;
    for (int y = 0; y < height; ++y) {
        const Span& row = rows[static_cast<std::size_t>(y)];
        std::uint32_t* out = target + targetStride * static_cast<std::size_t>(y);
        // Rows of the same source span are the same: copied, not merged again.
        if (previousRow != nullptr && previousRow->first == row.first && previousRow->last == row.last) {
            // The row above in the target is already complete, perhaps itself a copy. Only width
            // pixels are copied, so anything between width and targetStride stays untouched.
            std::memcpy(out, out - targetStride, static_cast<std::size_t>(width) * 4);
            continue;
        }
        previousRow = &row;
        for (int x = 0; x < width; ++x) {
            const Span& column = columns[static_cast<std::size_t>(x)];
            // All ones is the neutral start for AND: a span of one pixel comes out unchanged.
            // Merging also mixes colours bit by bit, so 0xFF0000 and 0x0000FF give 0.
            std::uint32_t merged = 0xFFFFFFFFu;
            for (int sy = row.first; sy < row.last; ++sy) {
                const std::uint32_t* in = source.row(sy);
                for (int sx = column.first; sx < column.last; ++sx)
                    merged &= in[sx];
            }
            out[x] = merged;
        }
    }
}

SymbolBitmap stretchedBitmap(const RasterView& source, int width, int height) {
    if (source.isEmpty() || width <= 0 || height <= 0)
        return {};
    SymbolBitmap bitmap{
        width, height,
        std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    // Rows of the new bitmap lie end to end, so its stride is its width.
    stretchRaster(source, bitmap.pixels.data(), static_cast<std::size_t>(width), width, height);
    return bitmap;
}
