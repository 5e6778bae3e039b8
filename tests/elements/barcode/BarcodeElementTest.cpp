// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BarcodeDecoding.h"

#include "base/PictureBound.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/Code128Symbol.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

bool onlyBlackAndWhite(const QImage& picture) {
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

// The dark (true) and light pixels of one row, as a string of '1' and '0'.
QString rowPattern(const QImage& picture, int y) {
    QString row;
    for (int x = 0; x < picture.width(); ++x) {
        row += (picture.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? QLatin1Char('0') : QLatin1Char('1');
    }
    return row;
}

QString expandedModules(const std::vector<bool>& modules, int modulePixels) {
    QString row;
    for (const bool bar : modules) {
        row += QString(modulePixels, bar ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return row;
}

} // namespace

// The picture is the box: the symbol the encoder gives at the widest whole module that leaves ten
// modules of quiet zone on either side, centred with the leftover shared, black on pure white; what a
// scanner reads is the content, down to FNC4 characters.
TEST(BarcodeElement, ThePictureIsTheBoxWithTheSymbolAtTheWidestWholeModule) {
    const std::vector<std::pair<QString, QSize>> cases{
        {"12345678", {400, 100}}, {"A B", {300, 80}},          {QString::fromUtf8("Grüße"), {600, 150}},
        {"1", {405, 100}},        {"ab12CD3456ef", {188, 80}}, {"~!", {400, 100}},
    };
    for (const auto& [content, window] : cases) {
        SCOPED_TRACE(content.toStdString());
        const BarcodeResult result = renderBarcodeInWindow(content, window, false);
        ASSERT_TRUE(result.ok());
        const QImage& drawn = result.picture;
        EXPECT_EQ(drawn.size(), window);
        EXPECT_TRUE(onlyBlackAndWhite(drawn));

        const Code128Symbol symbol = encodeCode128(content);
        const int m = symbol.moduleCount();
        const int p = result.frame.modulePixels;
        EXPECT_GE(p, 1);
        EXPECT_LE((m + 20) * p, window.width());
        EXPECT_GT((m + 20) * (p + 1), window.width());

        const QString row = rowPattern(drawn, window.height() / 3);
        const int left = static_cast<int>(row.indexOf(QLatin1Char('1')));
        const int right = static_cast<int>(row.size() - 1 - row.lastIndexOf(QLatin1Char('1')));
        EXPECT_EQ(row.mid(left, m * p), expandedModules(symbol.bars(), p));
        EXPECT_EQ(left, result.frame.left);
        EXPECT_GE(left, 10 * p);
        EXPECT_GE(right, 10 * p);
        EXPECT_LE(std::abs(left - right), 1);
        EXPECT_EQ(decodeCode128(onWhiteLabel(drawn, 10)), content);
    }
}

// With "条形码放大" the bars alone fill the box's width, module by module, and the label gives the
// quiet zones.
TEST(BarcodeElement, EnlargedBarsFillTheBoxFromEdgeToEdge) {
    for (const auto& [content, window] : std::vector<std::pair<QString, QSize>>{
             {"PV-000123", {300, 120}}, {"1", {900, 60}}, {"ab12CD3456ef", {240, 300}}}) {
        SCOPED_TRACE(content.toStdString());
        const BarcodeResult result = renderBarcodeInWindow(content, window, true);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.picture.size(), window);
        const int m = encodeCode128(content).moduleCount();
        EXPECT_EQ(result.frame.modulePixels, window.width() / m);
        EXPECT_EQ(result.frame.left, (window.width() - m * result.frame.modulePixels) / 2);
        EXPECT_EQ(decodeCode128(onWhiteLabel(result.picture, 10 * result.frame.modulePixels)), content);
    }
}

// However long the content, a barcode box keeps its size and its bars keep the box's bar height: only
// a text wider than the bars is drawn smaller, which leaves the bars taller.
TEST(BarcodeElement, TheBoxKeepsItsSizeAndItsBarsWhateverTheContent) {
    const QSize box(276, 110);
    const BarcodeResult shortest = renderBarcodeInWindow(QStringLiteral("7"), box, false);
    ASSERT_TRUE(shortest.ok());
    for (const QString& content :
         {QStringLiteral("12"), QStringLiteral("PV-0042"), QStringLiteral("6901234567892"),
          QStringLiteral("PV-2026-0042"), QStringLiteral("Pinvaro label 42")}) {
        SCOPED_TRACE(content.toStdString());
        const BarcodeResult result = renderBarcodeInWindow(content, box, false);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.picture.size(), box);
        EXPECT_GE(result.frame.barHeight, shortest.frame.barHeight);
        EXPECT_EQ(result.frame.top, shortest.frame.top);
    }
}

TEST(BarcodeElement, WindowSizeIsTypedMillimetresTruncated) {
    // 376 modules at one pixel each nearly fill 405 pixels: enlarged, the bars fill the window's width,
    // which is the typed 40.5 mm.
    const QString content = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE");
    const BarcodeResult typed = renderBarcode(content, 40.5, 4, true);
    ASSERT_TRUE(typed.ok());
    EXPECT_EQ(typed.picture.width(), 405);
    EXPECT_EQ(typed.picture, renderBarcodeInWindow(content, QSize(405, 40), true).picture);
    EXPECT_EQ(decodeCode128(onWhiteLabel(typed.picture, 20)), content);
    EXPECT_EQ(renderBarcode(QStringLiteral("12345678"), 12.34, 10).picture,
              renderBarcodeInWindow(QStringLiteral("12345678"), QSize(123, 100), false).picture);
}

TEST(BarcodeElement, ContentOutsideLatin1IsRefused) {
    struct Case {
        QString content;
        BarcodeFailure failure;
    };
    const Case cases[] = {
        {QString::fromUtf8("条码123"), BarcodeFailure::UnencodableContent},
        {QString::fromUtf8("5€"), BarcodeFailure::UnencodableContent},
        {QStringLiteral("A") + QChar(0x03) + QStringLiteral("B"), BarcodeFailure::UnencodableContent},
        {QStringLiteral("tab\there"), BarcodeFailure::UnencodableContent},
        {QString(), BarcodeFailure::EmptyContent},
        {QString(300, QLatin1Char('A')), BarcodeFailure::ContentTooLong},
        {QString::fromUtf8("ÿ é"), BarcodeFailure::None},
    };
    for (const Case& c : cases) {
        const BarcodeResult result = renderBarcode(c.content, 60, 15);
        EXPECT_EQ(result.failure, c.failure) << c.content.toStdString();
        EXPECT_EQ(result.picture.isNull(), c.failure != BarcodeFailure::None) << c.content.toStdString();
    }
    EXPECT_EQ(barcodeFailureText(renderBarcode(QString::fromUtf8("条码"), 60, 15)),
              QStringLiteral("条形码内容只能包含数字、英文字母和西文符号,不能包含中文等其他字符"));
}

// A window that cannot hold one pixel per module with the quiet zones, or the text under the bars,
// names the smallest width in millimetres that works; that width does work, one millimetre less does
// not. The same for a height without room for bars above the text.
TEST(BarcodeElement, TooNarrowOrTooLowNamesTheSmallestSizeThatWorks) {
    for (const QString& content : {QStringLiteral("1234567890123456"), QStringLiteral("Pinvaro label"),
                                   QString(40, QLatin1Char('W')), QStringLiteral("7")}) {
        SCOPED_TRACE(content.toStdString());
        const BarcodeResult narrow = renderBarcode(content, 3, 10);
        ASSERT_EQ(narrow.failure, BarcodeFailure::TooNarrow);
        const int needed = narrow.neededMm;
        EXPECT_EQ(barcodeFailureText(narrow),
                  QStringLiteral("宽度不够,此内容至少需要 %1 毫米宽").arg(needed));
        EXPECT_TRUE(renderBarcode(content, needed, 10).ok());
        const BarcodeResult less = renderBarcode(content, needed - 1, 10);
        EXPECT_EQ(less.failure, BarcodeFailure::TooNarrow);
        EXPECT_EQ(less.neededMm, needed);

        const BarcodeResult low = renderBarcode(content, needed + 10, 1);
        ASSERT_EQ(low.failure, BarcodeFailure::TooLow);
        const int neededHeight = low.neededMm;
        EXPECT_EQ(barcodeFailureText(low),
                  QStringLiteral("高度不够,此条形码至少需要 %1 毫米高").arg(neededHeight));
        EXPECT_TRUE(renderBarcode(content, needed + 10, neededHeight).ok());
        EXPECT_EQ(renderBarcode(content, needed + 10, neededHeight - 1).failure, BarcodeFailure::TooLow);
    }
}

TEST(BarcodeElement, SizesBeyondThePictureBoundAreRefused) {
    for (const QSize window : {QSize(0, 100), QSize(400, 0), QSize(16385, 100), QSize(16000, 8000)}) {
        const BarcodeResult result = renderBarcodeInWindow(QStringLiteral("123"), window, false);
        EXPECT_EQ(result.failure, BarcodeFailure::SizeRefused) << window.width() << "x" << window.height();
        EXPECT_EQ(barcodeFailureText(result), QStringLiteral("请输入条形码尺寸"));
    }
}

// The picture keeps what it is made of: the symbol and where its grid lies. They match the picture
// pixel for pixel, and the symbol alone, drawn anew at another pitch, scans as the content: enough to
// draw the code again at any pitch.
TEST(BarcodeElement, PictureKeepsItsModuleGrid) {
    const struct {
        QString content;
        QSize window;
        bool enlarged;
    } cases[] = {
        {QStringLiteral("12345678"), {400, 100}, false},    {QString::fromUtf8("Grüße"), {600, 150}, false},
        {QStringLiteral("PV-000123"), {300, 120}, true},    {QStringLiteral("1"), {900, 60}, true},
        {QStringLiteral("ab12CD3456ef"), {240, 300}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.toStdString() + (c.enlarged ? " enlarged" : ""));
        const BarcodeResult result = renderBarcodeInWindow(c.content, c.window, c.enlarged);
        ASSERT_TRUE(result.ok());
        const CodeFrame& frame = result.frame;
        EXPECT_EQ(result.symbol.dark, encodeCode128(c.content).symbol.dark);
        EXPECT_EQ(result.symbol.quiet.left, 10);
        ASSERT_GE(frame.modulePixels, 1);
        ASSERT_GE(frame.barHeight, 1);
        const QString bars = expandedModules(encodeCode128(c.content).bars(), frame.modulePixels);
        for (const int y : {frame.top, frame.top + frame.barHeight / 2, frame.top + frame.barHeight - 1}) {
            const QString row = rowPattern(result.picture, y);
            EXPECT_EQ(row.mid(frame.left, bars.size()), bars) << "row " << y;
        }
        // The rows just outside the bars are no bars.
        for (const int y : {frame.top - 1, frame.top + frame.barHeight}) {
            EXPECT_NE(rowPattern(result.picture, y).mid(frame.left, bars.size()), bars) << "row " << y;
        }

        CodeFrame redrawn{3, static_cast<std::int32_t>(10 * 3 + 5), 0, 40, 0, 0};
        const QImage again = drawCodeSymbol(
            result.symbol, QSize(static_cast<int>(codeWidthModules(result.symbol) * 3 + 10), 40), redrawn);
        EXPECT_EQ(decodeCode128(again), c.content);
    }
}
