// SPDX-License-Identifier: GPL-3.0-or-later
// SVG and EPS drawings of a symbol, drawn by independent renderers (librsvg, Ghostscript) and
// compared pixel by pixel with the encoder's modules, then read by a scanner.
#include "qr/VectorSymbol.h"
#include "DecodeHelpers.h"
#include "VectorRendering.h"
#include "qr/QrEncoder.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Encoded {
    QrEncoder encoder;
    bool ok = false;

    Encoded(const QByteArray& data, int level, int mask = -1) {
        ok = encoder
                 .encodeSymbol(reinterpret_cast<const std::uint8_t*>(data.constData()),
                               static_cast<int>(data.size()), 0, level, mask, 0, 0xFFFFFF, 0, 0, 0, 0,
                               KanjiSegments::Excluded)
                 .has_value();
    }
    const ModuleMatrix& symbol() const { return encoder.lastSymbol(); }
};

QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

struct Case {
    const char* name;
    QByteArray data;
    int level;
    int margin;
};

const Case Cases[] = {
    {"version1", "ABC", 1, 1},     {"wideQuietZone", "https://pinvaro.example/p/0042", 2, 4},
    {"noQuietZone", "x", 4, 0},    {"version10", QByteArray(200, 'q'), 3, 2},
    {"utf8", "中文标签 42", 1, 3},
};

// Every pixel of the drawing, at a whole number of pixels per module, is exactly the colour of the
// module it lies in: nothing dark spills into a light module or the quiet zone, and no seam opens
// between two rows of one dark area.
TEST(VectorSymbol, SvgAndEpsDrawEveryModuleExactly) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const Encoded encoded(c.data, c.level);
        ASSERT_TRUE(encoded.ok);
        const int modules = encoded.symbol().symbolSize() + 2 * c.margin;
        constexpr int PixelsPerModule = 6;
        const VectorLayout layout{c.margin, modules * PixelsPerModule};

        const QImage svg = rasteriseSvg(bytesOf(symbolAsSvg(encoded.symbol(), layout)));
        EXPECT_EQ(mismatchedPixels(svg, encoded.symbol(), c.margin, PixelsPerModule), 0);
        EXPECT_EQ(decodeQr(svg), c.data);

        // At 72 dpi a point of the EPS is a pixel.
        const QImage eps = rasteriseEps(bytesOf(symbolAsEps(encoded.symbol(), layout)), 72);
        EXPECT_EQ(mismatchedPixels(eps, encoded.symbol(), c.margin, PixelsPerModule), 0);
        EXPECT_EQ(decodeQr(eps), c.data);
    }
}

// Without a side, one unit per module; a side that no module count divides still scans, since a
// module is then a fraction of a pixel drawn by the renderer, not a resampled picture.
TEST(VectorSymbol, SizesAndTheOnePath) {
    const Encoded encoded("https://pinvaro.example/", 1);
    ASSERT_TRUE(encoded.ok);
    const int modules = encoded.symbol().symbolSize() + 2;
    const QByteArray svg = bytesOf(symbolAsSvg(encoded.symbol(), {1, std::nullopt}));
    const QString side = QString::number(modules);
    EXPECT_TRUE(svg.contains(("width=\"" + side + "\" height=\"" + side + "\"").toUtf8()));
    EXPECT_EQ(svg.count("<path"), 1);
    EXPECT_EQ(svg.count("<rect"), 1);
    const QByteArray eps = bytesOf(symbolAsEps(encoded.symbol(), {1, std::nullopt}));
    EXPECT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0\n"));
    EXPECT_TRUE(eps.contains(("%%BoundingBox: 0 0 " + side + " " + side + "\n").toUtf8()));
    EXPECT_EQ(eps.count("fill\n"), 2); // the light square, then the one path

    const VectorLayout odd{2, 331};
    const QImage svgPicture = rasteriseSvg(bytesOf(symbolAsSvg(encoded.symbol(), odd)));
    EXPECT_EQ(svgPicture.size(), QSize(331, 331));
    EXPECT_EQ(decodeQr(svgPicture), QByteArray("https://pinvaro.example/"));
    const QImage epsPicture = rasteriseEps(bytesOf(symbolAsEps(encoded.symbol(), odd)), 72);
    EXPECT_EQ(epsPicture.size(), QSize(331, 331));
    EXPECT_EQ(decodeQr(epsPicture), QByteArray("https://pinvaro.example/"));

    // Nothing to draw: an empty grid, a negative margin or side.
    EXPECT_TRUE(symbolAsSvg(ModuleMatrix(), {1, std::nullopt}).empty());
    EXPECT_TRUE(symbolAsEps(encoded.symbol(), {-1, std::nullopt}).empty());
    EXPECT_TRUE(symbolAsSvg(encoded.symbol(), {1, 0}).empty());
}

// The runs are the dark modules exactly: each covers dark modules only, and together they cover them
// all, every run as long as it can be (a light module or the edge on either side).
TEST(VectorSymbol, DarkRunsCoverTheDarkModulesExactly) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const Encoded encoded(c.data, c.level);
        ASSERT_TRUE(encoded.ok);
        const ModuleMatrix& symbol = encoded.symbol();
        const int size = symbol.symbolSize();
        std::vector<int> covered(static_cast<std::size_t>(size) * size, 0);
        for (const DarkRun& run : darkRuns(symbol)) {
            ASSERT_GT(run.length, 0);
            EXPECT_TRUE(run.column == 0 || symbol.at(run.row, run.column - 1) == 0);
            EXPECT_TRUE(run.column + run.length == size || symbol.at(run.row, run.column + run.length) == 0);
            for (int x = run.column; x < run.column + run.length; ++x)
                ++covered[static_cast<std::size_t>(run.row) * size + x];
        }
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(covered[static_cast<std::size_t>(y) * size + x], symbol.at(y, x)) << y << "," << x;
    }
}

} // namespace
