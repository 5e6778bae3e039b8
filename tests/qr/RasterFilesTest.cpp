// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt-free picture path of the QR engine: the stretch of a symbol's pixels, and the PNG, BMP and text
// written from them, each checked against what a reader that shares none of their code sees.
#include "qr/RasterFiles.h"
#include "qr/QrEncoder.h"
#include "qr/RasterStretch.h"
#include "qr/SymbolText.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

// The pixel a stretch gives at (x, y), straight from the rule: the AND of the source pixels whose span
// covers it, at least the one it falls on.
std::uint32_t expectedPixel(const SymbolBitmap& source, int width, int height, int x, int y) {
    const auto span = [](int i, int target, int length) {
        const int first = static_cast<int>(std::int64_t(i) * length / target);
        const int last = static_cast<int>(std::int64_t(i + 1) * length / target);
        return std::pair(first, std::max(last, first + 1));
    };
    const auto [x0, x1] = span(x, width, source.width);
    const auto [y0, y1] = span(y, height, source.height);
    std::uint32_t merged = 0xFFFFFFFFu;
    for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
            merged &= source.pixel(sx, sy);
    return merged;
}

SymbolBitmap symbolOf(const std::string& text, int margin) {
    QrEncoder encoder;
    return *encoder.encodeSymbol(reinterpret_cast<const std::uint8_t*>(text.data()),
                                 static_cast<int>(text.size()), 0, 1, -1, 0, 0xFFFFFF, margin, margin, margin,
                                 margin, KanjiSegments::Excluded);
}

QImage decoded(const std::string& file, const char* format) {
    return QImage::fromData(QByteArray(file.data(), static_cast<qsizetype>(file.size())), format)
        .convertToFormat(QImage::Format_RGB32);
}

TEST(RasterFiles, StretchPngBmpAndTextHoldTheSymbolsPixels) {
    const struct {
        int margin;
        int width;
        int height;
    } cases[] = {{1, 23, 23}, {1, 230, 230}, {4, 101, 101}, {0, 15, 15}, {2, 64, 7},
                 {3, 7, 64},  {0, 333, 1},   {1, 46, 47},   {4, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.margin) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        const SymbolBitmap symbol = symbolOf("https://pinvaro.example/p/1", c.margin);
        const SymbolBitmap stretched = stretchedBitmap(viewOf(symbol), c.width, c.height);
        ASSERT_EQ(stretched.width, c.width);
        ASSERT_EQ(stretched.height, c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += stretched.pixel(x, y) != expectedPixel(symbol, c.width, c.height, x, y);
        EXPECT_EQ(wrong, 0);

        const QImage png = decoded(twoColourPngFile(viewOf(stretched)), "PNG");
        const QImage bmp = decoded(bmpFile(viewOf(stretched)), "BMP");
        ASSERT_EQ(png.size(), QSize(c.width, c.height));
        ASSERT_EQ(bmp.size(), QSize(c.width, c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                wrong += (png.pixel(x, y) & 0xFFFFFFu) != (stretched.pixel(x, y) & 0xFFFFFFu);
                wrong += (bmp.pixel(x, y) & 0xFFFFFFu) != (stretched.pixel(x, y) & 0xFFFFFFu);
            }
        EXPECT_EQ(wrong, 0);
    }

    const SymbolBitmap symbol = symbolOf("x", 0);
    const std::string text = symbolAsText(viewOf(symbol));
    ASSERT_EQ(text.size(), std::size_t(21 * 22));
    for (int y = 0; y < 21; ++y) {
        EXPECT_EQ(text[static_cast<std::size_t>(y * 22 + 21)], '\n');
        for (int x = 0; x < 21; ++x)
            EXPECT_EQ(text[static_cast<std::size_t>(y * 22 + x)], symbol.pixel(x, y) == 0 ? '#' : '.');
    }
}

// A third colour is no two-colour picture; nothing is written for an empty one.
TEST(RasterFiles, RefuseWhatTheyCannotWrite) {
    SymbolBitmap three{3, 1, {0x000000u, 0xFFFFFFu, 0xFF0000u}};
    EXPECT_TRUE(twoColourPngFile(viewOf(three)).empty());
    EXPECT_FALSE(bmpFile(viewOf(three)).empty());
    EXPECT_TRUE(twoColourPngFile(RasterView{}).empty());
    EXPECT_TRUE(bmpFile(RasterView{}).empty());
    EXPECT_EQ(stretchedBitmap(RasterView{}, 5, 5).width, 0);
    EXPECT_EQ(stretchedBitmap(viewOf(three), 0, 5).width, 0);
}

} // namespace
