// SPDX-License-Identifier: GPL-3.0-or-later
// Mixed-segment symbols read back by an independent decoder: the bytes that go in come out.
#include "DecodeHelpers.h"
#include "qr/QrEncoder.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <string>

namespace {

// Rows are copied one by one because QImage has its own line stride. The 0x00RRGGBB pixels match
// Format_RGB32, and scaling by a whole factor without smoothing keeps the module edges sharp.
QImage pictureOf(const SymbolBitmap& bitmap, int scale) {
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(image.scanLine(y), bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width,
                    static_cast<std::size_t>(bitmap.width) * 4);
    return image.scaled(bitmap.width * scale, bitmap.height * scale);
}

TEST(CoreDecode, mixedSegmentsReadBackExactly) {
    struct Case {
        std::string data;
        int level;
        int mask;
    };
    std::string longMixed;
    // The growing number changes its digit count along the way, so the segment boundaries shift
    // between repetitions.
    for (int i = 0; i < 60; ++i)
        longMixed += "Order 4711-" + std::to_string(i * 7919) + " qty 0000012345 ok; ";
    // The last input starts with a zero byte, so its length is given explicitly; the 13 bytes
    // include the zero that ends the literal.
    const Case cases[] = {
        {"abc012345678901234567890123456789abc", 1, 0},
        {"HTTPS://EXAMPLE.ORG/LABEL/00012345678901234567", 2, 3},
        {"\xE4\xB8\xAD\xE6\x96\x87 label 1234567890 \xE6\x96\x87\xE6\x96\x87\xE6\x96\x87\xE6\x96\x87", 3, 5},
        {longMixed, 1, 6},
        {std::string("\x00\x01\xFF binary \x80", 13), 4, 7},
    };
    QrEncoder encoder;
    for (const Case& c : cases) {
        // Four light modules on each side form the quiet zone a reader expects. Kanji is excluded
        // because the UTF-8 case contains bytes that would pass for Shift JIS pairs.
        const auto symbol = encoder.encodeSymbol(reinterpret_cast<const std::uint8_t*>(c.data.data()),
                                                 static_cast<int>(c.data.size()), {}, c.level, c.mask, {}, {},
                                                 4, 4, 4, 4, KanjiSegments::Excluded);
        ASSERT_TRUE(symbol) << c.data;
        const auto read = decodeQr(pictureOf(*symbol, 4));
        ASSERT_TRUE(read) << c.data;
        EXPECT_EQ(read->toStdString(), c.data);
    }
}

} // namespace
