// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BarcodeDecoding.h"
#include "support/CodeReading.h"

#include "elements/CodeDrawing.h"
#include "elements/barcode/Code128Symbol.h"
#include "elements/qr/QrElement.h"
#include "qr/QrGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The runs of one pixel row, alternately light and dark, starting with light.
std::vector<int> runsOf(const QImage& picture, int y) {
    // The list opens with a light run of length zero, so even positions are light and odd ones
    // dark even when a row's first pixel is dark. Two white pixels, one black and one white give
    // {2, 1, 1}; a black pixel followed by a white one gives {0, 1, 1}.
    std::vector<int> runs{0};
    bool dark = false;
    for (int x = 0; x < picture.width(); ++x) {
        // The mask drops the alpha byte. A grey pixel counts as dark here, so the run lengths mean
        // what they seem to only on a picture that has passed pureBlackOnWhite.
        const bool pixelDark = (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        if (pixelDark != dark) {
            runs.push_back(0);
            dark = pixelDark;
        }
        ++runs.back();
    }
    return runs;
}

bool pureBlackOnWhite(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb colour = picture.pixel(x, y) & 0xFFFFFF;
            if (colour != 0 && colour != 0xFFFFFF) {
                return false;
            }
        }
    }
    return true;
}

// Places the bars and text by fixed shares of the box's height, in whole pixels. For a box 120
// high: the bars run from 2 for 80 pixels, the text starts at 84 and is 24 high, ending at 108,
// inside the box.
CodeFrame linearFrame(const CodeSymbol& symbol, QSize box, std::int32_t modulePixels) {
    CodeFrame frame;
    frame.modulePixels = modulePixels;
    frame.left = centredGridLeft(symbol, box.width(), modulePixels);
    frame.top = 2;
    frame.barHeight = box.height() * 2 / 3;
    frame.textTop = frame.top + frame.barHeight + 2;
    frame.textPixels = box.height() / 5;
    return frame;
}

} // namespace

// A linear code in boxes a fraction of a module wider than it needs: every bar and space is a whole
// multiple of the module's pixels, the quiet zones stay white, the leftover is shared on both sides, and
// the drawing scans as its content.
TEST(CodeDrawing, LinearCodesTakeWholeModulesCentredInTheirBox) {
    const QString contents[] = {QStringLiteral("PV-2026-0042"), QStringLiteral("6901234567892"),
                                QStringLiteral("Größe 42")};
    for (const QString& content : contents) {
        const Code128Symbol encoded = encodeCode128(content);
        ASSERT_TRUE(encoded.ok());
        const CodeSymbol& symbol = encoded.symbol;
        for (const int modulePixels : {1, 2, 3, 5}) {
            // The last leftover is odd, so it cannot be halved evenly: at 5 pixels a module it is
            // 9, of which 4 go left and 5 right. These leftovers stay below the code's width in
            // modules, so the next larger module still does not fit.
            for (const int extra : {0, 1, modulePixels * 2 - 1}) {
                const QSize box(static_cast<int>(codeWidthModules(symbol) * modulePixels + extra), 120);
                ASSERT_EQ(fittingModulePixels(symbol, box), modulePixels);
                const CodeFrame frame = linearFrame(symbol, box, modulePixels);
                const QImage picture = drawCodeSymbol(symbol, box, frame);
                ASSERT_EQ(picture.size(), box);
                EXPECT_TRUE(pureBlackOnWhite(picture));
                // The middle of the bars, row 42 in a box 120 high, lies clear of the text, whose
                // glyphs would add runs of their own.
                const std::vector<int> runs = runsOf(picture, frame.top + frame.barHeight / 2);
                // Two quiet zones and at least one bar between them; with fewer runs, front and
                // back would not be the two quiet zones.
                ASSERT_GE(runs.size(), 3U);
                // The quiet zones, with the leftover shared; then modules of whole pixels.
                const int leftover = box.width() - static_cast<int>(codeWidthModules(symbol)) * modulePixels;
                EXPECT_EQ(runs.front(), symbol.quiet.left * modulePixels + leftover / 2)
                    << content.toStdString();
                EXPECT_EQ(runs.back(), symbol.quiet.right * modulePixels + (leftover - leftover / 2));
                int modules = 0;
                // The first and last runs are the quiet zones and are skipped. The runs between
                // them must add up to the symbol's columns, so a bar or space lost or doubled
                // shows even when each run divides evenly.
                for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
                    EXPECT_EQ(runs[i] % modulePixels, 0) << i;
                    modules += runs[i] / modulePixels;
                }
                EXPECT_EQ(modules, symbol.columns);
                // At one pixel a module the runs above are the whole check; decoding starts at
                // two.
                if (modulePixels >= 2) {
                    EXPECT_EQ(decodeCode128(onWhiteLabel(picture, 20)), content) << modulePixels;
                }
            }
        }
    }
}

// A QR code drawn from the engine's modules at whole pixels a module scans as its content, square and
// centred, with its light margin kept.
TEST(CodeDrawing, MatrixCodesTakeWholeSquareModules) {
    QrGenerator generator;
    const QString content = QStringLiteral("https://pinvaro.example/p/42?名=标签");
    const CodeSymbol symbol = qrElementSymbol(generator, content);
    ASSERT_FALSE(symbol.empty());
    ASSERT_EQ(symbol.columns, symbol.rows);
    // The first side leaves exactly two pixels at each edge around modules of 2 pixels. The second
    // leaves an odd leftover of 5 around modules of 3, so the grid starts at 5 / 2 = 2 and the far
    // side gets the third pixel.
    for (const int side : {symbol.columns * 2 + 4, symbol.columns * 3 + 5, 200, 301}) {
        const QSize box(side, side);
        const std::int32_t modulePixels = fittingModulePixels(symbol, box, 2);
        ASSERT_EQ(modulePixels, (side - 4) / symbol.columns);
        CodeFrame frame;
        frame.modulePixels = modulePixels;
        frame.left = centredGridLeft(symbol, side, modulePixels);
        frame.top = centredGridTop(symbol, side, modulePixels);
        const QImage picture = drawCodeSymbol(symbol, box, frame);
        ASSERT_EQ(picture.size(), box);
        EXPECT_TRUE(pureBlackOnWhite(picture));
        EXPECT_EQ(frame.left, frame.top);
        EXPECT_EQ(frame.left, (side - symbol.columns * modulePixels) / 2);
        // Module by module, the picture is the grid.
        for (int row = 0; row < symbol.rows; ++row) {
            for (int column = 0; column < symbol.columns; ++column) {
                // Samples the top right pixel of each module. A grid drawn one pixel too far left
                // or down would show the neighbouring module's colour here.
                const bool dark = (picture.pixel(frame.left + column * modulePixels + modulePixels - 1,
                                                 frame.top + row * modulePixels) &
                                   0xFFFFFF) == 0;
                ASSERT_EQ(dark, symbol.isDark(row, column)) << side << " " << row << "," << column;
            }
        }
        // The content has characters outside ASCII, so the raw bytes are compared with its UTF-8
        // form.
        const std::vector<ReadCode> read = readEveryCode(onWhiteLabel(picture, 20));
        ASSERT_EQ(read.size(), 1U) << side;
        EXPECT_EQ(read[0].bytes, content.toUtf8());
    }
}

TEST(CodeDrawing, NothingIsDrawnWithoutRoomForAModule) {
    const CodeSymbol symbol = encodeCode128(QStringLiteral("ABC")).symbol;
    // One pixel short of one pixel a module, the smallest drawing there is; the fit then answers 0
    // and the picture is null.
    const QSize narrow(static_cast<int>(codeWidthModules(symbol)) - 1, 40);
    EXPECT_EQ(fittingModulePixels(symbol, narrow), 0);
    EXPECT_TRUE(drawCodeSymbol(symbol, narrow, CodeFrame{}).isNull());
    // The box is ample and the frame has a module size, so the empty symbol alone accounts for the
    // null picture.
    EXPECT_TRUE(drawCodeSymbol(CodeSymbol{}, QSize(100, 100), CodeFrame{1, 0, 0, 10, 0, 0}).isNull());
}
