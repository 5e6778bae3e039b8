// SPDX-License-Identifier: GPL-3.0-or-later
// Date fields on a label: printed, exported and in batch rows they are filled from the clock of the
// moment (read back by an independent scanner), while the design keeps them as written.
#include "printing/LabelFields.h"

#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "elements/text/TextElement.h"
#include "elements/text/TextFields.h"
#include "printing/BatchRun.h"
#include "printing/LabelPrinting.h"
#include "qr/QrGenerator.h"
#include "support/CodeReading.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrintDevice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString QrContent = QStringLiteral("https://pinvaro.example/lot/{日期:yyyyMMdd}?t={时间:HHmm}");
// The offset counts days and is applied before formatting: 30 days on from 2024-02-29 gives
// EXP240330.
const QString BarcodeContent = QStringLiteral("EXP{日期+30:yyMMdd}");
// A field without a format. Its filled wording is not checked as a string in these tests, because
// the scanner reads only codes; the export test compares its pixels between two days instead.
const QString TextContent = QStringLiteral("生产日期 {日期}");

// Answers a batch run's questions with fixed values, so that it goes ahead without a delay or a
// blank gap. Only the printing of the designed label ahead of the rows is switchable.
struct Controls : BatchControls {
    bool first = false;
    bool printFirst() const override { return first; }
    bool autoPrint() const override { return true; }
    int printDelaySeconds() const override { return 0; }
    double blankGapMm() const override { return 0; }
};

// Hands out a table row by row. It can be read through once: the position only moves forward, and
// after the last row each further call gives nullopt. The count stays that of the whole table,
// however many rows have been taken.
struct Rows : BatchRows {
    std::vector<BatchRow> rows;
    std::size_t at = 0;
    explicit Rows(std::vector<BatchRow> table) : rows(std::move(table)) {}
    int count() const override { return static_cast<int>(rows.size()); }
    std::optional<BatchRow> next() override {
        if (at >= rows.size())
            return std::nullopt;
        return rows[at++];
    }
};

BatchCell text(const QString& value) {
    return BatchCell{value, {}, false};
}

// The codes expected on one label. They are sorted because the vectors are compared element by
// element, so a different order alone would fail the test.
std::vector<ReadCode> codes(const QString& qr, const QString& barcode) {
    std::vector<ReadCode> expected{{QStringLiteral("QRCode"), qr.toUtf8()},
                                   {QStringLiteral("Code128"), barcode.toUtf8()}};
    std::sort(expected.begin(), expected.end());
    return expected;
}

class LabelFieldsTest : public ::testing::Test {
protected:
    // A 57 x 30 mm label with a text, a QR code and a barcode, each holding fields, placed as the
    // designer places them: drawn with the fields filled on the day of the design.
    void SetUp() override {
        DesignSurface& surface = session.surface;
        // The marker lies outside the label at -20, -20 under its own tag, and it must not turn up
        // among the elements with fields.
        surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
        session.geometry.paperWidth = 57;
        session.geometry.paperHeight = 30;
        // Measured before the text is drawn, since the text's font is built from this calibration.
        session.geometry.fontCalibration = measureFontCalibration(session.canvas);
        // Ten surface units per millimetre: 57 x 30 mm becomes 570 x 300.
        surface.setSize(QSize(570, 300));
        surface.setShown(true);
        const QDateTime designed = moment;
        // The lambda reads the member at each call, so a test moves to another day just by
        // assigning clock.
        session.fieldClock = [&] { return clock; };
        // The design day is 2023-11-21, so the barcode is first drawn as EXP231221. A code still
        // showing that date later was not filled again.
        clock = designed.addDays(-100);

        const QString textTag = composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"),
                                                      QStringLiteral("10"), 0, TextContent);
        // The picture is drawn from the filled text while the tag keeps the content with its
        // braces. The QR code and the barcode below follow the same split, which is what lets the
        // fields be filled anew later.
        textId = surface.createObject(renderText(session.canvas, session.filledNow(TextContent),
                                                 textFontFromFields(TextFields::of(parseDescriptor(textTag)),
                                                                    session.geometry.fontCalibration),
                                                 0),
                                      20, 10, true, textTag);
        qrId = surface.createObject(renderQrElement(generator, session.filledNow(QrContent), 200).picture,
                                    350, 20, true, composeQrDescriptor(QrContent, QStringLiteral("20")));
        barcodeId = surface.createObject(
            renderBarcode(session.filledNow(BarcodeContent), 30, 10).picture, 20, 120, true,
            composeBarcodeDescriptor(BarcodeContent, QStringLiteral("10"), QStringLiteral("30")));
        // Taken once all objects exist and before the clock moves on. The tests compare the
        // surface with these bytes to show that filling left nothing behind.
        design = surface.saveState();
        clock = moment;
    }

    LabelSession session;
    QrGenerator generator;
    ScriptedDialogs dialogs;
    ScriptedPrintDevice device;
    // A leap day, so that 30 days on crosses the month's end: 2024-03-30.
    QDateTime moment{QDate(2024, 2, 29), QTime(23, 58, 0)};
    QDateTime clock;
    QByteArray design;
    std::int32_t textId = 0, qrId = 0, barcodeId = 0;
};

TEST_F(LabelFieldsTest, OnlyElementsWhoseContentHoldsAFieldAreFilled) {
    EXPECT_EQ(elementsWithFields(session), (std::vector<std::int32_t>{textId, qrId, barcodeId}));
    // Doubled braces stand for literal ones, so this content holds no field although it contains
    // the field's name.
    session.surface.setTag(barcodeId, composeBarcodeDescriptor(QStringLiteral("{{日期}}"),
                                                               QStringLiteral("10"), QStringLiteral("30")));
    EXPECT_EQ(elementsWithFields(session), (std::vector<std::int32_t>{textId, qrId}));
}

TEST_F(LabelFieldsTest, APrintCarriesTheDateOfItsMomentInCodesThatScanAndTheDesignStays) {
    for (const int dpi : {203, 300}) {
        SCOPED_TRACE(dpi);
        // Each pass must count only its own job; the expected size of 1 relies on this.
        device.jobs.clear();
        device.raster = PrinterRaster{dpi, false};
        printLabel(session, dialogs, device, generator, false);
        const auto jobs = device.endedJobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(readEveryCode(asSeenByAScanner(jobs[0].drawings[0].picture)),
                  codes(QStringLiteral("https://pinvaro.example/lot/20240229?t=2358"),
                        QStringLiteral("EXP240330")));
        EXPECT_EQ(session.surface.saveState(), design);
    }
}

TEST_F(LabelFieldsTest, AnExportOnAnotherDayShowsThatDay) {
    const QImage today = filledLabelPicture(session, generator);
    EXPECT_EQ(
        readEveryCode(asSeenByAScanner(today, 2)),
        codes(QStringLiteral("https://pinvaro.example/lot/20240229?t=2358"), QStringLiteral("EXP240330")));
    // Only the clock changes between the two exports. Thirty days on from 2024-03-02 is
    // 2024-04-01, hence EXP240401.
    clock = moment.addDays(2); // 2024-03-02
    const QImage later = filledLabelPicture(session, generator);
    EXPECT_EQ(
        readEveryCode(asSeenByAScanner(later, 2)),
        codes(QStringLiteral("https://pinvaro.example/lot/20240302?t=2358"), QStringLiteral("EXP240401")));
    // The text shows the date too: its part of the label differs between the two days.
    const QRect text(session.surface.objectLeft(textId), session.surface.objectTop(textId),
                     session.surface.objectWidth(textId), session.surface.objectHeight(textId));
    // Cropped to the text's rectangle, because the codes differ between the days as well and would
    // make whole pictures unequal even if the text had stayed the same.
    EXPECT_NE(today.copy(text), later.copy(text));
    EXPECT_EQ(session.surface.saveState(), design);
}

TEST_F(LabelFieldsTest, BatchCellsAndTheDesignedFirstLabelAreFilledForTheRun) {
    BatchContext context{session, dialogs, generator};
    Controls controls;
    controls.first = true;
    // The cells go to the text, the QR code and the barcode in that order. One day back gives
    // 28.02.2024, and 29 days back gives 240131.
    Rows rows({{text(QStringLiteral("A")), text(QStringLiteral("row-{日期-1:dd.MM.yyyy}")),
                text(QStringLiteral("R{日期-29:yyMMdd}{{1}}"))}});
    const BatchOutcome outcome = runBatchPrint(context, device, controls, rows);
    // One row gives two labels, since the designed label is printed first.
    ASSERT_EQ(outcome.labels, 2);
    const auto jobs = device.endedJobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(
        readEveryCode(asSeenByAScanner(jobs[0].drawings[0].picture, 2)),
        codes(QStringLiteral("https://pinvaro.example/lot/20240229?t=2358"), QStringLiteral("EXP240330")));
    // A month back from a leap day's month end, and a doubled brace kept as one.
    EXPECT_EQ(readEveryCode(asSeenByAScanner(jobs[1].drawings[0].picture, 2)),
              codes(QStringLiteral("row-28.02.2024"), QStringLiteral("R240131{1}")));
    EXPECT_EQ(session.surface.saveState(), design);
}

// The picture run's workers fill the fields as the print run does: the designed label's and the cells'.
TEST_F(LabelFieldsTest, PicturesOfARunCarryTheFilledFieldsToo) {
    // The folder is deleted when this object goes out of scope, so the pictures have to be read
    // back within the test.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    BatchContext context{session, dialogs, generator};
    context.workers = 2;
    Controls controls;
    controls.first = true;
    Rows rows({{text(QStringLiteral("A")), text(QStringLiteral("{日期:yyyy}-{{q}}")),
                text(QStringLiteral("B{时间:HHmm}"))}});
    const BatchOutcome outcome = runBatchPictures(context, controls, rows, folder.path());
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    // Index 0 is the designed label and index 1 the row, even with two workers. The assertion
    // stops the test before a missing entry is accessed.
    ASSERT_EQ(outcome.written.size(), 2);
    EXPECT_EQ(readEveryCode(asSeenByAScanner(QImage(outcome.written.at(0)), 2)),
              codes(QStringLiteral("https://pinvaro.example/lot/20240229?t=2358"), QStringLiteral("EXP240330")));
    EXPECT_EQ(readEveryCode(asSeenByAScanner(QImage(outcome.written.at(1)), 2)),
              codes(QStringLiteral("2024-{q}"), QStringLiteral("B2358")));
    EXPECT_EQ(session.surface.saveState(), design);
}

TEST_F(LabelFieldsTest, ALabelWithoutFieldsIsLeftAlone) {
    for (const std::int32_t id : {textId, qrId, barcodeId})
        session.surface.destroyObject(id);
    const std::int32_t plain = session.surface.createObject(
        renderBarcode(QStringLiteral("PLAIN-1"), 30, 10).picture, 20, 120, true,
        composeBarcodeDescriptor(QStringLiteral("PLAIN-1"), QStringLiteral("10"), QStringLiteral("30")));
    const QImage before = session.surface.picture(plain);
    // Still alive during both checks, so they see the surface while the filling is in effect, not
    // after it has ended.
    const FilledLabelFields filled(session, generator, moment);
    EXPECT_TRUE(filled.contents().isEmpty());
    // A QImage's cache key changes when its pixels are modified or replaced, so an equal key shows
    // that the picture was not even redrawn with the same look.
    EXPECT_EQ(session.surface.picture(plain).cacheKey(), before.cacheKey());
}

} // namespace
