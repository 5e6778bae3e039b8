// SPDX-License-Identifier: GPL-3.0-or-later
// Copies that count up ("每份递增"): each copy of a multi-copy print carries its own numbers in codes
// that scan, the design stays as it was, and the next run of the document may go on where it ended.
#include "designer/CopySerial.h"
#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "elements/text/TextElement.h"
#include "elements/text/TextFields.h"
#include "platform/SettingsFile.h"
#include "printing/CopySerialMemory.h"
#include "printing/LabelFields.h"
#include "printing/LabelPrinting.h"
#include "qr/QrGenerator.h"
#include "support/CodeReading.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrintDevice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Prints a label with three counting elements through printLabel and compares the codes read back
// from each job with the numbers its copy should carry. The fixture builds the design and saves
// its state; printCopies scripts the answers to the dialogs, runs the print and returns one list
// of codes per ended job. Session, device and settings live through a whole test, so a later run
// there meets the count that an earlier one stored under the document's path.
std::vector<ReadCode> codes(const QString& qr, const QString& barcode) {
    std::vector<ReadCode> expected{{QStringLiteral("QRCode"), qr.toUtf8()},
                                   {QStringLiteral("Code128"), barcode.toUtf8()}};
    // Sorted because the lists are compared element by element with what readEveryCode returns.
    std::sort(expected.begin(), expected.end());
    return expected;
}

class CopySerialPrintingTest : public ::testing::Test {
protected:
    // A 57 x 30 mm label whose QR code counts in its address, whose barcode is the number, and whose
    // text counts beside a word.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        DesignSurface& surface = session.surface;
        surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
        session.geometry.paperWidth = 57;
        session.geometry.paperHeight = 30;
        // Measured before the text element is made, since its font is worked out from this
        // calibration below.
        session.geometry.fontCalibration = measureFontCalibration(session.canvas);
        // The name holds an equals sign, a semicolon and brackets, which have a meaning of their
        // own in an INI file, so the tests that remember a count also cover such a path.
        session.document.documentPath = folder.filePath(QStringLiteral("lot=1;[x].lbl"));
        surface.setSize(QSize(570, 300));
        surface.setShown(true);

        // The placeholder stays in the design; each copy puts its own number there, so U{1} ends
        // the address in U1, U2, U3.
        const QString qrContent = QStringLiteral("https://pinvaro.example/u/{序号}");
        qrId = surface.createObject(renderQrElement(generator, qrContent, 200).picture, 350, 20, true,
                                    withCopySerial(composeQrDescriptor(qrContent, QStringLiteral("20")),
                                                   parseSerialPattern(QStringLiteral("U{1}"))));
        // This content has no placeholder, so the number replaces all of it. The pattern starts at
        // 7, steps by 5 and pads to 4 digits: LOT-0007, LOT-0012, LOT-0017.
        barcodeId = surface.createObject(
            renderBarcode(QStringLiteral("LOT-0000"), 30, 10).picture, 20, 120, true,
            withCopySerial(composeBarcodeDescriptor(QStringLiteral("LOT-0000"), QStringLiteral("10"),
                                                    QStringLiteral("30")),
                           parseSerialPattern(QStringLiteral("LOT-{7,5,4}"))));
        const QString textTag = composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"),
                                                      QStringLiteral("10"), 0, QStringLiteral("No. {序号}"));
        textId = surface.createObject(renderText(session.canvas, QStringLiteral("No. {序号}"),
                                                 textFontFromFields(TextFields::of(parseDescriptor(textTag)),
                                                                    session.geometry.fontCalibration),
                                                 0),
                                      20, 10, true,
                                      withCopySerial(textTag, parseSerialPattern(QStringLiteral("{1,1,3}"))));
        // Taken after the last element is in place: the tests compare the surface with this state
        // to show that printing left the design alone.
        design = surface.saveState();
    }

    std::vector<std::vector<ReadCode>> printCopies(int copies, const std::vector<bool>& answers = {}) {
        // Jobs and boxes of an earlier run are dropped, so the pages returned and the texts
        // checked afterwards belong to this run only.
        device.jobs.clear();
        dialogs.shown.clear();
        dialogs.textAnswers.push_back(QString::number(copies));
        // One answer for each question the run is expected to ask; with none given, the tests
        // check that no question was shown.
        dialogs.questionAnswers.assign(answers.begin(), answers.end());
        printLabel(session, dialogs, device, generator, true, nullptr, &settings);
        std::vector<std::vector<ReadCode>> pages;
        for (const auto& job : device.endedJobs())
            pages.push_back(readEveryCode(asSeenByAScanner(job.drawings[0].picture)));
        return pages;
    }

    QTemporaryDir folder;
    // Must stay below folder: members are initialised in the order they are declared, and this
    // path is made from the folder's.
    SettingsFile settings{folder.filePath(QStringLiteral("boot.ini"))};
    LabelSession session;
    QrGenerator generator;
    ScriptedDialogs dialogs;
    ScriptedPrintDevice device;
    QByteArray design;
    std::int32_t textId = 0, qrId = 0, barcodeId = 0;
};

TEST_F(CopySerialPrintingTest, EachCopyCarriesItsNumberInCodesThatScan) {
    for (const int dpi : {203, 300}) {
        SCOPED_TRACE(dpi);
        device.raster = PrinterRaster{dpi, false};
        // With a path, the 300 dpi pass would find the three copies of the 203 dpi pass counted,
        // and would no longer simply start at U1.
        session.document.documentPath.clear(); // nothing remembered, nothing asked
        const auto pages = printCopies(3);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(pages[0],
                  codes(QStringLiteral("https://pinvaro.example/u/U1"), QStringLiteral("LOT-0007")));
        EXPECT_EQ(pages[1],
                  codes(QStringLiteral("https://pinvaro.example/u/U2"), QStringLiteral("LOT-0012")));
        EXPECT_EQ(pages[2],
                  codes(QStringLiteral("https://pinvaro.example/u/U3"), QStringLiteral("LOT-0017")));
        EXPECT_TRUE(dialogs.textsOf(QStringLiteral("question")).isEmpty());
        EXPECT_EQ(session.surface.saveState(), design);
    }
    // The text counts too: its part of the page differs from copy to copy.
    const auto jobs = device.endedJobs();
    EXPECT_NE(jobs[0].drawings[0].picture, jobs[1].drawings[0].picture);
}

TEST_F(CopySerialPrintingTest, TheNextRunOffersToGoOnFromTheLastNumber) {
    ASSERT_EQ(printCopies(2).size(), 2u);
    EXPECT_TRUE(dialogs.textsOf(QStringLiteral("question")).isEmpty()); // nothing counted before
    // The memory keeps a count of copies, not a number: 2 means that the next copy is the third,
    // whose numbers are U3 and 7 + 2 x 5 = 17.
    EXPECT_EQ(CopySerialMemory(settings).nextCopy(session.document.documentPath), 2);

    // Yes: on from the third number.
    auto pages = printCopies(2, {true});
    // The question quotes the QR code's numbering, with the last number printed and the one that
    // would follow.
    EXPECT_EQ(dialogs.textsOf(QStringLiteral("question")),
              QStringList{copySerialContinueQuestion(QStringLiteral("U2"), QStringLiteral("U3"))});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], codes(QStringLiteral("https://pinvaro.example/u/U3"), QStringLiteral("LOT-0017")));
    EXPECT_EQ(pages[1], codes(QStringLiteral("https://pinvaro.example/u/U4"), QStringLiteral("LOT-0022")));
    EXPECT_EQ(CopySerialMemory(settings).nextCopy(session.document.documentPath), 4);

    // No: from each numbering's start again, and the memory follows this run.
    pages = printCopies(1, {false});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], codes(QStringLiteral("https://pinvaro.example/u/U1"), QStringLiteral("LOT-0007")));
    // The count is replaced, not added to: one copy from the start leaves 1, although 4 was stored
    // before.
    EXPECT_EQ(CopySerialMemory(settings).nextCopy(session.document.documentPath), 1);

    // Another document has its own count.
    EXPECT_EQ(CopySerialMemory(settings).nextCopy(folder.filePath(QStringLiteral("other.lbl"))), 0);
}

TEST_F(CopySerialPrintingTest, ThePathNeverMakesAKeyOrSectionOfItsOwn) {
    // Written raw as a key, this path would break into three lines and set b in a section Pinvaro.
    // The checks below show that no such setting appears and that the count is found under the key
    // made from the path.
    session.document.documentPath = folder.filePath(QStringLiteral("a\n[Pinvaro]\nb=c.lbl"));
    ASSERT_EQ(printCopies(1).size(), 1u);
    EXPECT_EQ(CopySerialMemory(settings).nextCopy(session.document.documentPath), 1);
    EXPECT_TRUE(settings.readSettingIn(QStringLiteral("Pinvaro"), QStringLiteral("b")).isEmpty());
    EXPECT_EQ(settings.readSettingIn(CopySerialMemory::Section,
                                     CopySerialMemory::keyOf(session.document.documentPath)),
              QStringLiteral("1"));
}

TEST_F(CopySerialPrintingTest, NumbersThatRunOutStopTheCopiesWithABox) {
    // Copy 1 takes this number and copy 2 the largest one of 15 digits. Copy 3 would need 16, so
    // the run ends there for the whole label, though the QR code could count on.
    session.surface.setTag(barcodeId,
                           withCopySerial(session.surface.getTag(barcodeId),
                                          parseSerialPattern(QStringLiteral("{999999999999998}"))));
    // The new tag changes the design, so the state to compare with is taken again.
    design = session.surface.saveState();
    const auto pages = printCopies(4);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1],
              codes(QStringLiteral("https://pinvaro.example/u/U2"), QStringLiteral("999999999999999")));
    EXPECT_EQ(dialogs.textsOf(QStringLiteral("error")),
              QStringList{CopyNumbersEndedText + QStringLiteral("\r\n已打印 2 份,共 4 份")});
    // Only the two copies that were printed count, not the four asked for.
    EXPECT_EQ(CopySerialMemory(settings).nextCopy(session.document.documentPath), 2);
    EXPECT_EQ(session.surface.saveState(), design);
}

TEST_F(CopySerialPrintingTest, OneJobThroughTheDialogShowsTheFirstNumbers) {
    printLabel(session, dialogs, device, generator, false, nullptr, &settings);
    const auto jobs = device.endedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(readEveryCode(asSeenByAScanner(jobs[0].drawings[0].picture)),
              codes(QStringLiteral("https://pinvaro.example/u/U1"), QStringLiteral("LOT-0007")));
    // A single print shows the numbers of the first copy but stores no count, even though the
    // document has a path and the settings are passed in.
    EXPECT_EQ(CopySerialMemory(settings).nextCopy(session.document.documentPath), 0);
}

} // namespace
