// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview: the page a job draws, in the printer's dots, exactly as printing lays it out, and
// the window that shows it for the printer chosen, at 1:1 or fitted.
#include "printing/PrintPreview.h"

#include "designer/DesignSurface.h"
#include "designer/LabelGeometry.h"
#include "designer/SelectionMarker.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "elements/shape/ShapeDrawing.h"
#include "elements/shape/ShapeFields.h"
#include "printing/LabelPrinting.h"
#include "printing/PrintPreviewDialog.h"
#include "qr/QrGenerator.h"
#include "support/CodeReading.h"
#include "support/ScriptedPrintDevice.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Checks the preview by comparing it with what the print path hands to a recording device, and by
// driving the dialog's controls. Both tests of the dialog hand it a callback that draws pages for
// a raster, so the pages it holds come from the same fixture label as the printed ones. SetUp
// fills surface and geometry before each test, and the expected dot counts follow from the sizes
// set there.
class PrintPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        geometry.paperWidth = 57;
        geometry.paperHeight = 30;
        geometry.leftMargin = 5;
        geometry.rightMargin = 5;
        // Ten units to the millimetre: 57 mm of paper less the two 5 mm margins leaves 47 mm, so
        // 470 wide, and 30 mm gives 300. Changing the paper or a margin means changing this and
        // the dot sizes expected below.
        surface.setSize(QSize(470, 300));
        surface.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
        const QrRendering qr = renderQrElement(generator, QStringLiteral("https://pinvaro.example/"), 150);
        surface.createObject(
            qr.picture, 290, 70, true,
            composeQrDescriptor(QStringLiteral("https://pinvaro.example/"), QStringLiteral("15")));
        // 25 mm is 250 units, so the line runs from 17 to about 267 and ends before the QR code's
        // left edge at 290.
        ShapeFields line;
        line.form = ShapeForm::Line;
        line.widthMm = QStringLiteral("25");
        line.heightMm = QStringLiteral("0");
        line.lineWidthMm = QStringLiteral("0.3");
        surface.createObject(drawShape(*designShapeOutline(line).outline), 17, 133, true, line.descriptor());
    }

    LabelGeometry geometry;
    DesignSurface surface;
    QrGenerator generator;
};

// For a thermal printer and an office one, the preview is the page the job draws, dot for dot.
TEST_F(PrintPreviewTest, ThePreviewIsThePagePrinted) {
    // Monochrome is set for two of the three, so both image formats expected below occur.
    for (const PrinterRaster raster :
         {PrinterRaster{203, true}, PrinterRaster{300, false}, PrinterRaster{600, true}}) {
        SCOPED_TRACE(raster.dotsPerInch);
        const LabelPage page{surface, geometry, generator};
        const QImage preview = previewPageDots(page, 0, raster);
        ScriptedPrintDevice device;
        device.raster = raster;
        ASSERT_TRUE(printLabelPage(device, page, 0, false).done());
        // Kept as a local copy because drawn refers into it.
        const std::vector<ScriptedPrintDevice::Job> jobs = device.endedJobs();
        ASSERT_EQ(jobs.size(), 1u);
        const ScriptedPrintDevice::Drawing& drawn = jobs[0].drawings.at(0);
        // Turns the recorded picture and its target rectangle into dots at the same raster, so a
        // wrong position or size in the job shows up as well as a wrong picture.
        const QImage printed =
            printerDots(drawn.picture, QRect(drawn.x, drawn.y, drawn.width, drawn.height), raster).image;
        EXPECT_EQ(preview, printed);
        EXPECT_EQ(preview.format(), raster.monochrome ? QImage::Format_Mono : QImage::Format_RGB32);
        // 470 units are 47 mm; at 203 dpi that is 47 × 203 / 25.4 = 375.6, hence 376 dots.
        const DotSpan across = dotSpan(0, 470, raster.dotsPerInch);
        EXPECT_EQ(preview.width(), across.count);
        const std::vector<ReadCode> read = readEveryCode(asSeenByAScanner(preview, 2));
        // The line must not read as a code, and the next check indexes the first result.
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].bytes, QByteArray("https://pinvaro.example/"));
    }
}

TEST_F(PrintPreviewTest, TheWindowShowsTheChosenPrintersPageAtOneToOneOrFitted) {
    // Records each raster the dialog asks pages for, so the last check can count the redraws.
    std::vector<PrinterRaster> asked;
    const auto pages = [&](const PrinterRaster& raster) {
        asked.push_back(raster);
        return std::vector<QImage>{previewPageDots(LabelPage{surface, geometry, generator}, 0, raster)};
    };
    const auto rasterOf = [](const QString& name) -> std::optional<PrinterRaster> {
        if (name == QLatin1String("Zebra"))
            return PrinterRaster{203, true};
        if (name == QLatin1String("Office"))
            return PrinterRaster{600, false};
        return std::nullopt;
    };
    PrintPreviewDialog dialog(pages, rasterOf, {QStringLiteral("Office"), QStringLiteral("Zebra")},
                              QStringLiteral("Zebra"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印预览"));
    EXPECT_EQ(dialog.printerBox().currentText(), QStringLiteral("Zebra"));
    EXPECT_EQ(dialog.raster().dotsPerInch, 203);
    EXPECT_EQ(dialog.infoLine().text(), QStringLiteral("Zebra · 203 dpi · 376 × 240 点"));
    // Size, show and event processing come before the checks on page labels, so that the window
    // has its layout when the page is fitted.
    dialog.resize(500, 300);
    dialog.show();
    QApplication::processEvents();

    // Fitted, the page fills the window without smoothing; 1:1 shows each dot as one pixel.
    ASSERT_EQ(dialog.pageLabels().size(), 1u);
    EXPECT_TRUE(dialog.fitted());
    dialog.actualSizeButton().click();
    EXPECT_FALSE(dialog.fitted());
    EXPECT_TRUE(dialog.actualSizeButton().isChecked());
    EXPECT_EQ(dialog.pageLabels()[0]->pixmap().size(), QSize(376, 240));
    // The Zebra page is monochrome and the pixmap may hold another format; QImage equality also
    // compares formats, so both sides are converted first.
    EXPECT_EQ(dialog.pageLabels()[0]->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              dialog.pages()[0].convertToFormat(QImage::Format_RGB32));

    dialog.printerBox().setCurrentText(QStringLiteral("Office"));
    EXPECT_EQ(dialog.raster().dotsPerInch, 600);
    // 47 mm × 600 / 25.4 = 1110.2 and 30 mm × 600 / 25.4 = 708.7, rounded to whole dots.
    EXPECT_EQ(dialog.pages()[0].size(), QSize(1110, 709));
    EXPECT_TRUE(dialog.infoLine().text().startsWith(QStringLiteral("Office · 600 dpi")));
    dialog.fitButton().click();
    const QSize fitted = dialog.pageLabels()[0]->pixmap().size();
    EXPECT_LT(fitted.width(), 500);
    // Whole-pixel rounding shifts the ratio slightly, hence the tolerance around 1.566.
    EXPECT_NEAR(static_cast<double>(fitted.width()) / fitted.height(), 1110.0 / 709.0, 0.02);
    // One call for Zebra at the start and one for Office; switching between fitted and 1:1 reuses
    // the pages already drawn.
    EXPECT_EQ(asked.size(), 2u);
}

// Without a printer (no print system) the label printer's 203 dpi is shown, and said so.
TEST_F(PrintPreviewTest, WithoutPrintersTheLabelPrintersResolutionIsShown) {
    const auto pages = [&](const PrinterRaster& raster) {
        return std::vector<QImage>{previewPageDots(LabelPage{surface, geometry, generator}, 0, raster)};
    };
    PrintPreviewDialog dialog(pages, {}, {}, QString());
    EXPECT_FALSE(dialog.printerBox().isEnabled());
    EXPECT_EQ(dialog.raster().dotsPerInch, 203);
    EXPECT_TRUE(dialog.infoLine().text().startsWith(QStringLiteral("没有可用的打印机,按 203 dpi 显示")));
    EXPECT_EQ(dialog.pages()[0].size(), QSize(376, 240));
}

} // namespace
