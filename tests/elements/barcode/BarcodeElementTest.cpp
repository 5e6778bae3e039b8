// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BarcodeDecoding.h"

#include "base/PictureBound.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeTrim.h"
#include "elements/barcode/Code128Symbol.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr QRgb Black = 0xFF000000;

QImage whiteCapture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void blacken(QImage& image, const QRect& rect) {
    QPainter painter(&image);
    painter.fillRect(rect, Qt::black);
}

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

// A crafted capture: a block with a "text" line below it, marks in column 0 and row 0 (never looked at)
// and in the last two columns (dropped).
TEST(BarcodeTrim, FollowsTheThreeStepsPixelForPixel) {
    QImage capture = whiteCapture(30, 20);
    blacken(capture, QRect(5, 4, 10, 6));  // columns 5..14, rows 4..9
    blacken(capture, QRect(7, 12, 4, 1));  // columns 7..10, row 12
    blacken(capture, QRect(0, 3, 1, 10));  // column 0
    blacken(capture, QRect(2, 0, 20, 1));  // row 0
    blacken(capture, QRect(28, 12, 2, 3)); // the last two columns

    const QImage trimmed = trimBarcodeCapture(capture);

    // The hit (5, 4) lands at (1, 1); the block's right-most column (14, in row 2 of the shifted
    // bitmap) becomes the last column and turns white; the line at row 12 (9 after the shift) is the
    // lowest drawn row, and one white row follows it.
    QImage expected = whiteCapture(11, 11);
    blacken(expected, QRect(1, 1, 9, 6));
    blacken(expected, QRect(3, 9, 4, 1));
    EXPECT_EQ(trimmed.size(), expected.size());
    EXPECT_EQ(trimmed.convertToFormat(QImage::Format_RGB32), expected);
}

TEST(BarcodeTrim, FirstHitIsTakenColumnByColumnAndItsRowCutsTheTop) {
    // The left-most drawn column decides the top: a low pixel left of a tall block cuts the block's top
    // rows off. The renderer keeps its text inside the bars for this reason.
    QImage capture = whiteCapture(20, 20);
    blacken(capture, QRect(3, 10, 1, 1));
    blacken(capture, QRect(6, 2, 4, 14)); // rows 2..15
    const QImage trimmed = trimBarcodeCapture(capture);
    ASSERT_FALSE(trimmed.isNull());
    // Copied from (3, 10): of the block's 14 rows only the 6 from row 10 on are left.
    EXPECT_EQ(trimmed.size(), QSize(8, 8));
    int blockRows = 0;
    for (int y = 0; y < trimmed.height(); ++y) {
        blockRows += trimmed.pixel(5, y) == Black ? 1 : 0;
    }
    EXPECT_EQ(blockRows, 6);
    EXPECT_EQ(trimmed.pixel(1, 1), Black);
    EXPECT_EQ(trimmed.pixel(7, 3) & 0xFFFFFF, 0xFFFFFFu); // the right-most drawn column turned white
}

TEST(BarcodeTrim, NothingToTrimToGivesNoPicture) {
    EXPECT_TRUE(trimBarcodeCapture(whiteCapture(40, 30)).isNull());
    QImage edges = whiteCapture(40, 30);
    blacken(edges, QRect(0, 0, 40, 1));
    blacken(edges, QRect(0, 0, 1, 30));
    EXPECT_TRUE(trimBarcodeCapture(edges).isNull());
    QImage noBarRow = whiteCapture(40, 30); // drawn only in row 1: row 2 of the shifted bitmap is empty
    blacken(noBarRow, QRect(5, 1, 10, 1));
    EXPECT_TRUE(trimBarcodeCapture(noBarRow).isNull());
    EXPECT_TRUE(trimBarcodeCapture(QImage()).isNull());
    // A near-white pixel counts as drawn: only 0xFFFFFF is white.
    QImage offWhite = whiteCapture(40, 30);
    {
        QPainter painter(&offWhite);
        painter.fillRect(QRect(10, 5, 3, 3), QColor(0xFF, 0xFF, 0xFE));
    }
    EXPECT_EQ(trimBarcodeCapture(offWhite).size(), QSize(4, 5));
}

TEST(BarcodeTrim, EnlargedLayoutFillsTheBoxInOneDirection) {
    struct Case {
        QSize trimmed;
        QSize box;
        QSize drawing;
        QSize picture;
    };
    const Case cases[] = {
        {{300, 100}, {400, 100}, {301, 100}, {302, 100}}, // r = 3 < 4: fills the height
        {{300, 60}, {400, 100}, {400, 80}, {400, 82}},    // r = 5 >= 4: fills the width
        {{400, 100}, {400, 100}, {400, 100}, {400, 102}}, // equal ratios fill the width
        // 5e-8 below the box's ratio counts as equal; without the tolerance this would be 400 x 100
        // in a picture 401 wide.
        {{79'999'999, 20'000'000}, {400, 100}, {400, 100}, {400, 102}},
        {{338, 91}, {405, 300}, {405, 109}, {405, 111}},
    };
    for (const Case& c : cases) {
        const EnlargedLayout layout = enlargedLayout(c.trimmed, c.box);
        EXPECT_EQ(layout.drawing, c.drawing) << c.trimmed.width() << "x" << c.trimmed.height();
        EXPECT_EQ(layout.picture, c.picture) << c.trimmed.width() << "x" << c.trimmed.height();
    }
}

TEST(BarcodeTrim, EnlargedPictureHasTheLayoutsSizeAndWholePixelModules) {
    // A crafted trimmed drawing: white border columns, 298 one-pixel modules alternating in pairs.
    for (const int height : {100, 60}) {
        QImage trimmed = whiteCapture(300, height);
        for (int module = 0; module < 298; module += 4) {
            blacken(trimmed, QRect(1 + module, 1, 2, height - 2));
        }
        const QImage enlarged = enlargeTrimmedBarcode(trimmed, QSize(400, 100), {298, 1});
        const EnlargedLayout layout = enlargedLayout(trimmed.size(), QSize(400, 100));
        ASSERT_EQ(enlarged.size(), layout.picture) << height;
        EXPECT_EQ(enlarged.size(), height == 100 ? QSize(302, 100) : QSize(400, 82));
        // The stretch by less than two keeps one pixel per module, centred in the drawing's width.
        const QString row = rowPattern(enlarged, 10);
        const int first = static_cast<int>(row.indexOf(QLatin1Char('1')));
        EXPECT_EQ(row.mid(first, 298), rowPattern(trimmed, 10).mid(1, 298)) << height;
    }
    // Twice the room: every module two pixels.
    QImage trimmed = whiteCapture(12, 2);
    blacken(trimmed, QRect(1, 1, 1, 1));
    blacken(trimmed, QRect(4, 1, 3, 1));
    const QImage enlarged = enlargeTrimmedBarcode(trimmed, QSize(22, 10), {10, 1});
    ASSERT_EQ(enlarged.size(), QSize(22, 5));
    EXPECT_EQ(rowPattern(enlarged, 1), QStringLiteral("0110000111111000000000"));

    // A picture two pixels beyond the picture bound is refused.
    QImage tall = whiteCapture(100, MaxPictureSide);
    blacken(tall, QRect(1, 1, 98, 10));
    EXPECT_TRUE(enlargeTrimmedBarcode(tall, QSize(100, MaxPictureSide), {98, 1}).isNull());
}

// The capture of a window is the symbol the encoder gives, at the widest whole module that leaves ten
// modules of quiet zone on either side, centred, black on pure white, the text inside the bars' width.
TEST(BarcodeElement, WindowHoldsTheSymbolAtTheWidestWholeModule) {
    const std::vector<std::pair<QString, QSize>> cases{
        {"12345678", {400, 100}}, {"A B", {300, 80}},          {QString::fromUtf8("Grüße"), {600, 150}},
        {"1", {405, 100}},        {"ab12CD3456ef", {188, 80}},
    };
    for (const auto& [content, window] : cases) {
        SCOPED_TRACE(content.toStdString());
        const BarcodeCapture capture = drawBarcodeWindow(content, window);
        ASSERT_TRUE(capture.drawing.ok());
        const QImage& drawn = capture.drawing.picture;
        EXPECT_EQ(drawn.size(), window);
        EXPECT_TRUE(onlyBlackAndWhite(drawn));

        const Code128Symbol symbol = encodeCode128(content);
        const int m = symbol.moduleCount();
        const int p = capture.modulePixels;
        EXPECT_EQ(capture.modules, m);
        EXPECT_GE(p, 1);
        EXPECT_LE((m + 20) * p + 1, window.width());
        EXPECT_GT((m + 20) * (p + 1) + 1, window.width());

        const QString row = rowPattern(drawn, window.height() / 3);
        const int left = static_cast<int>(row.indexOf(QLatin1Char('1')));
        const int right = static_cast<int>(row.size() - 1 - row.lastIndexOf(QLatin1Char('1')));
        // The termination bar has one column more, which trimming takes away again.
        EXPECT_EQ(row.mid(left, m * p + 1), expandedModules(symbol.bars(), p) + QLatin1Char('1'));
        EXPECT_GE(left, 10 * p);
        EXPECT_GE(right, 10 * p);
        EXPECT_LE(std::abs(left - right), 1);
    }
}

// The element is the trimmed drawing: bars with a white column either side, the standard two-module
// termination bar, and what a scanner reads is the content, down to FNC4 characters.
TEST(BarcodeElement, TrimmedElementHoldsExactlyTheSymbol) {
    for (const QString& content :
         {QStringLiteral("12345678"), QString::fromUtf8("Grüße"), QStringLiteral("~!")}) {
        SCOPED_TRACE(content.toStdString());
        const BarcodeCapture capture = drawBarcodeWindow(content, QSize(400, 100));
        const BarcodeResult element = renderBarcode(content, 40, 10);
        ASSERT_TRUE(element.ok());
        const Code128Symbol symbol = encodeCode128(content);
        const QString bars = expandedModules(symbol.bars(), capture.modulePixels);
        EXPECT_EQ(element.picture.width(), bars.size() + 2);
        EXPECT_EQ(rowPattern(element.picture, 2), QLatin1Char('0') + bars + QLatin1Char('0'));
        EXPECT_EQ(rowPattern(element.picture, 0), QString(element.picture.width(), QLatin1Char('0')));
        EXPECT_EQ(decodeCode128(element.picture), content);
    }
}

TEST(BarcodeElement, WindowSizeIsTypedMillimetresTruncated) {
    // 376 modules at one pixel each nearly fill 405 pixels: enlarged in a low box, the drawing fills the
    // window's width, which is the typed 40.5 mm.
    const QString content = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE");
    const BarcodeResult typed = renderBarcode(content, 40.5, 4, true);
    ASSERT_TRUE(typed.ok());
    EXPECT_EQ(typed.picture.width(), 405);
    EXPECT_EQ(typed.picture, renderBarcodeInWindow(content, QSize(405, 40), true).picture);
    EXPECT_EQ(decodeCode128(typed.picture), content);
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

// The picture keeps what it is made of: the modules, where each lies and how wide, the bars' rows and
// the quiet zone. They match the picture pixel for pixel, and the modules alone, drawn anew at a pixel a
// module, scan as the content: enough to draw the code again at any pitch.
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
        const BarcodeModules& grid = result.symbol;
        EXPECT_EQ(grid.modules, encodeCode128(c.content).bars());
        EXPECT_EQ(grid.quietZoneModules, 10);
        ASSERT_GE(grid.modulePixels, 1);
        ASSERT_GE(grid.barsLeft, 1);
        ASSERT_GE(grid.barHeight, 1);
        const QString bars = expandedModules(grid.modules, grid.modulePixels);
        for (const int y :
             {grid.barsTop, grid.barsTop + grid.barHeight / 2, grid.barsTop + grid.barHeight - 1}) {
            const QString row = rowPattern(result.picture, y);
            EXPECT_EQ(row.mid(grid.barsLeft - 1, bars.size() + 2), QLatin1Char('0') + bars + QLatin1Char('0'))
                << "row " << y;
        }
        // The rows just outside the bars are no bars.
        for (const int y : {grid.barsTop - 1, grid.barsTop + grid.barHeight}) {
            if (y >= 0 && y < result.picture.height()) {
                EXPECT_NE(rowPattern(result.picture, y).mid(grid.barsLeft, bars.size()), bars) << "row " << y;
            }
        }

        const int width = static_cast<int>(grid.modules.size()) + 2 * grid.quietZoneModules;
        QImage redrawn = whiteCapture(width, 30);
        for (std::size_t m = 0; m < grid.modules.size(); ++m) {
            if (grid.modules[m]) {
                blacken(redrawn, QRect(grid.quietZoneModules + static_cast<int>(m), 0, 1, 30));
            }
        }
        EXPECT_EQ(decodeCode128(redrawn.scaled(width * 3, 90)), c.content);
    }
}
