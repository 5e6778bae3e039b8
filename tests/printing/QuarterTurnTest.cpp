// SPDX-License-Identifier: GPL-3.0-or-later
// Quarter turns: a turned element is its kind's picture turned, kept in its tag's turn, as one step of
// the history; editing, batch rows and the printer's dots draw it upright and turn it, so a turned code
// keeps whole modules and scans from the capture and the dots a label printer gets.
#include "designer/QuarterTurn.h"
#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "printing/BatchRun.h"
#include "printing/PrintPreview.h"
#include "qr/QrGenerator.h"
#include "support/CodeReading.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

class QuarterTurnTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.geometry.paperWidth = 50;
        session.geometry.paperHeight = 60;
        session.surface.setSize(QSize(500, 600));
        session.surface.createObject(selectionMarkerPicture(), -20, -20, false, SelectionMarkerTag);
    }

    std::int32_t addBarcode(const QString& content, int left, int top) {
        const BarcodeResult barcode = renderBarcode(content, 40, 12);
        EXPECT_TRUE(barcode.ok());
        return session.surface.createObject(
            barcode.picture, left, top, true,
            composeBarcodeDescriptor(content, QStringLiteral("12"), QStringLiteral("40")));
    }

    std::vector<ReadCode> codesOnPage(int dpi) {
        const LabelPage page{session.surface, session.geometry, generator};
        return readEveryCode(asSeenByAScanner(previewPageDots(page, 0, PrinterRaster{dpi, true}), 2));
    }

    LabelSession session;
    QrGenerator generator;
};

TEST_F(QuarterTurnTest, TurningIsOneStepAboutTheCentreAndFourTurnsGiveTheLabelBack) {
    const std::int32_t id = addBarcode(QStringLiteral("PV-000123"), 50, 100);
    const QImage picture = session.surface.picture(id);
    const QSize size(session.surface.objectWidth(id), session.surface.objectHeight(id));

    ASSERT_TRUE(turnElements(session.surface, session.history, {id}, id, 90));
    EXPECT_EQ(session.history.undoCount(), 1);
    EXPECT_EQ(session.surface.picture(id).size(), picture.size().transposed());
    EXPECT_EQ(session.surface.picture(id), turnedPicture(picture, 90));
    EXPECT_EQ(session.surface.getTag(id), QStringLiteral("t;turn=90") + KindEnd + "PV-000123" +
                                              FieldSeparator + "12" + FieldSeparator + "40");
    // The centre stays, and the marker hugs the turned element's corner.
    EXPECT_EQ(session.surface.objectLeft(id) * 2 + session.surface.objectWidth(id), 100 + size.width());
    EXPECT_EQ(session.surface.objectTop(id) * 2 + session.surface.objectHeight(id), 200 + size.height());
    EXPECT_EQ(session.surface.objectLeft(SelectionMarkerId), session.surface.objectLeft(id) - 1);

    ASSERT_TRUE(turnElements(session.surface, session.history, {id}, id, 180));
    EXPECT_EQ(quarterTurnOfTag(session.surface.getTag(id)), 270);
    ASSERT_TRUE(turnElements(session.surface, session.history, {id}, id, 90));
    // Turned all the way round, the element is stored exactly as before it was turned.
    EXPECT_EQ(session.surface.getTag(id),
              QStringLiteral("t") + KindEnd + "PV-000123" + FieldSeparator + "12" + FieldSeparator + "40");
    EXPECT_EQ(session.surface.picture(id), picture);
    EXPECT_EQ(session.surface.objectLeft(id), 50);
    EXPECT_EQ(session.surface.objectTop(id), 100);
    ASSERT_TRUE(session.history.undo(session.surface));
    EXPECT_EQ(quarterTurnOfTag(session.surface.getTag(id)), 270);

    // Only elements turn.
    EXPECT_FALSE(turnElements(session.surface, session.history, {SelectionMarkerId, 99}, 0, 90));
}

// For each turn the codes read from the capture and from the dots of 203 and 300 dpi printers.
TEST_F(QuarterTurnTest, TurnedCodesScanFromTheCaptureAndThePrintersDots) {
    const std::int32_t barcode = addBarcode(QStringLiteral("PV-000123"), 20, 220);
    const QrRendering qr = renderQrElement(generator, QStringLiteral("https://pinvaro.example/"), 150);
    const std::int32_t code = session.surface.createObject(
        qr.picture, 320, 420, true,
        composeQrDescriptor(QStringLiteral("https://pinvaro.example/"), QStringLiteral("15")));
    const std::vector<ReadCode> expected{{QStringLiteral("Code128"), "PV-000123"},
                                         {QStringLiteral("QRCode"), "https://pinvaro.example/"}};
    for (const int turn : {90, 180, 270}) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(turnElements(session.surface, session.history, {barcode, code}, code, turn));
        EXPECT_EQ(readEveryCode(asSeenByAScanner(session.surface.captureRegion(0, 0, 500, 600), 1)),
                  expected);
        for (const int dpi : {203, 300})
            EXPECT_EQ(codesOnPage(dpi), expected) << dpi;
        ASSERT_TRUE(turnElements(session.surface, session.history, {barcode, code}, code, 360 - turn));
    }
}

// Edited through its panel (placed anew upright) or filled from a batch row, a turned element stays
// turned and shows what it was given.
TEST_F(QuarterTurnTest, EditsAndBatchRowsKeepTheTurn) {
    const std::int32_t id = addBarcode(QStringLiteral("PV-000123"), 30, 220);
    ASSERT_TRUE(turnElements(session.surface, session.history, {id}, id, 90));
    const BarcodeResult edited = renderBarcode(QStringLiteral("PV-999"), 40, 12);
    ASSERT_EQ(session.placement.place(id, edited.picture,
                                      composeBarcodeDescriptor(QStringLiteral("PV-999"), QStringLiteral("12"),
                                                               QStringLiteral("40"))),
              id);
    EXPECT_EQ(session.surface.picture(id), turnedPicture(edited.picture, 90));
    EXPECT_EQ(quarterTurnOfTag(session.surface.getTag(id)), 90);

    ScriptedDialogs dialogs;
    BatchContext context{session, dialogs, generator};
    context.failureBoxes = false;
    BatchCell cell;
    cell.text = QStringLiteral("ROW-42");
    EXPECT_TRUE(substituteElement(context, id, cell).isEmpty());
    EXPECT_EQ(session.surface.objectHeight(id), edited.picture.width());
    EXPECT_EQ(quarterTurnOfTag(session.surface.getTag(id)), 90);
    const LabelPage page{session.surface, session.geometry, generator, &context.rowContents};
    const std::vector<ReadCode> read =
        readEveryCode(asSeenByAScanner(previewPageDots(page, 0, PrinterRaster{203, true}), 2));
    EXPECT_EQ(read, (std::vector<ReadCode>{{QStringLiteral("Code128"), "ROW-42"}}));
}

} // namespace
