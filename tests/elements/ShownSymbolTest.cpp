// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a code picture shows a symbol: pictures drawn the way earlier versions drew them are
// recognised at any module width, pictures of another content or with one module changed are not.
#include "elements/ShownSymbol.h"

#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/Code128Symbol.h"
#include "elements/barcode/SymbologyEncoder.h"
#include "elements/qr/QrElement.h"
#include "qr/QrGenerator.h"
#include "support/EarlierCodePictures.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A failed encoding is reported along with its content, but the caller still gets the symbol and
// runs on: a function that returns a value cannot use the ASSERT macros, which leave with a plain
// return.
CodeSymbol code128(const char* content) {
    const Code128Symbol encoded = encodeCode128(QString::fromLatin1(content));
    EXPECT_TRUE(encoded.ok()) << content;
    return encoded.symbol;
}

TEST(ShownSymbolTest, ABarcodeTrimmedToItsBarsAndTextShowsItsSymbolAtAnyModuleWidth) {
    const CodeSymbol symbol = code128("PV-2026-0042");
    // Only the last digit differs, so a match that merely resembled the symbol would show up as a
    // false positive.
    const CodeSymbol other = code128("PV-2026-0043");
    // With a fractional width the module edges miss whole pixels: at 1.3 they fall at 1.3, 2.6 and
    // 3.9, so equal modules cannot all cover equal numbers of pixels.
    for (const double modulePixels : {1.0, 1.3, 1.6, 2.0, 2.5, 3.0, 4.7}) {
        for (const int textPixels : {0, 20}) {
            SCOPED_TRACE(std::to_string(modulePixels) + " pixels a module, text " +
                         std::to_string(textPixels));
            const QImage picture = trimmedBarcodePicture(symbol, modulePixels, 60, textPixels);
            EXPECT_TRUE(showsLinearSymbol(picture, symbol));
            EXPECT_TRUE(showsLinearSymbolWithoutQuietZones(picture, symbol));
            EXPECT_FALSE(showsLinearSymbol(picture, other));
        }
    }
}

TEST(ShownSymbolTest, AStretchedBarcodeShowsItsSymbolWithoutQuietZones) {
    const CodeSymbol symbol = code128("6901234567892");
    // The first two widths are not multiples of the column count, so the stretch cannot give every
    // module the same whole number of pixels.
    for (const int width : {symbol.columns * 2 + 7, symbol.columns * 3 - 5, symbol.columns * 4}) {
        SCOPED_TRACE(width);
        const QImage picture = trimmedBarcodePicture(symbol, 0, 80, 22, true, width);
        EXPECT_TRUE(showsLinearSymbol(picture, symbol));
        EXPECT_TRUE(showsLinearSymbolWithoutQuietZones(picture, symbol));
    }
}

TEST(ShownSymbolTest, TodaysBarcodeDrawingShowsItsSymbolWithItsQuietZones) {
    // "A1" takes 57 modules, or 77 with ten quiet ones on either side; at 5 pixels each they need
    // 385 of the 400, and that remaining margin is what the second check must notice.
    const BarcodeResult today = renderBarcodeInWindow(QStringLiteral("A1"), QSize(400, 120), false);
    ASSERT_TRUE(today.ok());
    EXPECT_TRUE(showsLinearSymbol(today.picture, today.symbol));
    EXPECT_FALSE(showsLinearSymbolWithoutQuietZones(today.picture, today.symbol));
}

// One bar a module wider, a bar painted over, or too few rows of bars: the picture is not the symbol.
TEST(ShownSymbolTest, ABarcodeWithItsBarsAlteredIsNotRecognised) {
    const CodeSymbol symbol = code128("PV-2026-0042");
    const int modulePixels = 3;
    QImage widened = trimmedBarcodePicture(symbol, modulePixels, 60, 0);
    // The first bar followed by a space grows by a module into it.
    int column = 0;
    // Stops at the last module of the first bar: a bar two modules wide gives column 1. The loop
    // has no bound of its own and relies on the symbol having a bar followed by a space.
    while (!(symbol.isDark(0, column) && !symbol.isDark(0, column + 1)))
        ++column;
    // The symbol starts one pixel in, so column 1 at 3 pixels a module puts the added bar at
    // pixels 7 to 9. The temporary painter ends with the statement, before the picture is read.
    QPainter(&widened).fillRect(1 + (column + 1) * modulePixels, 0, modulePixels, widened.height(),
                                Qt::black);
    EXPECT_FALSE(showsLinearSymbol(widened, symbol));

    const QImage tenRows = trimmedBarcodePicture(symbol, modulePixels, 10, 0);
    QImage shortBars(tenRows.width(), 40, QImage::Format_RGB32);
    // A QImage created by size holds uninitialised pixels, so the rows below the ten copied ones
    // must be made white first.
    shortBars.fill(Qt::white);
    QPainter(&shortBars).drawImage(0, 0, tenRows);
    EXPECT_FALSE(showsLinearSymbol(shortBars, symbol)) << "bars in a quarter of the rows";

    EXPECT_FALSE(showsLinearSymbol(QImage(), symbol));
    EXPECT_FALSE(showsLinearSymbol(trimmedBarcodePicture(symbol, 0.8, 60, 0), symbol))
        << "modules under a pixel cannot be told apart";
}

TEST(ShownSymbolTest, AnotherSymbologysBarcodeShowsOnlyItsOwnSymbol) {
    const SymbolEncoding ean = encodeBarcodeSymbol(Symbology::Ean13, QStringLiteral("6901234567892"));
    ASSERT_TRUE(ean.ok());
    const QImage picture = trimmedBarcodePicture(ean.symbol, 2.4, 70, 0);
    EXPECT_TRUE(showsLinearSymbol(picture, ean.symbol));
    // Both symbols encode the same thirteen digits, so the refusal has to come from the bars and
    // not from the content.
    EXPECT_FALSE(showsLinearSymbol(picture, code128("6901234567892")));
}

TEST(ShownSymbolTest, AQrCodeTrimmedAndStretchedShowsItsSymbol) {
    QrGenerator generator;
    const CodeSymbol symbol = qrElementSymbol(generator, QStringLiteral("https://pinvaro.example/p/000123"));
    const CodeSymbol other = qrElementSymbol(generator, QStringLiteral("https://pinvaro.example/p/000124"));
    ASSERT_FALSE(symbol.empty());
    // Equal grid sizes make sure the other symbol is refused for its modules, not for its
    // dimensions.
    ASSERT_EQ(symbol.columns, other.columns);
    // The smallest side is one pixel a module, counting a margin of two modules on each edge.
    for (const int side : {symbol.columns + 4, 61, 87, 100, 153, 250}) {
        SCOPED_TRACE(side);
        const QImage picture = stretchedQrPicture(symbol, side);
        EXPECT_TRUE(showsGridSymbol(picture, symbol));
        EXPECT_FALSE(showsGridSymbol(picture, other));
    }
    EXPECT_TRUE(showsGridSymbol(
        renderQrElement(generator, QStringLiteral("https://pinvaro.example/p/000123"), 120).picture, symbol));
}

TEST(ShownSymbolTest, AQrCodeWithAModuleChangedOrAMarkBesideItIsNotRecognised) {
    QrGenerator generator;
    const CodeSymbol symbol = qrElementSymbol(generator, QStringLiteral("PV-2026-0042"));
    ASSERT_FALSE(symbol.empty());
    const int side = 150;
    // The four extra modules are the margin, two on each edge; 21 columns would give 150 / 25 = 6
    // pixels a module.
    const double modulePixels = static_cast<double>(side) / (symbol.columns + 4);
    // The module at the grid's centre turned to the other colour.
    QImage flipped = stretchedQrPicture(symbol, side);
    const int centre = symbol.columns / 2;
    const QRectF module((2 + centre) * modulePixels, (2 + centre) * modulePixels, modulePixels, modulePixels);
    // The aligned rectangle rounds outwards to whole pixels, so it is drawn in by one on each side
    // to keep the neighbouring modules untouched. At 6 pixels a module and centre 10, the module
    // spans pixels 72 to 77 and the fill 73 to 76.
    QPainter(&flipped).fillRect(module.toAlignedRect().adjusted(1, 1, -1, -1),
                                symbol.isDark(centre, centre) ? Qt::white : Qt::black);
    EXPECT_FALSE(showsGridSymbol(flipped, symbol));
    // A dot in the margin moves the grid the finder patterns span.
    QImage marked = stretchedQrPicture(symbol, side);
    marked.setPixel(side - 1, side - 1, qRgb(0, 0, 0));
    EXPECT_FALSE(showsGridSymbol(marked, symbol));
    // The picture is unaltered here: a linear symbol of the same content must not match a grid.
    EXPECT_FALSE(showsGridSymbol(stretchedQrPicture(symbol, side), code128("PV-2026-0042")));
}

} // namespace
