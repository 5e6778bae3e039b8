// SPDX-License-Identifier: GPL-3.0-or-later
// Codes as the label printer receives them: a CUPS scheduler of the test's own with a 203 dpi ZPL
// queue on CUPS's Zebra driver, played by the test on a socket. Every code the panels allow, from the
// smallest size they allow up, is printed, its graphic decoded from the job, and read by zxing; the bars
// and spaces of a barcode in the dots are whole multiples of its module's dots.
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "elements/PrintableModule.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/Code128Symbol.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "platform/PrintRaster.h"
#include "platform/QtPrintDevice.h"
#include "printing/LabelPrinting.h"
#include "printing/PrintPage.h"
#include "qr/QrGenerator.h"
#include "support/CodeReading.h"
#include "support/EarlierCodePictures.h"
#include "support/PrivateCupsServer.h"
#include "support/SocketPrinter.h"
#include "support/ZplGraphics.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

constexpr int ZebraDpi = 203;
// Where the code stands on the label, in design pixels: off the dot grid on purpose.
constexpr int CodeLeft = 33;
constexpr int CodeTop = 27;

// The runs of one row of dots between its first and its last dark dot, dark first.
std::vector<int> darkToDarkRuns(const QImage& dots, int y) {
    std::vector<int> runs;
    int x = 0;
    while (x < dots.width() && (dots.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
        ++x;
    int last = dots.width() - 1;
    while (last >= x && (dots.pixel(last, y) & 0xFFFFFF) == 0xFFFFFF)
        --last;
    while (x <= last) {
        const bool dark = (dots.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        int end = x;
        while (end <= last && ((dots.pixel(end, y) & 0xFFFFFF) != 0xFFFFFF) == dark)
            ++end;
        runs.push_back(end - x);
        x = end;
    }
    return runs;
}

// The runs of a symbol's one row in modules, bar first.
std::vector<int> moduleRuns(const CodeSymbol& symbol) {
    std::vector<int> runs;
    for (int column = 0; column < symbol.columns; ++column) {
        if (column > 0 && symbol.isDark(0, column) == symbol.isDark(0, column - 1))
            ++runs.back();
        else
            runs.push_back(1);
    }
    return runs;
}

class CodesOnPaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString failure = startWithZebraQueue(server, zebra);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    // One element on a label of 60 x 30 mm, printed to the Zebra queue: the job's graphic.
    QImage printed(const QImage& picture, const QString& descriptor) {
        const QSize size(600, 300);
        EXPECT_LE(picture.width() + CodeLeft, size.width());
        LabelSession session;
        session.geometry.paperWidth = size.width() / 10.0;
        session.geometry.paperHeight = size.height() / 10.0;
        session.surface.setSize(size);
        const std::int32_t marker =
            session.surface.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
        EXPECT_EQ(marker, SelectionMarkerId);
        session.surface.createObject(picture, CodeLeft, CodeTop, true, descriptor);
        const PrintResult result = printLabelPage(
            device, LabelPage{session.surface, session.geometry, generator}, 0, false, "Zebra");
        EXPECT_TRUE(result.done()) << result.detail.toStdString();
        const std::optional<QByteArray> job = zebra.nextJob();
        if (!job) {
            ADD_FAILURE() << "no job reached the ZPL printer\n" << server.errorLog().toStdString();
            return QImage();
        }
        const std::vector<QImage> graphics = decodeZplGraphics(*job);
        EXPECT_EQ(graphics.size(), 1u);
        if (graphics.empty())
            return QImage();
        // Nothing resampled the dots on the way: the graphic is the page the program drew.
        const QImage page = labelPageDots(session.surface, generator, 0, ZebraDpi);
        EXPECT_EQ(graphics.front().width(), (page.width() + 7) / 8 * 8);
        EXPECT_LE(std::abs(graphics.front().height() - page.height()), 1);
        return graphics.front();
    }

    // The barcode a panel's OK places for the content in a box of width x height mm, or the width it
    // names instead; then printed and read.
    void expectBarcodePrintsAndScans(const QString& content, double widthMm, double heightMm) {
        SCOPED_TRACE(content.toStdString() + " " + std::to_string(widthMm) + " x " +
                     std::to_string(heightMm));
        const QSize window(mmToPixels(widthMm), mmToPixels(heightMm));
        const BarcodeResult barcode = renderPrintableBarcode(content, window, false, printable);
        ASSERT_TRUE(barcode.ok()) << barcodeFailureText(barcode).toStdString();
        const QImage graphic =
            printed(barcode.picture,
                    composeBarcodeDescriptor(content, QString::number(heightMm), QString::number(widthMm)));
        ASSERT_FALSE(graphic.isNull());
        EXPECT_EQ(readEveryCode(asSeenByAScanner(graphic)),
                  (std::vector<ReadCode>{{QStringLiteral("Code128"), content.toLatin1()}}));
        // Every bar and space in the dots is its modules times the module's dots, two at least, along
        // the bars' height (the bars drawn in dots end where the dots' own layout ends them).
        const DotSpan down = dotSpan(CodeTop + barcode.frame.top, barcode.frame.barHeight, ZebraDpi);
        const std::vector<int> modules = moduleRuns(barcode.symbol);
        int moduleDots = 0;
        for (const std::int64_t y :
             {down.first + 1, down.first + down.count / 2, down.first + down.count - 2}) {
            const std::vector<int> runs = darkToDarkRuns(graphic, static_cast<int>(y));
            ASSERT_EQ(runs.size(), modules.size()) << "row " << y;
            moduleDots = runs[0] / modules[0];
            EXPECT_GE(moduleDots, 2);
            for (std::size_t i = 0; i < runs.size(); ++i)
                EXPECT_EQ(runs[i], modules[i] * moduleDots) << "run " << i << " of row " << y;
        }
        const int width = std::accumulate(modules.begin(), modules.end(), 0) * moduleDots;
        EXPECT_LE(width, dotSpan(CodeLeft, window.width(), ZebraDpi).count);
    }

    PrivateCupsServer server;
    SocketPrinter zebra;
    QrGenerator generator;
    QtPrintDevice device;
    // The label printer of an unknown resolution, as the panels check for.
    const PrintableModule printable{};
};

// Contents of every code set, in boxes from the smallest width the panel allows up.
TEST_F(CodesOnPaperTest, EveryBarcodeThePanelAllowsScansFromTheZplPrint) {
    const QString contents[] = {QStringLiteral("PV-2026-0042"), QStringLiteral("6901234567892"),
                                QStringLiteral("A1"), QString::fromUtf8("Größe 42")};
    for (const QString& content : contents) {
        for (const double heightMm : {8.0, 12.0}) {
            const BarcodeResult tooNarrow =
                renderPrintableBarcode(content, QSize(10, mmToPixels(heightMm)), false, printable);
            ASSERT_EQ(tooNarrow.failure, BarcodeFailure::TooNarrow);
            for (const double extra : {0.0, 0.5, 3.0, 7.7})
                expectBarcodePrintsAndScans(content, tooNarrow.neededMm + extra, heightMm);
        }
    }
}

// The measured failures: the README's 13-digit article number in a 20 mm box read 0 of 20 at 203 dpi,
// and PV-2026-0042 at 20 x 8 mm merged its bars there. Both are refused with the width that prints,
// and that width scans from the label printer's dots.
TEST_F(CodesOnPaperTest, BarcodesThatMergedOnPaperAreRefusedWithAWidthThatPrints) {
    for (const auto& [content, heightMm] :
         {std::pair{QStringLiteral("6901234567892"), 12.0}, std::pair{QStringLiteral("PV-2026-0042"), 8.0}}) {
        const BarcodeResult refused =
            renderPrintableBarcode(content, QSize(200, mmToPixels(heightMm)), false, printable);
        ASSERT_EQ(refused.failure, BarcodeFailure::TooNarrow) << content.toStdString();
        EXPECT_GT(refused.neededMm, 20);
        // One millimetre less does not print.
        EXPECT_EQ(renderPrintableBarcode(content, QSize((refused.neededMm - 1) * 10, mmToPixels(heightMm)),
                                         false, printable)
                      .failure,
                  BarcodeFailure::TooNarrow);
        expectBarcodePrintsAndScans(content, refused.neededMm, heightMm);
    }
}

// QR codes from the smallest side the panel allows up, at sides of no whole number of dots a module.
TEST_F(CodesOnPaperTest, EveryQrCodeThePanelAllowsScansFromTheZplPrint) {
    const QString contents[] = {QStringLiteral("PV-2026-0042"),
                                QStringLiteral("https://pinvaro.example/p/000123"),
                                QStringLiteral("中文标签 0042")};
    for (const QString& content : contents) {
        const std::int32_t smallest = smallestPrintableQrSide(generator, content, 1, printable);
        ASSERT_GT(smallest, 0);
        // The side below it is refused at 203 dpi.
        EXPECT_EQ(smallestPrintableQrSide(generator, content, smallest - 1, printable), smallest);
        for (const int side : {smallest, smallest + 3, smallest + 17, smallest + 55}) {
            SCOPED_TRACE(content.toStdString() + " side " + std::to_string(side));
            const QrRendering qr = renderQrElement(generator, content, side);
            ASSERT_FALSE(qr.picture.isNull());
            const QImage graphic =
                printed(qr.picture, composeQrDescriptor(content, QString::number(side / 10.0)));
            ASSERT_FALSE(graphic.isNull());
            EXPECT_EQ(readEveryCode(asSeenByAScanner(graphic)),
                      (std::vector<ReadCode>{{QStringLiteral("QRCode"), content.toUtf8()}}));
        }
    }
}

} // namespace

namespace {

// PV-2026-0042 at 20 x 8 mm did not decode from a 300 dpi queue even magnified: on a label printer of
// 300 dpi that is the default printer, the panel checks for its dots, and the width it allows scans
// from that printer's print.
TEST_F(CodesOnPaperTest, OnA300DpiQueueTheWidthAllowedForItsDotsScans) {
    const QString added = server.addQueue("Zebra300", zebra.deviceUri(), "drv:///sample.drv/zebra.ppd");
    ASSERT_TRUE(added.isEmpty()) << added.toStdString();
    const QString set =
        server.run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("Zebra300"),
                                               QStringLiteral("-o"), QStringLiteral("Resolution=300dpi")});
    ASSERT_TRUE(set.isEmpty()) << set.toStdString();
    ASSERT_TRUE(
        server.run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Zebra300")}).isEmpty());
    const PrintableModule fine = printableModule(device);
    ASSERT_EQ(fine.dotsPerInch, 300);

    const QString content = QStringLiteral("PV-2026-0042");
    const BarcodeResult refused = renderPrintableBarcode(content, QSize(200, 80), false, fine);
    ASSERT_EQ(refused.failure, BarcodeFailure::TooNarrow);
    // Finer dots allow a narrower barcode than the 203 dpi check.
    EXPECT_LT(refused.neededMm, renderPrintableBarcode(content, QSize(200, 80), false, printable).neededMm);
    const BarcodeResult barcode =
        renderPrintableBarcode(content, QSize(refused.neededMm * 10, 80), false, fine);
    ASSERT_TRUE(barcode.ok());

    LabelSession session;
    session.geometry.paperWidth = 60;
    session.geometry.paperHeight = 30;
    session.surface.setSize(QSize(600, 300));
    session.surface.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
    session.surface.createObject(
        barcode.picture, CodeLeft, CodeTop, true,
        composeBarcodeDescriptor(content, QStringLiteral("8"), QString::number(refused.neededMm)));
    const PrintResult result =
        printLabelPage(device, LabelPage{session.surface, session.geometry, generator}, 0, false, "Zebra300");
    ASSERT_TRUE(result.done()) << result.detail.toStdString();
    const std::optional<QByteArray> job = zebra.nextJob();
    ASSERT_TRUE(job) << server.errorLog().toStdString();
    const std::vector<QImage> graphics = decodeZplGraphics(*job);
    ASSERT_EQ(graphics.size(), 1u);
    // 60 mm at 300 dpi.
    EXPECT_EQ(graphics.front().width(), (static_cast<int>(dotSpan(0, 600, 300).count) + 7) / 8 * 8);
    EXPECT_EQ(readEveryCode(asSeenByAScanner(graphics.front())),
              (std::vector<ReadCode>{{QStringLiteral("Code128"), content.toLatin1()}}));
}

} // namespace

namespace {

// The dark dots' bounding box of a graphic.
QRect darkDots(const QImage& dots) {
    QRect bounds;
    for (int y = 0; y < dots.height(); ++y) {
        for (int x = 0; x < dots.width(); ++x) {
            if ((dots.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Labels saved before codes were drawn in whole pixels a module hold barcodes trimmed to their bars and
// text, or stretched to fill their box, a fraction of a pixel a module: printed, their bars are drawn
// anew in whole dots a module where the picture showed them, and scan.
TEST_F(CodesOnPaperTest, BarcodesOfEarlierLabelsPrintInWholeDotsAModule) {
    struct Case {
        const char* content;
        double modulePixels; // 0: stretched to the width
        int textPixels;
        int width;
    };
    const Case cases[] = {
        {"PV-2026-0042", 2.6, 20, 0}, {"PV-2026-0042", 3.3, 0, 0},  {"6901234567892", 2.75, 24, 0},
        {"A1", 4.4, 18, 0},           {"PV-2026-0042", 0, 22, 430}, {"Gr\xf6\xdf" "e 42", 0, 20, 380},
    };
    for (const Case& c : cases) {
        const QString content = QString::fromLatin1(c.content);
        SCOPED_TRACE(content.toStdString() + " at " + std::to_string(c.modulePixels) + " pixels a module");
        const Code128Symbol code = encodeCode128(content);
        ASSERT_TRUE(code.ok());
        const QImage picture = trimmedBarcodePicture(code.symbol, c.modulePixels, 70, c.textPixels,
                                                     c.modulePixels == 0, c.width);
        const QImage graphic =
            printed(picture, composeBarcodeDescriptor(content, QString::number(picture.height() / 10.0),
                                                      QString::number(picture.width() / 10.0)));
        ASSERT_FALSE(graphic.isNull());
        EXPECT_EQ(readEveryCode(asSeenByAScanner(graphic)),
                  (std::vector<ReadCode>{{QStringLiteral("Code128"), content.toLatin1()}}));
        // Every row through the bars: each bar and space its modules times one module's dots.
        const std::vector<int> modules = moduleRuns(code.symbol);
        int barRows = 0;
        for (int y = 0; y < graphic.height(); ++y) {
            const std::vector<int> runs = darkToDarkRuns(graphic, y);
            if (runs.size() != modules.size())
                continue;
            ++barRows;
            const int moduleDots = runs[0] / modules[0];
            EXPECT_GE(moduleDots, 2) << "row " << y;
            for (std::size_t i = 0; i < runs.size(); ++i)
                ASSERT_EQ(runs[i], modules[i] * moduleDots) << "run " << i << " of row " << y;
        }
        // The bars take more than half the box, whose text is a quarter of its height at most.
        EXPECT_GE(barRows, picture.height() * ZebraDpi / 254 / 2);
    }
}

// The QR codes of such labels, trimmed and stretched back to their side a fraction of a pixel a
// module, print in whole dots a module and scan.
TEST_F(CodesOnPaperTest, QrCodesOfEarlierLabelsPrintInWholeDotsAModule) {
    const QString contents[] = {QStringLiteral("PV-2026-0042"),
                                QStringLiteral("https://pinvaro.example/p/000123"),
                                QStringLiteral("中文标签 0042")};
    for (const QString& content : contents) {
        const CodeSymbol symbol = qrElementSymbol(generator, content);
        ASSERT_FALSE(symbol.empty());
        for (const int side : {157, 203, 241}) {
            SCOPED_TRACE(content.toStdString() + " side " + std::to_string(side));
            const QImage picture = stretchedQrPicture(symbol, side);
            const QImage graphic =
                printed(picture, composeQrDescriptor(content, QString::number(side / 10.0)));
            ASSERT_FALSE(graphic.isNull());
            EXPECT_EQ(readEveryCode(asSeenByAScanner(graphic)),
                      (std::vector<ReadCode>{{QStringLiteral("QRCode"), content.toUtf8()}}));
            // The finder patterns span the grid: whole dots a module make it a whole multiple of them.
            const QRect grid = darkDots(graphic);
            EXPECT_EQ(grid.width(), grid.height());
            EXPECT_EQ(grid.width() % symbol.columns, 0) << grid.width() << " dots for " << symbol.columns;
            EXPECT_GE(grid.width() / symbol.columns, 2);
        }
    }
}

} // namespace
