// SPDX-License-Identifier: GPL-3.0-or-later
// encodeSymbol on arbitrary bytes with arbitrary versions, levels, masks, margins and Kanji on or
// off: no crash, no read or write outside a buffer, and results that agree with themselves.
#include "qr/QrEncoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }
    // Mostly small values around the valid range, now and then an extreme one.
    int number(int low, int high) {
        const std::uint8_t b = byte();
        if (b == 0xFF)
            return static_cast<int>(static_cast<std::uint32_t>(byte()) << 24 |
                                    static_cast<std::uint32_t>(byte()) << 16 |
                                    static_cast<std::uint32_t>(byte()) << 8 | byte());
        return low + b % (high - low + 1);
    }
    const std::uint8_t* rest() const { return data_ + position_; }
    int restLength() const { return static_cast<int>(size_ - position_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

QrEncoder& encoder() {
    static QrEncoder instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const int version = input.number(-2, 42);
    const int level = input.number(-1, 6);
    const int mask = input.number(-2, 9);
    const KanjiSegments kanji = input.byte() & 1 ? KanjiSegments::Allowed : KanjiSegments::Excluded;
    const int left = input.number(-1, 6);
    const int top = input.number(-1, 6);
    const int right = input.number(-1, 6);
    const int bottom = input.number(-1, 6);
    const int lengthCut = input.byte() % 4; // sometimes claim fewer bytes than there are
    const int length = input.restLength() - lengthCut;

    QrEncoder& qr = encoder();
    BitBuffer bits;
    const int counted = qr.buildBitStream(bits, input.rest(), length, version, true, kanji);
    const int written = qr.buildBitStream(bits, input.rest(), length, version, false, kanji);
    if (counted != written)
        std::abort(); // the cost model must count exactly the bits written

    const auto symbol = qr.encodeSymbol(input.rest(), length, version, level, mask, 0x000000, 0xFFFFFF, left,
                                        top, right, bottom, kanji);
    if (!symbol)
        return 0;
    const int modules = qr.lastSymbol().symbolSize();
    if (symbol->width != modules + left + right || symbol->height != modules + top + bottom ||
        symbol->pixels.size() !=
            static_cast<std::size_t>(symbol->width) * static_cast<std::size_t>(symbol->height))
        std::abort();
    for (int y = 0; y < symbol->height; ++y) {
        for (int x = 0; x < symbol->width; ++x) {
            const bool dark = symbol->pixel(x, y) == 0;
            if (dark != (qr.moduleAt(y + 1, x + 1) == 1))
                std::abort();
        }
    }
    return 0;
}
