// SPDX-License-Identifier: GPL-3.0-or-later
// The label drawn anew in a printer's dots: the same page as the surface's capture, every QR code
// drawn by its element in whole dots, and every code read back from the dots a printer receives.
#include "printing/PrintPage.h"
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelSession.h"
#include "designer/QuarterTurn.h"
#include "designer/SelectionMarker.h"
#include "elements/ElementType.h"
#include "elements/ElementTypes.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/Code128Symbol.h"
#include "elements/barcode/SymbologyBarcode.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "qr/QrGenerator.h"
#include "support/BarcodeDecoding.h"
#include "support/CodeReading.h"
#include "support/ExampleLabels.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <optional>

namespace {

QImage block(QSize size, QColor colour) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

class PrintPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
        surface.setSize(QSize(470, 300));
    }

    std::int32_t addQr(const QString& content, int side, int left, int top, const QString& tagContent = {}) {
        const QrRendering qr = renderQrElement(generator, content, side);
        EXPECT_FALSE(qr.picture.isNull()) << content.toStdString() << " at " << side;
        return surface.createObject(
            qr.picture, left, top, true,
            composeQrDescriptor(tagContent.isEmpty() ? content : tagContent, QString::number(side / 10.0)));
    }

    DesignSurface surface;
    QrGenerator generator;
};

// At one dot a design pixel the page is the capture: the same paint, scaled, transparent, stacked,
// hidden and cut-off objects included.
TEST_F(PrintPageTest, AtTheDesignResolutionThePageIsTheCapture) {
    addQr(QStringLiteral("PV-000123"), 120, 300, 20);
    const std::int32_t scaled = surface.createObject(block(QSize(30, 20), Qt::darkBlue), 20, 30, true, "w");
    surface.setScale(scaled, 1730, 615);
    QImage glass = block(QSize(80, 80), QColor(255, 0, 0, 90));
    surface.createObject(glass, 320, 60, true, "p");
    surface.createObject(block(QSize(60, 60), Qt::green), 440, 270, true, "p");  // cut by both edges
    surface.createObject(block(QSize(60, 60), Qt::black), 100, 100, false, "p"); // hidden
    surface.createObject(block(QSize(10, 10), Qt::black), 2000000000, 5, true, "p");
    const std::int32_t under = surface.createObject(block(QSize(50, 50), Qt::yellow), 40, 150, true, "p");
    surface.setLayer(under, 1);
    hideSelectionMarker(surface);

    const QImage capture = surface.captureRegion(0, 0, 470, 300);
    for (const std::int32_t offset : {0, 20, 37}) {
        const QImage page = labelPageDots(surface, generator, offset, 254);
        EXPECT_EQ(page.convertToFormat(QImage::Format_RGB32), capture) << offset;
    }
}

// On printers of other resolutions a QR code is drawn by its element at its side in dots, placed on
// the dot where its corner falls; anything stacked above it stays above.
TEST_F(PrintPageTest, QrCodesAreDrawnByTheirElementInWholeDots) {
    const QString content = QStringLiteral("https://pinvaro.example/p/000123");
    const std::int32_t id = addQr(content, 173, 281, 23);
    // A black block stacked above the code's corner.
    surface.createObject(block(QSize(20, 20), Qt::black), 281, 23, true, "w");
    hideSelectionMarker(surface);
    for (const int dpi : {203, 300, 600}) {
        SCOPED_TRACE(dpi);
        const std::int32_t offset = 20;
        const QImage page = labelPageDots(surface, generator, offset, dpi);
        const std::int64_t pageTop = dotSpan(offset, 300, dpi).first;
        const DotSpan across = dotSpan(surface.objectLeft(id), surface.objectWidth(id), dpi);
        const DotSpan down = dotSpan(offset + surface.objectTop(id), surface.objectHeight(id), dpi);
        ASSERT_LE(std::abs(across.count - down.count), 1);
        const QImage code =
            drawQrSymbol(qrElementSymbol(generator, content),
                         QSize(static_cast<int>(across.count), static_cast<int>(down.count)), 1)
                .picture;
        ASSERT_FALSE(code.isNull());
        const DotSpan coverAcross = dotSpan(281, 20, dpi);
        const DotSpan coverDown = dotSpan(offset + 23, 20, dpi);
        for (int y = 0; y < code.height(); ++y) {
            for (int x = 0; x < code.width(); ++x) {
                const std::int64_t dotX = across.first + x;
                const std::int64_t dotY = down.first + y;
                const bool covered =
                    dotX < coverAcross.first + coverAcross.count && dotY < coverDown.first + coverDown.count;
                const QRgb expected = covered ? qRgb(0, 0, 0) : code.pixel(x, y);
                ASSERT_EQ(page.pixel(static_cast<int>(dotX), static_cast<int>(dotY - pageTop)), expected)
                    << x << "," << y;
            }
        }
    }
}

// A tag that does not describe the picture shown (an edited file) is not what gets printed: the
// picture on the label is.
TEST_F(PrintPageTest, AQrCodeWhoseTagSaysOtherwiseIsPrintedAsShown) {
    addQr(QStringLiteral("SHOWN-1"), 150, 100, 50, QStringLiteral("TAGGED-2"));
    hideSelectionMarker(surface);
    const QImage page = labelPageDots(surface, generator, 0, 300);
    const std::vector<ReadCode> codes = readEveryCode(asSeenByAScanner(page, 2));
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].bytes, QByteArray("SHOWN-1"));
}

// What a scanner reads from the dots: QR codes from the smallest side whose modules are two dots
// (and two design pixels) wide up, at sizes of no whole number of pixels or dots a module, on
// printers of 203, 300 and 600 dpi. Sampling the pictures instead of drawing the codes anew leaves
// up to one in ten of these unread at 203 dpi and one in twenty at 300.
TEST_F(PrintPageTest, EveryQrCodeOfAtLeastTwoDotsAModuleScans) {
    const QString contents[] = {QStringLiteral("PV-000123"),
                                QStringLiteral("https://pinvaro.example/p/000123"),
                                QStringLiteral("中文标签 0042"), QString(60, QLatin1Char('7'))};
    for (const int dpi : {203, 300, 600}) {
        for (const QString& content : contents) {
            // The element's smallest side serves for dots as for pixels: two of them a module.
            const int smallest = renderQrElement(generator, content, 1).smallestSide;
            // The side in design pixels that first gives that many dots, then larger ones.
            const int smallestSide = std::max(smallest, (smallest * 254 + dpi - 1) / dpi + 1);
            for (int side = smallestSide; side < smallestSide + 40; side += 5) {
                for (const int left : {20, 23, 24, 26}) {
                    DesignSurface label;
                    label.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
                    label.setSize(QSize(side + 60, side + 60));
                    const QrRendering qr = renderQrElement(generator, content, side);
                    ASSERT_FALSE(qr.picture.isNull()) << side;
                    label.createObject(qr.picture, left, 20 + left % 3, true,
                                       composeQrDescriptor(content, QString::number(side / 10.0)));
                    const QImage page = labelPageDots(label, generator, 0, dpi);
                    const std::vector<ReadCode> codes = readEveryCode(asSeenByAScanner(page, 2));
                    ASSERT_EQ(codes.size(), 1u)
                        << dpi << " dpi, side " << side << ", left " << left << ": " << content.toStdString();
                    EXPECT_EQ(codes[0].bytes, content.toUtf8());
                }
            }
        }
    }
}

// A batch row's code, whose tag still names the designed content, is drawn anew in whole dots from the
// row's content, the way the row drew it; given a content its picture does not show, or none, the
// picture is sampled as it is.
TEST_F(PrintPageTest, ABatchRowsQrCodeIsDrawnAnewFromTheRowsContent) {
    const QString row = QStringLiteral("https://pinvaro.example/p/6901234567908");
    const int side = 163;
    const QImage shown = renderQrElement(generator, row, side).picture;
    ASSERT_FALSE(shown.isNull());
    const std::int32_t id = surface.createObject(
        shown, 281, 23, true, composeQrDescriptor(QStringLiteral("DESIGNED"), QStringLiteral("16.3")));
    hideSelectionMarker(surface);
    for (const int dpi : {203, 300}) {
        SCOPED_TRACE(dpi);
        const DotSpan across = dotSpan(surface.objectLeft(id), side, dpi);
        const DotSpan down = dotSpan(surface.objectTop(id), side, dpi);
        const QImage code =
            drawQrSymbol(qrElementSymbol(generator, row),
                         QSize(static_cast<int>(across.count), static_cast<int>(down.count)), 2)
                .picture;
        ASSERT_FALSE(code.isNull());
        const auto codeOnPage = [&](const RowContents* contents) {
            const QImage page = labelPageDots(surface, generator, 0, dpi, contents);
            return page.copy(static_cast<int>(across.first), static_cast<int>(down.first), code.width(),
                             code.height());
        };
        const RowContents rowContent{{id, row}};
        const RowContents otherContent{{id, QStringLiteral("OTHER")}};
        EXPECT_EQ(codeOnPage(&rowContent), code);
        EXPECT_NE(codeOnPage(&otherContent), code);
        EXPECT_NE(codeOnPage(nullptr), code);
        EXPECT_EQ(codeOnPage(&otherContent), codeOnPage(nullptr));
    }
}

// A batch row's codes scan from the dots of label printers down to two dots a module, as the
// designer's own do.
TEST_F(PrintPageTest, EveryBatchRowsQrCodeOfAtLeastTwoDotsAModuleScans) {
    const QString content = QStringLiteral("https://pinvaro.example/p/000123");
    for (const int dpi : {203, 300}) {
        // The side in design pixels that first gives two dots a module, then larger ones.
        const int count = qrElementSymbol(generator, content).columns;
        ASSERT_GT(count, 0);
        const int smallestSide = std::max(2 * count + 4, ((2 * count + 4) * 254 + dpi - 1) / dpi + 1);
        for (int side = smallestSide; side < smallestSide + 40; side += 3) {
            DesignSurface label;
            label.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
            label.setSize(QSize(side + 60, side + 60));
            const std::int32_t id = label.createObject(
                renderQrElement(generator, content, side).picture, 23, 21, true,
                composeQrDescriptor(QStringLiteral("DESIGNED"), QString::number(side / 10.0)));
            const RowContents contents{{id, content}};
            const std::vector<ReadCode> codes =
                readEveryCode(asSeenByAScanner(labelPageDots(label, generator, 0, dpi, &contents), 2));
            ASSERT_EQ(codes.size(), 1u) << dpi << " dpi, side " << side;
            EXPECT_EQ(codes[0].bytes, content.toUtf8());
        }
    }
}

// One row of dots from its first dark dot to its last, as '1' for dark and '0' for light.
QString darkRun(const QImage& page, int y) {
    QString row;
    for (int x = 0; x < page.width(); ++x)
        row += (page.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? QLatin1Char('0') : QLatin1Char('1');
    const qsizetype first = row.indexOf(QLatin1Char('1'));
    return first < 0 ? QString() : row.mid(first, row.lastIndexOf(QLatin1Char('1')) - first + 1);
}

QString modulesOfDots(const std::vector<bool>& modules, qsizetype dots) {
    QString row;
    for (const bool bar : modules)
        row += QString(dots, bar ? QLatin1Char('1') : QLatin1Char('0'));
    return row;
}

// A barcode's bars come out on label printers with every module the same whole number of dots, and
// scan: sampled from the picture, a 0.3 mm module would be 2 or 3 dots at 203 dpi. A batch row's
// barcode is drawn from the row's content; one whose tag says otherwise is printed as the label shows it.
TEST_F(PrintPageTest, BarcodeModulesAreWholeDotsAndScan) {
    const struct {
        const char* name;
        QString shown;
        QString tagged;
        std::optional<QString> row;
        bool enlarged;
        bool redrawn;
    } cases[] = {
        {"designed", QStringLiteral("PV-000123"), QStringLiteral("PV-000123"), std::nullopt, false, true},
        {"enlarged", QStringLiteral("PV-000123"), QStringLiteral("PV-000123"), std::nullopt, true, true},
        {"batch row", QStringLiteral("ROW-42"), QStringLiteral("DESIGNED"), QStringLiteral("ROW-42"), false,
         true},
        {"tag says otherwise", QStringLiteral("SHOWN-1"), QStringLiteral("TAGGED-2"), std::nullopt, false,
         false},
    };
    for (const auto& c : cases) {
        for (const int dpi : {203, 254, 300}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi) + " dpi");
            DesignSurface label;
            label.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
            label.setSize(QSize(560, 200));
            const BarcodeResult shown = renderBarcode(c.shown, 40, 12, c.enlarged);
            ASSERT_TRUE(shown.ok());
            const std::int32_t id = label.createObject(shown.picture, 61, 37, true,
                                                       composeBarcodeDescriptor(c.tagged, "12", "40"));
            RowContents contents;
            if (c.row)
                contents.insert(id, *c.row);
            const QImage page = labelPageDots(label, generator, 0, dpi, c.row ? &contents : nullptr);
            const CodeFrame& grid = shown.frame;
            const int y = static_cast<int>(dotSpan(37 + grid.top + grid.barHeight / 2, 1, dpi).first);
            const QString bars = darkRun(page, y);
            // One dot a design pixel: the bars drawn anew are the picture's own.
            if (dpi == 254) {
                EXPECT_EQ(page.convertToFormat(QImage::Format_RGB32),
                          label.captureRegion(0, 0, 560, 200).convertToFormat(QImage::Format_RGB32));
            }
            if (c.redrawn) {
                const std::vector<bool> modules = encodeCode128(c.shown).bars();
                ASSERT_GT(bars.size(), 0);
                EXPECT_EQ(bars, modulesOfDots(modules, bars.size() / static_cast<qsizetype>(modules.size())));
                EXPECT_EQ(decodeCode128(page), c.shown);
            } else {
                EXPECT_NE(decodeCode128(page), c.tagged);
            }
        }
    }
}

// Every symbology prints as its drawing at the printer's pitch, not sampled from the design's pixels: a
// linear code's modules are all the same whole number of dots, and every code scans from the dots.
TEST_F(PrintPageTest, EverySymbologyPrintsInWholeDotsAndScans) {
    const struct {
        Symbology symbology;
        const char* content;
        double widthMm;
        double heightMm;
        const char* format;
        const char* read;
    } cases[] = {
        {Symbology::Ean13, "690123456789", 40, 18, "EAN-13", "6901234567892"},
        {Symbology::UpcE, "0123456", 25, 15, "UPC-E", "01234565"},
        {Symbology::Code39, "A-0042", 38, 10, "Code39", "A-0042"},
        {Symbology::Codabar, "A40156B", 40, 10, "Codabar", "40156"},
        {Symbology::Gs1_128, "(00)095011015000000013", 92, 20, "Code128", "00095011015000000013"},
        {Symbology::Itf14, "1540014128876", 90, 25, "ITF", "15400141288763"},
        {Symbology::DataMatrix, "A-0042 货架 3", 10, 10, "DataMatrix", "A-0042 货架 3"},
        {Symbology::Pdf417, "PDF417 on a label", 50, 50, "PDF417", "PDF417 on a label"},
        {Symbology::Aztec, "Aztec on a label", 15, 15, "Aztec", "Aztec on a label"},
    };
    for (const auto& c : cases) {
        for (const int dpi : {203, 300}) {
            SCOPED_TRACE(std::string(c.content) + " at " + std::to_string(dpi) + " dpi");
            const QString content = QString::fromUtf8(c.content);
            const SymbologyBarcode shown =
                renderSymbologyBarcode(c.symbology, content, c.widthMm, c.heightMm);
            ASSERT_TRUE(shown.ok()) << shown.skipReason().toStdString();
            DesignSurface label;
            label.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
            label.setSize(QSize(1000, 600));
            label.createObject(shown.drawing.picture, 61, 37, true,
                               composeBarcodeDescriptor(content, QString::number(c.heightMm),
                                                        QString::number(c.widthMm), c.symbology));
            const QImage page = labelPageDots(label, generator, 0, dpi);
            // Read where the element stands, as a scanner aimed at it: this zxing-cpp misses a small Data
            // Matrix in a page that is otherwise white.
            const DotSpan across = dotSpan(61, shown.drawing.picture.width(), dpi);
            const DotSpan down = dotSpan(37, shown.drawing.picture.height(), dpi);
            const QImage element = page.copy(static_cast<int>(across.first), static_cast<int>(down.first),
                                             static_cast<int>(across.count), static_cast<int>(down.count));
            const std::vector<ReadCode> codes = readEveryCode(asSeenByAScanner(element, 2));
            ASSERT_EQ(codes.size(), 1u);
            EXPECT_EQ(codes[0].format.toStdString(), c.format);
            EXPECT_EQ(QString::fromUtf8(codes[0].bytes).toStdString(), c.read);

            const CodeSymbol& symbol = shown.drawing.symbol;
            if (!symbol.linear || symbol.bearerModules > 0)
                continue;
            const CodeFrame& grid = shown.drawing.frame;
            const int y = static_cast<int>(dotSpan(37 + grid.top + grid.barHeight / 2, 1, dpi).first);
            const QString bars = darkRun(page, y);
            std::vector<bool> modules;
            for (std::int32_t x = 0; x < symbol.columns; ++x)
                modules.push_back(symbol.isDark(0, x));
            while (!modules.back())
                modules.pop_back();
            const qsizetype dots = bars.size() / static_cast<qsizetype>(modules.size());
            ASSERT_GE(dots, 2);
            EXPECT_EQ(bars, modulesOfDots(modules, dots).left(bars.size()));
        }
    }
}

TEST_F(PrintPageTest, APageBeyondThePictureBoundIsNotDrawn) {
    surface.setSize(QSize(16384, 3000));
    EXPECT_TRUE(labelPageDots(surface, generator, 0, 600).isNull());
    EXPECT_FALSE(labelPageDots(surface, generator, 0, 254).isNull());
}

} // namespace

namespace {

// The sample documents are what users start their own labels from: every code in them is drawn anew in
// a 203 dpi printer's dots, none is sampled from its picture.
TEST(PrintPageExamplesTest, EveryCodeOfTheSampleDocumentsIsDrawnAnewInTheDots) {
    QrGenerator generator;
    std::vector<ExampleLabel> labels = exampleDocuments();
    for (ExampleLabel& label : symbologyExampleDocuments())
        labels.push_back(std::move(label));
    ASSERT_GE(labels.size(), 4u);
    for (const ExampleLabel& label : labels) {
        SCOPED_TRACE(label.name.toStdString());
        LabelSession session;
        putOnSurface(label, session);
        const DesignSurface& surface = session.surface;
        std::size_t redrawn = 0;
        for (std::int32_t index = 0; index < surface.objectCount(); ++index) {
            const std::int32_t id = surface.objectAt(index);
            const ElementDescriptor descriptor = parseDescriptor(surface.getTag(id));
            const ElementType* type = elementType(descriptor.kind);
            if (type == nullptr)
                continue;
            const QSize dots(
                static_cast<int>(dotSpan(surface.objectLeft(id), surface.objectWidth(id), 203).count),
                static_cast<int>(dotSpan(surface.objectTop(id), surface.objectHeight(id), 203).count));
            // A turned element is drawn anew upright, as the page does it, and then turned.
            const int turn = quarterTurnOf(descriptor);
            if (!type->redrawnAtPitch(generator, type->designedContent(descriptor),
                                      turnedPicture(surface.picture(id), -turn), turnedSize(dots, turn),
                                      203 / 25.4)
                     .isNull())
                ++redrawn;
        }
        EXPECT_EQ(redrawn, label.codes.size());
    }
}

} // namespace
