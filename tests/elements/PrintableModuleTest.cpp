// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/PrintableModule.h"
#include "elements/barcode/BarcodeElement.h"
#include "support/ScriptedPrintDevice.h"

#include <gtest/gtest.h>

// Two dots at least, more where a symbology's own minimum X-dimension asks for more (0.264 mm is 2.1
// dots at 203 dpi and 3.1 at 300).
TEST(PrintableModule, TwoDotsOrTheSymbologysMinimum) {
    const struct {
        int dpi;
        double minimumMm;
        int dots;
    } cases[] = {{203, 0, 2},     {300, 0, 2},     {600, 0, 2},    {203, 0.264, 3},
                 {300, 0.264, 4}, {600, 0.264, 7}, {203, 0.25, 2}, {203, 0.1, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ((PrintableModule{c.dpi, c.minimumMm}.minimumDots()), c.dots) << c.dpi << " " << c.minimumMm;
    }
    // The dots a box covers wherever it stands: 8 dots a millimetre at 203 dpi, rounded down.
    EXPECT_EQ(PrintableModule{}.dotsOf(QSize(100, 254)), QSize(79, 203));
    EXPECT_EQ(moduleSizeText(2, 203), QStringLiteral("模块 0.25 毫米 · 2 点 (203 dpi)"));
}

// The label printer is the default printer where it tells its resolution, a 203 dpi one otherwise.
TEST(PrintableModule, TheDefaultPrintersResolutionOr203) {
    struct KnownPrinter : ScriptedPrintDevice {
        std::optional<int> defaultPrinterDotsPerInch() override { return 300; }
    };
    ScriptedPrintDevice unknown;
    KnownPrinter known;
    EXPECT_EQ(printableModule(unknown).dotsPerInch, 203);
    EXPECT_EQ(printableModule(known, 0.264).dotsPerInch, 300);
    EXPECT_DOUBLE_EQ(printableModule(known, 0.264).symbologyMinimumMm, 0.264);
}

// A symbology's minimum widens what the barcode check asks for, and the width it names holds it.
TEST(PrintableModule, ASymbologysMinimumWidensTheBarcodeThatPrints) {
    const QString content = QStringLiteral("PV-2026-0042");
    const PrintableModule plain{};
    const PrintableModule strict{203, 0.264};
    const BarcodeResult twoDots = renderPrintableBarcode(content, QSize(100, 100), false, plain);
    const BarcodeResult threeDots = renderPrintableBarcode(content, QSize(100, 100), false, strict);
    ASSERT_EQ(twoDots.failure, BarcodeFailure::TooNarrow);
    ASSERT_EQ(threeDots.failure, BarcodeFailure::TooNarrow);
    EXPECT_GT(threeDots.neededMm, twoDots.neededMm);
    std::int32_t dots = 0;
    ASSERT_TRUE(
        renderPrintableBarcode(content, QSize(threeDots.neededMm * 10, 100), false, strict, &dots).ok());
    EXPECT_GE(dots, 3);
    EXPECT_FALSE(renderPrintableBarcode(content, QSize(twoDots.neededMm * 10, 100), false, strict).ok());
}
