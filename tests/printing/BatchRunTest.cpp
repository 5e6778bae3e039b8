// SPDX-License-Identifier: GPL-3.0-or-later
// The batch runs on a label with one element of each kind: what each row's label carries (read back
// by an independent scanner), which jobs and pictures a run makes, what it asks between labels, how it
// ends, and that the design is the same afterwards, byte for byte.
#include "printing/BatchRun.h"
#include "elements/qr/QrFields.h"
#include "elements/text/TextFields.h"

#include "designer/DesignSurface.h"
#include "designer/EditHistory.h"
#include "designer/ElementDescriptor.h"
#include "designer/ElementPanelOpener.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/Symbology.h"
#include "elements/picture/PictureFields.h"
#include "elements/qr/QrElement.h"
#include "elements/text/TextElement.h"
#include "platform/PictureEncoding.h"
#include "printing/LabelPrinting.h"
#include "qr/PictureCodec.h"
#include "qr/QrGenerator.h"
#include "support/BarcodeDecoding.h"
#include "support/CodeReading.h"
#include "support/PeakMemory.h"
#include "support/PictureDensity.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrintDevice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <map>

namespace {

const QString FontName = QStringLiteral("DejaVu Sans");
const QString Question = QStringLiteral("是否继续打印下一张");

struct Controls : BatchControls {
    bool first = false;
    bool automatic = false;
    int delay = 0;
    bool printFirst() const override { return first; }
    bool autoPrint() const override { return automatic; }
    int printDelaySeconds() const override { return delay; }
    double blankGapMm() const override { return 0; }
};

// The rows of a table held in memory; readable up to failAfter rows, when one is given.
struct Rows : BatchRows {
    std::vector<BatchRow> rows;
    std::size_t at = 0;
    std::optional<std::size_t> failAfter;
    explicit Rows(std::vector<BatchRow> table) : rows(std::move(table)) {}
    int count() const override { return static_cast<int>(rows.size()); }
    std::optional<BatchRow> next() override {
        if (at >= rows.size() || (failAfter && at >= *failAfter))
            return std::nullopt;
        return rows[at++];
    }
    QString error() const override {
        return failAfter && at >= *failAfter ? QStringLiteral("第 3 行读不出") : QString();
    }
};

struct Skipped {
    int line;
    int column;
    QString reason;
};

struct Progress : BatchProgress {
    std::vector<std::pair<int, int>> told;
    std::vector<int> lines;
    std::vector<Skipped> skipped;
    void rowStarting(int line) override { lines.push_back(line); }
    void elementSkipped(int line, int column, const QString& reason) override {
        skipped.push_back({line, column, reason});
    }
    int stopAt = 0; // the label that is answered false; 0 never
    bool labelStarting(int label, int labels) override {
        told.emplace_back(label, labels);
        return label != stopAt;
    }
    // With takesPaths the progress tells the paths itself and the outcome keeps none.
    bool takesPaths = false;
    QStringList paths;
    bool pictureWritten(const QString& path) override {
        paths << path;
        return takesPaths;
    }
};

struct Panels : ElementPanelOpener {
    int hidden = 0;
    void openForNewElement(ElementKind) override {}
    bool openForEditing(std::int32_t, const ElementDescriptor&) override { return false; }
    void hideAll() override { ++hidden; }
};

BatchCell text(const QString& value) {
    return BatchCell{value, {}, false};
}
BatchCell picture(const QByteArray& bytes) {
    return BatchCell{QString(), bytes, true};
}

QByteArray pngOf(QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return encodePicture(image, ExportFormat::Png);
}

// A row of the fixture's four columns: text, QR code, barcode, picture.
BatchRow row(const QString& words, const QString& qr, const QString& barcode, const QByteArray& bytes = {}) {
    return {text(words), text(qr), text(barcode), picture(bytes)};
}

std::vector<ReadCode> codesOf(const QString& qr, const QString& barcode) {
    std::vector<ReadCode> codes{{QStringLiteral("QRCode"), qr.toUtf8()},
                                {QStringLiteral("Code128"), barcode.toUtf8()}};
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::vector<ReadCode> codesOn(const QImage& label) {
    return readEveryCode(asSeenByAScanner(label, 2));
}

class BatchRunTest : public ::testing::Test {
protected:
    // A 57 x 30 mm label: a text, a QR code, a CODE-128 barcode and a picture, in that surface order, and
    // the marker shown on the white part of the label.
    void SetUp() override {
        DesignSurface& surface = session.surface;
        surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
        session.geometry.paperWidth = 57;
        session.geometry.paperHeight = 30;
        session.geometry.fontCalibration = measureFontCalibration(session.canvas);
        surface.setSize(QSize(570, 300));
        surface.setShown(true);

        textId = surface.createObject(designedText(QStringLiteral("设计文本"), 1), 20, 10, true,
                                      textTag(QStringLiteral("设计文本"), 1));
        qrId = surface.createObject(renderQrElement(generator, QStringLiteral("designed-qr"), 160).picture,
                                    380, 20, true,
                                    composeQrDescriptor(QStringLiteral("designed-qr"), QStringLiteral("16")));
        barcodeId = surface.createObject(
            renderBarcode(QStringLiteral("DESIGN-1"), 30, 10).picture, 20, 120, true,
            composeBarcodeDescriptor(QStringLiteral("DESIGN-1"), QStringLiteral("10"), QStringLiteral("30")));
        pictureId = surface.createObject(
            pictureToBitmap(pngOf(Qt::blue, 50, 50)), 250, 200, true,
            composePictureDescriptor(QStringLiteral("logo.png"), QStringLiteral("5"), QStringLiteral("5")));
        // An untagged helper gets no column.
        surface.createObject(pictureToBitmap(pngOf(Qt::black, 5, 5)), 0, 290, false, QString());
        surface.moveObject(SelectionMarkerId, 200, 260);
        raiseSelectionMarker(surface);
        design = surface.saveState();
    }

    QString textTag(const QString& words, std::int16_t alignment) const {
        return composeTextDescriptor(false, false, false, alignment, FontName, QStringLiteral("10"), 0,
                                     words);
    }
    QImage designedText(const QString& words, std::int16_t alignment) {
        const ElementDescriptor descriptor = parseDescriptor(textTag(words, alignment));
        return renderText(session.canvas, words,
                          textFontFromFields(TextFields::of(descriptor), session.geometry.fontCalibration),
                          0);
    }

    BatchOutcome print(std::vector<BatchRow> table, BatchProgress* progress = nullptr) {
        Rows rows(std::move(table));
        return runBatchPrint(context, device, controls, rows, progress);
    }
    BatchOutcome pictures(std::vector<BatchRow> table, const QString& folder,
                          BatchProgress* progress = nullptr) {
        Rows rows(std::move(table));
        return runBatchPictures(context, controls, rows, folder, progress);
    }

    std::vector<QImage> printedLabels() const {
        std::vector<QImage> labels;
        for (const auto& job : device.endedJobs())
            for (const auto& drawing : job.drawings)
                labels.push_back(drawing.picture);
        return labels;
    }

    LabelSession session;
    QrGenerator generator;
    ScriptedDialogs dialogs;
    ScriptedPrintDevice device;
    BatchContext context{session, dialogs, generator};
    Controls controls;
    QByteArray design;
    std::int32_t textId = 0, qrId = 0, barcodeId = 0, pictureId = 0;
};

TEST_F(BatchRunTest, EveryTaggedElementButTheMarkerGetsAColumnInSurfaceOrder) {
    EXPECT_EQ(batchElements(session), (std::vector<std::int32_t>{textId, qrId, barcodeId, pictureId}));
}

TEST_F(BatchRunTest, EachPrintedLabelCarriesItsRowsCodesAndTheDesignComesBack) {
    session.geometry.paperSpacing = 3;
    dialogs.questionAnswers = {true, true};
    const std::vector<BatchRow> table{row("一号", "https://pinvaro.example/1", "A-0001"),
                                      row("二号", "第二行 QR", "B-0002"), row("三号", "QR three", "C-0003")};
    const BatchOutcome outcome = print(table);

    EXPECT_EQ(outcome.labels, 3);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_TRUE(outcome.error.isEmpty());
    const auto jobs = device.endedJobs();
    ASSERT_EQ(jobs.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        // Without "打印首张" every label goes through the dialog at the paper spacing.
        EXPECT_TRUE(jobs[k].showDialog) << k;
        ASSERT_EQ(jobs[k].drawings.size(), 1u);
        EXPECT_EQ(jobs[k].drawings[0].y, 30) << k;
        const QImage label = jobs[k].drawings[0].picture;
        EXPECT_EQ(codesOn(label), codesOf(table[k][1].text, table[k][2].text)) << k;
        // The marker is never printed.
        EXPECT_EQ(label.pixel(200, 265), qRgb(255, 255, 255)) << k;
    }
    // The question comes after the first and the second label only, with an information icon.
    ASSERT_EQ(dialogs.textsOf("question"), QStringList({Question, Question}));
    EXPECT_EQ(dialogs.shown[0].icon, Dialogs::QuestionIcon::Information);
    EXPECT_EQ(session.surface.saveState(), design);
    EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));
}

// On a label printer's own dots the substituted codes still scan: a row's QR code is drawn at the
// width the element shows, with its one-module margin, and sampled into the dots.
TEST_F(BatchRunTest, TheRowsCodesScanFromTheDotsOfLabelPrinters) {
    controls.automatic = true;
    const std::vector<BatchRow> table{row("1", "https://pinvaro.example/p/000123", "6901234567892"),
                                      row("2", "PV-000124 价签", "PV-000124"),
                                      row("3", "ASSET-2024-000042", "ASSET-42")};
    for (const int dpi : {203, 300, 600}) {
        SCOPED_TRACE(dpi);
        device.jobs.clear();
        device.raster = PrinterRaster{dpi, false};
        print(table);
        const auto jobs = device.endedJobs();
        ASSERT_EQ(jobs.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(readEveryCode(asSeenByAScanner(jobs[k].drawings[0].picture)),
                      codesOf(table[k][1].text, table[k][2].text))
                << k;
    }
}

// A row's QR code goes to the printer drawn anew in its dots, as the designer's codes do, so small
// codes from two dots a module up at 203 dpi still scan: sampled from their pictures, some would not.
TEST_F(BatchRunTest, ARowsQrCodeIsDrawnInThePrintersDots) {
    controls.automatic = true;
    device.raster = PrinterRaster{203, false};
    const QString content = QStringLiteral("https://pinvaro.example/p/000123");
    const int modules = qrElementSymbol(generator, content).columns;
    ASSERT_GT(modules, 0);
    // The smallest side in design pixels that gives two dots a module of the row's symbol, and larger.
    const int smallest = ((2 * modules + 4) * 254 + 202) / 203 + 1;
    for (int side = smallest; side < smallest + 40; side += 3) {
        SCOPED_TRACE(side);
        session.surface.loadState(design);
        const int scale = (side * 1000 + 159) / 160;
        session.surface.setScale(qrId, scale, scale);
        ASSERT_EQ(session.surface.objectWidth(qrId), side);
        const QByteArray scaledDesign = session.surface.saveState();
        device.jobs.clear();
        print({row("1", content, "A-1")});
        const auto jobs = device.endedJobs();
        ASSERT_EQ(jobs.size(), 1u);
        const QImage& page = jobs[0].drawings[0].picture;
        EXPECT_EQ(readEveryCode(asSeenByAScanner(page, 2)), codesOf(content, "A-1"));
        // Dot for dot the row's symbol made at its side in dots, not its picture sampled.
        const std::int32_t offset = mmToPrinter(session.geometry.paperSpacing);
        const DotSpan across = dotSpan(380, side, 203);
        const DotSpan down = dotSpan(offset + 20, side, 203);
        const QImage code =
            drawQrSymbol(qrElementSymbol(generator, content),
                         QSize(static_cast<int>(across.count), static_cast<int>(down.count)), 2)
                .picture;
        ASSERT_FALSE(code.isNull());
        EXPECT_EQ(page.copy(static_cast<int>(across.first),
                            static_cast<int>(down.first - dotSpan(offset, 300, 203).first), code.width(),
                            code.height())
                      .convertToFormat(QImage::Format_RGB32),
                  code.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(session.surface.saveState(), scaledDesign);
    }
}

TEST_F(BatchRunTest, WhatIsAskedAndOutputDependsOnTheRowsAnswersAndAutomaticPrinting) {
    const BatchRow a = row("A", "qr-a", "AAA");
    const BatchRow b = row("B", "qr-b", "BBB");
    const BatchRow last = row("C", "qr-c", "CCC");
    const BatchRow empty = row("", "", "");
    const struct {
        const char* name;
        std::vector<BatchRow> table;
        std::deque<bool> answers;
        bool automatic;
        int labels;
        int questions;
        bool cancelled;
        int errors = 0; // boxes of elements that fail
    } cases[] = {
        {"cancel at the first question", {a, b, last}, {false}, false, 1, 1, true},
        {"automatic printing asks nothing", {a, b, last}, {}, true, 3, 0, false},
        {"an empty row between is passed over", {a, empty, b}, {true}, false, 2, 1, false},
        {"empty rows at the end ask nothing more", {a, b, empty, empty}, {true}, false, 2, 1, false},
        {"a table of empty rows prints nothing", {empty, {}}, {}, false, 0, 0, false},
        {"one row, no question", {a}, {}, false, 1, 0, false},
        {"a row with only a picture is a label, its empty codes no failure",
         {row("", "", "", pngOf(Qt::red, 2, 2))},
         {},
         false,
         1,
         0,
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device.jobs.clear();
        dialogs.shown.clear();
        dialogs.questionAnswers = c.answers;
        controls.automatic = c.automatic;
        const BatchOutcome outcome = print(c.table);
        EXPECT_EQ(outcome.labels, c.labels);
        EXPECT_EQ(static_cast<int>(device.endedJobs().size()), c.labels);
        EXPECT_EQ(dialogs.textsOf("question").size(), c.questions);
        EXPECT_EQ(outcome.cancelled, c.cancelled);
        EXPECT_EQ(dialogs.textsOf("error").size(), c.errors);
        EXPECT_EQ(session.surface.saveState(), design);
    }
}

TEST_F(BatchRunTest, TheDesignedFirstLabelChoosesThePrinterForTheRestAtTheFirstMargin) {
    session.geometry.firstMargin = 2;
    session.geometry.paperSpacing = 3;
    controls.first = true;
    dialogs.questionAnswers = {true};
    Panels panels;
    context.panels = &panels;
    const BatchOutcome outcome = print({row("一", "qr-1", "R-1"), row("二", "qr-2", "R-2")});

    EXPECT_EQ(outcome.labels, 3);
    const auto jobs = device.endedJobs();
    ASSERT_EQ(jobs.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(jobs[k].showDialog, k == 0) << k;
        EXPECT_EQ(jobs[k].printer, device.dialogPrinter) << k;
        EXPECT_EQ(jobs[k].drawings[0].y, 20) << k;
    }
    // The later jobs name the printer of the first; the system default is never asked for.
    EXPECT_EQ(jobs[1].printerAsked, device.dialogPrinter);
    EXPECT_EQ(jobs[2].printerAsked, device.dialogPrinter);
    EXPECT_EQ(codesOn(jobs[0].drawings[0].picture), codesOf("designed-qr", "DESIGN-1"));
    EXPECT_EQ(codesOn(jobs[1].drawings[0].picture), codesOf("qr-1", "R-1"));
    EXPECT_EQ(codesOn(jobs[2].drawings[0].picture), codesOf("qr-2", "R-2"));
    // No question after the designed label, one between the two rows.
    EXPECT_EQ(dialogs.textsOf("question").size(), 1);
    EXPECT_EQ(panels.hidden, 3);
    EXPECT_EQ(session.surface.saveState(), design);
}

TEST_F(BatchRunTest, ACancelledOrFailedJobEndsTheRunAndAFailureIsReported) {
    controls.automatic = true;
    const std::vector<BatchRow> table{row("1", "q1", "B1"), row("2", "q2", "B2"), row("3", "q3", "B3")};
    {
        SCOPED_TRACE("refused");
        device.endResults = {PrintResult{}, PrintResult{PrintResult::Status::Refused, "Chosen", "disk full"}};
        const BatchOutcome outcome = print(table);
        EXPECT_EQ(outcome.labels, 1);
        EXPECT_EQ(device.jobs.size(), 2u);
        EXPECT_EQ(outcome.error, printFailureText({PrintResult::Status::Refused, "Chosen", "disk full"}));
        EXPECT_FALSE(outcome.error.isEmpty());
        EXPECT_EQ(session.surface.saveState(), design);
    }
    {
        SCOPED_TRACE("dialog cancelled");
        device.jobs.clear();
        device.dialogAnswers = {true, false};
        const BatchOutcome outcome = print(table);
        EXPECT_EQ(outcome.labels, 1);
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_TRUE(outcome.error.isEmpty());
        EXPECT_EQ(device.endedJobs().size(), 1u);
        EXPECT_EQ(device.jobs.size(), 2u);
        EXPECT_EQ(session.surface.saveState(), design);
    }
    {
        SCOPED_TRACE("first dialog cancelled with the designed label");
        device.jobs.clear();
        device.dialogAnswers = {false};
        controls.first = true;
        const BatchOutcome outcome = print(table);
        EXPECT_EQ(outcome.labels, 0);
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_EQ(device.jobs.size(), 1u);
    }
    {
        SCOPED_TRACE("rows that cannot be read");
        device.jobs.clear();
        controls.first = false;
        Rows rows(table);
        rows.failAfter = 1;
        const BatchOutcome outcome = runBatchPrint(context, device, controls, rows);
        EXPECT_EQ(outcome.labels, 1);
        EXPECT_EQ(outcome.error, rows.error());
        EXPECT_EQ(session.surface.saveState(), design);
    }
}

// The window's progress steps aside for the calibration's question as for the run's other dialogs: a
// row that the calibration cuts, printed without a print dialog after the designed first label, asks
// while the progress is held, and the progress comes back after.
TEST_F(BatchRunTest, TheProgressStepsAsideForTheCalibrationQuestion) {
    struct StepAside : Progress {
        explicit StepAside(const ScriptedDialogs& shownBy) : dialogs(shownBy) {}
        const ScriptedDialogs& dialogs;
        int held = 0;
        std::vector<std::size_t> askedWhileShown; // indexes of questions asked with the progress showing
        std::size_t seen = 0;
        void awaitingAnswer() override {
            noteQuestions();
            ++held;
        }
        void answered() override {
            noteQuestions();
            --held;
        }
        bool labelStarting(int label, int labels) override {
            noteQuestions();
            return Progress::labelStarting(label, labels);
        }
        // Each question shown since the last call was shown under the progress held as it is now.
        void noteQuestions() {
            for (; seen < dialogs.shown.size(); ++seen)
                if (dialogs.shown[seen].kind == "question" && held == 0)
                    askedWhileShown.push_back(seen);
        }
    };
    controls.first = true;
    controls.automatic = true;
    // 2.5 mm to the right pushes nothing of the design off the page, but the row's long text runs off
    // its right side.
    device.calibration = {2.5, 0, 0};
    dialogs.questionAnswers = {true};
    StepAside progress(dialogs);
    const QString longText = QString(40, QChar(0x6D4B));
    const BatchOutcome outcome = print({row("短", "q1", "B1"), row(longText, "q2", "B2")}, &progress);
    progress.noteQuestions();
    EXPECT_EQ(outcome.labels, 3) << outcome.error.toStdString();
    ASSERT_EQ(dialogs.textsOf("question").size(), 1);
    EXPECT_TRUE(dialogs.textsOf("question").front().contains(QStringLiteral("右侧")))
        << dialogs.textsOf("question").front().toStdString();
    EXPECT_TRUE(progress.askedWhileShown.empty());
    EXPECT_EQ(progress.held, 0);
}

TEST_F(BatchRunTest, ProgressIsToldBeforeEachLabelAndFalseEndsTheRun) {
    controls.first = true;
    controls.automatic = true;
    Progress progress;
    progress.stopAt = 4;
    const BatchOutcome outcome =
        print({row("1", "q1", "B1"), row("", "", ""), row("2", "q2", "B2"), row("3", "q3", "B3")}, &progress);
    // The designed label is 1 of 5; the empty second row is passed over without being told.
    EXPECT_EQ(progress.told, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}, {4, 5}}));
    EXPECT_EQ(outcome.labels, 2);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(session.surface.saveState(), design);
}

TEST_F(BatchRunTest, ThePauseAfterEachPrintedLabelIsWaited) {
    controls.first = true;
    controls.automatic = true;
    controls.delay = 1;
    QElapsedTimer timer;
    timer.start();
    const BatchOutcome outcome = print({row("1", "q1", "B1")});
    EXPECT_EQ(outcome.labels, 2);
    EXPECT_GE(timer.elapsed(), 1900);
}

TEST_F(BatchRunTest, TextKeepsTheEdgeItsAlignmentNames) {
    const QString words = QStringLiteral("新的文本内容");
    const int rendered = designedText(words, 1).width();
    constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Least = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int16_t alignment;
        int designedWidth;
        std::int32_t designedLeft;
        std::int32_t left;
    } cases[] = {
        {1, rendered - 5, 100, 100}, // left edge kept
        {2, rendered - 5, 100, 97},  // centre: 100 - 2.5, truncated
        {3, rendered - 5, 100, 95},  // right edge kept
        {2, rendered + 5, 100, 102}, // a narrower text: 100 + 2.5, truncated
        {3, rendered + 5, 100, 105},
        // A document may put a text at the far end of the range: the edge stays as far as it can.
        {3, rendered + 100, 2147483600, Most},
        {2, rendered + 100, 2147483600, Most},
        {3, rendered - 100, Least + 10, Least},
        {2, rendered - 100, Least + 10, Least},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << ", designed " << c.designedWidth
                                        << " at " << c.designedLeft);
        QImage designed(c.designedWidth, 20, QImage::Format_RGB32);
        designed.fill(Qt::white);
        const std::int32_t id = session.surface.createObject(designed, c.designedLeft, 40, true,
                                                             textTag(QStringLiteral("旧"), c.alignment));
        substituteElement(context, id, text(words));
        EXPECT_EQ(session.surface.objectWidth(id), rendered);
        EXPECT_EQ(session.surface.objectLeft(id), c.left);
        EXPECT_EQ(session.surface.objectTop(id), 40);
        // The tag keeps the designed text.
        EXPECT_EQ(TextFields::of(parseDescriptor(session.surface.getTag(id))).text, QStringLiteral("旧"));
        session.surface.destroyObject(id);
    }
}

TEST_F(BatchRunTest, LinesOfACellBecomeLinesOfTheText) {
    substituteElement(context, textId, text(QStringLiteral("上\n下")));
    const ElementDescriptor descriptor = parseDescriptor(session.surface.getTag(textId));
    const QImage twoLines =
        renderText(session.canvas, QStringLiteral("上\r\n下"),
                   textFontFromFields(TextFields::of(descriptor), session.geometry.fontCalibration), 0);
    EXPECT_EQ(session.surface.picture(textId), twoLines);
}

// One picture path: a row's code is the designer's picture of the row's content at the width shown.
TEST_F(BatchRunTest, TheQrCodeIsRegeneratedAtTheDisplayedWidthAsTheDesignerDrawsIt) {
    const QString content = QStringLiteral("https://pinvaro.example/batch/42");
    session.surface.setScale(qrId, 500, 500);
    substituteElement(context, qrId, text(content));
    const QImage regenerated = session.surface.picture(qrId);
    EXPECT_EQ(regenerated.size(), QSize(80, 80));
    // Shown at the width it was made for, not at half of it.
    EXPECT_EQ(session.surface.objectWidth(qrId), 80);
    EXPECT_EQ(session.surface.objectHeight(qrId), 80);
    EXPECT_EQ(regenerated.convertToFormat(QImage::Format_RGB32),
              renderQrElement(generator, content, 80).picture.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(readEveryCode(asSeenByAScanner(regenerated, 4)),
              (std::vector<ReadCode>{{QStringLiteral("QRCode"), content.toUtf8()}}));
    EXPECT_EQ(QrFields::of(parseDescriptor(session.surface.getTag(qrId))).content,
              QStringLiteral("designed-qr"));
}

// A 27.6 x 11 mm barcode box gave bars 5.2 to 8.7 mm high and 12 to 22 mm wide depending on the row's
// content: every row's barcode is now the box, its bars as tall as the box leaves above the text
// whatever the content, and it scans.
TEST_F(BatchRunTest, ARowsBarcodeKeepsItsBoxAcrossContents) {
    const std::int32_t id = session.surface.createObject(
        renderBarcode(QStringLiteral("DESIGN-2"), 27.6, 11).picture, 20, 120, true,
        composeBarcodeDescriptor(QStringLiteral("DESIGN-2"), QStringLiteral("11"), QStringLiteral("27.6")));
    const BarcodeResult shortest = renderBarcode(QStringLiteral("7"), 27.6, 11);
    ASSERT_TRUE(shortest.ok());
    for (const QString& content : {QStringLiteral("7"), QStringLiteral("A-12"), QStringLiteral("PV-000123"),
                                   QStringLiteral("6901234567892"), QStringLiteral("ROW-2026-42")}) {
        SCOPED_TRACE(content.toStdString());
        EXPECT_TRUE(substituteElement(context, id, text(content)).isEmpty());
        EXPECT_EQ(session.surface.objectWidth(id), 276);
        EXPECT_EQ(session.surface.objectHeight(id), 110);
        const BarcodeResult drawn = renderBarcode(content, 27.6, 11);
        EXPECT_EQ(session.surface.picture(id), drawn.picture);
        EXPECT_GE(drawn.frame.barHeight, shortest.frame.barHeight);
        EXPECT_EQ(decodeCode128(onWhiteLabel(session.surface.picture(id), 20)), content);
    }
}

TEST_F(BatchRunTest, TheBarcodeIsDrawnInItsDescriptorsSizeWithTheDesignersEnlargement) {
    for (const bool enlarged : {false, true}) {
        SCOPED_TRACE(enlarged);
        session.options.barcodeEnlarged = enlarged;
        substituteElement(context, barcodeId, text(QStringLiteral("ROW-77")));
        EXPECT_EQ(session.surface.picture(barcodeId),
                  renderBarcode(QStringLiteral("ROW-77"), 30, 10, enlarged).picture);
        EXPECT_EQ(decodeCode128(onWhiteLabel(session.surface.picture(barcodeId), 20)),
                  QStringLiteral("ROW-77"));
    }
}

TEST_F(BatchRunTest, AnElementThatFailsKeepsOrLosesItsPictureAndTellsOncePerRun) {
    const QImage designedPicture = session.surface.picture(pictureId);
    // More bytes than the largest symbol holds.
    const QString tooLong(3000, QLatin1Char('a'));
    // The second picture element has no size fields in its descriptor.
    const std::int32_t sizeless = session.surface.createObject(designedPicture, 400, 200, true,
                                                               QStringLiteral("p") + KindEnd + "logo.png");
    design = session.surface.saveState();
    controls.automatic = true;
    std::vector<QImage> shownQr, shownBarcode, shownSizeless;
    device.whileDrawing = [&] {
        shownQr.push_back(session.surface.picture(qrId));
        shownBarcode.push_back(session.surface.picture(barcodeId));
        shownSizeless.push_back(session.surface.picture(sizeless));
    };
    BatchRow first = row("x", tooLong, "");
    first.push_back(picture(pngOf(Qt::red, 4, 4)));
    BatchRow second = row("y", tooLong, "条码");
    const BatchOutcome outcome = print({first, second});

    EXPECT_EQ(outcome.labels, 2);
    ASSERT_EQ(shownQr.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        // Neither a QR code that fits no symbol nor a barcode that cannot be drawn leaves the designed
        // code on a row's label, where a scanner would read another product from it.
        EXPECT_TRUE(shownQr[k].isNull()) << k;
        EXPECT_TRUE(shownBarcode[k].isNull()) << k;
        EXPECT_EQ(shownSizeless[k], designedPicture) << k;
    }
    // An empty barcode cell is no failure: it asks for no code.
    const BarcodeResult chinese = renderBarcode(QStringLiteral("条码"), 30, 10);
    EXPECT_EQ(dialogs.textsOf("error"),
              QStringList({QStringLiteral("二维码生成失败"), QStringLiteral("图片载入失败"),
                           barcodeFailureText(chinese)}));
    EXPECT_EQ(session.surface.saveState(), design);

    // The next run tells again.
    dialogs.shown.clear();
    print({first});
    EXPECT_EQ(dialogs.textsOf("error").size(), 2);
}

// A content the element is too small for, below two pixels a module, gives no code a scanner cannot
// read: the failure box, and no code on that label, as for a content no symbol holds.
TEST_F(BatchRunTest, AQrContentTooLongForTheElementsSizeGivesNoUnreadableCode) {
    session.surface.setScale(qrId, 375, 375); // 60 pixels, 6 mm
    ASSERT_EQ(session.surface.objectWidth(qrId), 60);
    design = session.surface.saveState();
    controls.automatic = true;
    std::vector<QImage> shownQr;
    device.whileDrawing = [&] { shownQr.push_back(session.surface.picture(qrId)); };
    const QString fits = QStringLiteral("PV-1");
    const QString tooFine = QString(300, QLatin1Char('A')) + QLatin1Char('z');
    ASSERT_GT(renderQrElement(generator, tooFine, 60).smallestSide, 60);

    print({row("1", fits, "A-1"), row("2", tooFine, "A-2")});
    ASSERT_EQ(shownQr.size(), 2u);
    EXPECT_EQ(readEveryCode(asSeenByAScanner(shownQr[0], 4)),
              (std::vector<ReadCode>{{QStringLiteral("QRCode"), fits.toUtf8()}}));
    EXPECT_TRUE(shownQr[1].isNull());
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{QStringLiteral("二维码生成失败")});
    EXPECT_EQ(session.surface.saveState(), design);
}

// Each element a row cannot have is told with the row's line and the element's column, and the label
// still goes out; empty cells are no failure, and an empty code cell gives no code at all.
TEST_F(BatchRunTest, EveryElementThatCannotBeDrawnIsToldWithItsLineAndColumn) {
    controls.automatic = true;
    std::vector<QImage> shownQr, shownText;
    device.whileDrawing = [&] {
        shownQr.push_back(session.surface.picture(qrId));
        shownText.push_back(session.surface.picture(textId));
    };
    const QString unreadable = QStringLiteral("picture file gone.png: no such file, or not a regular file");
    const struct {
        const char* name;
        BatchRow row;
        int column; // 0: nothing skipped
        QString reason = {};
    } cases[] = {
        {"a text past the picture bound", row(QString(1000, QChar(0x4E2D)), "q", "B"), 1},
        {"a content no symbol holds", row("t", QString(3000, QLatin1Char('a')), "B"), 2},
        {"a barcode of characters CODE-128 lacks", row("t", "q", QStringLiteral("条码")), 3},
        {"picture bytes that are no picture", row("t", "q", "B", "no picture"), 4},
        {"a picture file that could not be read",
         {text("t"), text("q"), text("B"), BatchCell{{}, {}, true, unreadable}},
         4,
         unreadable},
        {"a picture file alone that could not be read",
         {text(""), text(""), text(""), BatchCell{{}, {}, true, unreadable}},
         4,
         unreadable},
        {"empty cells", row("t", "", ""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device.jobs.clear();
        shownQr.clear();
        shownText.clear();
        dialogs.shown.clear();
        Progress progress;
        // The failing row is the table's third line, after a filled one and an empty one.
        const BatchOutcome outcome = print({row("ok", "q-ok", "OK"), row("", "", ""), c.row}, &progress);
        EXPECT_EQ(outcome.labels, 2);
        EXPECT_TRUE(outcome.error.isEmpty());
        EXPECT_EQ(progress.lines, (std::vector<int>{1, 3}));
        if (c.column == 0) {
            EXPECT_TRUE(progress.skipped.empty());
            EXPECT_EQ(outcome.skipped, 0);
            EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
        } else {
            ASSERT_EQ(progress.skipped.size(), 1u);
            EXPECT_EQ(progress.skipped[0].line, 3);
            EXPECT_EQ(progress.skipped[0].column, c.column);
            EXPECT_FALSE(progress.skipped[0].reason.isEmpty());
            if (!c.reason.isEmpty()) {
                EXPECT_EQ(progress.skipped[0].reason, c.reason);
            }
            EXPECT_EQ(outcome.skipped, 1);
            EXPECT_EQ(outcome.firstSkippedLine, 3);
            EXPECT_EQ(outcome.firstSkippedColumn, c.column);
            EXPECT_EQ(outcome.firstSkippedReason, progress.skipped[0].reason);
        }
        ASSERT_EQ(shownQr.size(), 2u);
        // No code of the empty text: a scanner would read a product without a number.
        if (c.row[1].text.isEmpty()) {
            EXPECT_TRUE(shownQr[1].isNull());
        }
        if (c.row[1].text.isEmpty() && c.row[2].text.isEmpty()) {
            EXPECT_TRUE(codesOn(device.endedJobs()[1].drawings[0].picture).empty());
        }
        if (c.column == 1) {
            EXPECT_TRUE(shownText[1].isNull());
        }
        EXPECT_EQ(session.surface.saveState(), design);
    }
}

// A barcode column of another symbology: each row's content is checked as the panel checks it, a good
// one scans as that symbology, a bad one is a skipped element with its line and the symbology's reason.
TEST_F(BatchRunTest, ABarcodeColumnOfAnySymbologyChecksEachRow) {
    controls.automatic = true;
    const struct {
        Symbology symbology;
        const char* size; // width and, for a linear code, height in mm
        const char* good;
        const char* format;
        const char* read;
        const char* bad;
        const char* reason;
    } cases[] = {
        {Symbology::Ean8, "30", "9638507", "EAN-8", "96385074", "96385070",
         "the check digit is 0, it should be 4"},
        {Symbology::Gs1DataMatrix, "10", "(01)09501101530003(10)L42", "DataMatrix", "010950110153000310L42",
         "(01)09501101530004", "AI (01) has the check digit 4, it should be 3"},
        {Symbology::Code39, "40", "INV-42", "Code39", "INV-42", "inv-42",
         "Code 39 takes capital letters, digits, space and - . $ / + % only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.good);
        session.surface.loadState(design);
        const QString size = QString::fromLatin1(c.size);
        const bool matrix = symbologyInfo(c.symbology).twoDimensional;
        session.surface.setTag(barcodeId, composeBarcodeDescriptor(QStringLiteral("designed"),
                                                                   matrix ? size : QStringLiteral("10"), size,
                                                                   c.symbology));
        const QByteArray designed = session.surface.saveState();
        device.jobs.clear();
        Progress progress;
        const BatchOutcome outcome = print(
            {row("a", "", QString::fromUtf8(c.good)), row("b", "", QString::fromUtf8(c.bad))}, &progress);
        EXPECT_EQ(outcome.labels, 2);
        ASSERT_EQ(progress.skipped.size(), 1u);
        EXPECT_EQ(progress.skipped[0].line, 2);
        EXPECT_EQ(progress.skipped[0].column, 3);
        EXPECT_EQ(progress.skipped[0].reason.toStdString(), c.reason);
        const auto jobs = device.endedJobs();
        ASSERT_EQ(jobs.size(), 2u);
        const std::vector<ReadCode> first = codesOn(jobs[0].drawings[0].picture);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].format.toStdString(), c.format);
        EXPECT_EQ(first[0].bytes.toStdString(), c.read);
        // The refused row carries no code at all, least of all the row before's.
        EXPECT_TRUE(codesOn(jobs[1].drawings[0].picture).empty());
        EXPECT_EQ(session.surface.saveState(), designed);
    }
}

TEST_F(BatchRunTest, APictureCellIsStretchedToTheDescriptorsSizeOrIsAWhiteArea) {
    const struct {
        const char* name;
        BatchCell cell;
        QRgb inside;
    } cases[] = {
        {"a picture", picture(pngOf(Qt::red, 3, 7)), qRgb(255, 0, 0)},
        {"bytes that are no picture", picture("no picture at all"), qRgb(255, 255, 255)},
        {"an empty cell", picture({}), qRgb(255, 255, 255)},
        {"text typed into the cell", text(QStringLiteral("修改")), qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.surface.loadState(design);
        substituteElement(context, pictureId, c.cell);
        const QImage shown = session.surface.picture(pictureId).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(50, 50));
        EXPECT_EQ(shown.pixel(0, 0), c.inside);
        EXPECT_EQ(shown.pixel(49, 49), c.inside);
        EXPECT_EQ(session.surface.objectLeft(pictureId), 250);
    }
    EXPECT_TRUE(dialogs.shown.empty());

    // A size beyond any picture, as an edited file may hold, keeps the designed picture.
    const QImage designed = session.surface.picture(pictureId);
    const std::int32_t huge = session.surface.createObject(
        designed, 0, 0, true, composePictureDescriptor(QStringLiteral("logo.png"), "1e6", "5"));
    substituteElement(context, huge, picture(pngOf(Qt::red, 3, 7)));
    EXPECT_EQ(session.surface.picture(huge), designed);
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{QStringLiteral("图片载入失败")});
}

TEST_F(BatchRunTest, APartlyFilledRowEmptiesTheOtherElements) {
    controls.automatic = true;
    QImage shownText, qr, shownPicture;
    device.whileDrawing = [&] {
        shownText = session.surface.picture(textId);
        qr = session.surface.picture(qrId);
        shownPicture = session.surface.picture(pictureId).convertToFormat(QImage::Format_RGB32);
    };
    // A row shorter than the columns: the missing cells are empty.
    print({{BatchCell{QString(), {}, false}, BatchCell{QStringLiteral("only-qr"), {}, false}}});
    ASSERT_EQ(device.endedJobs().size(), 1u);
    EXPECT_EQ(shownText, designedText(QString(), 1));
    EXPECT_EQ(readEveryCode(asSeenByAScanner(qr, 4)),
              (std::vector<ReadCode>{{QStringLiteral("QRCode"), QByteArray("only-qr")}}));
    EXPECT_EQ(shownPicture.pixel(25, 25), qRgb(255, 255, 255));
    EXPECT_EQ(session.surface.saveState(), design);
}

TEST_F(BatchRunTest, PicturesGetNamesOfTheirOwnAndCarryTheirRowsCodes) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    controls.first = true;
    dialogs.questionAnswers = {true};
    const BatchOutcome outcome = pictures(
        {row("甲", "qr-jia", "JIA-1", pngOf(Qt::red, 2, 2)), row("乙", "qr-yi", "YI-2")}, folder.path());

    EXPECT_EQ(outcome.labels, 3);
    EXPECT_TRUE(outcome.error.isEmpty());
    ASSERT_EQ(outcome.written.size(), 3);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
    const std::vector<std::vector<ReadCode>> expected{codesOf("designed-qr", "DESIGN-1"),
                                                      codesOf("qr-jia", "JIA-1"), codesOf("qr-yi", "YI-2")};
    const QRegularExpression name(QStringLiteral("^\\d{18}-\\d{6}\\.png$"));
    for (int k = 0; k < 3; ++k) {
        const QString path = outcome.written[k];
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(folder.path()).absolutePath());
        EXPECT_TRUE(name.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // One pixel per 0.1 mm, as the file says to a program that prints it.
        EXPECT_EQ(pngDensity(bytes), (PictureDensity{1, 10'000, 10'000}));
        const QImage label = pictureToBitmap(bytes);
        ASSERT_EQ(label.size(), QSize(570, 300));
        EXPECT_EQ(codesOn(label), expected[static_cast<std::size_t>(k)]) << k;
        // Neither the marker nor the hidden helper shows.
        EXPECT_EQ(label.pixel(200, 265), qRgb(255, 255, 255));
        EXPECT_EQ(label.pixel(2, 292), qRgb(255, 255, 255));
    }
    EXPECT_EQ(QStringList(outcome.written).removeDuplicates(), 0);
    EXPECT_EQ(dialogs.textsOf("question").size(), 1);
    EXPECT_EQ(session.surface.saveState(), design);
}

TEST_F(BatchRunTest, AProgressThatTakesThePathsGetsEachInRowOrderAndTheOutcomeKeepsNone) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    controls.automatic = true;
    for (const bool takesPaths : {false, true}) {
        Progress progress;
        progress.takesPaths = takesPaths;
        const BatchOutcome outcome = pictures(
            {row("1", "q1", "B1"), row("2", "q2", "B2"), row("3", "q3", "B3")}, folder.path(), &progress);
        EXPECT_EQ(outcome.labels, 3);
        ASSERT_EQ(progress.paths.size(), 3);
        EXPECT_EQ(outcome.written, takesPaths ? QStringList() : progress.paths);
        for (int k = 0; k < 3; ++k) {
            QFile file(progress.paths[k]);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const std::vector<ReadCode> expected =
                codesOf(QStringLiteral("q%1").arg(k + 1), QStringLiteral("B%1").arg(k + 1));
            EXPECT_EQ(codesOn(pictureToBitmap(file.readAll())), expected) << k;
        }
    }
}

TEST_F(BatchRunTest, ANameThatExistsDrawsANewRandomPartAndNoFileIsReplaced) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDateTime moment(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The first draw names a file that is there already; every later one gives the same part, which
    // the pictures' numbers keep apart.
    int draws = 0;
    context.clock = [&] { return moment; };
    context.random = [&] { return ++draws == 1 ? 1111 : 2222; };
    context.workers = 1;
    const QString taken = QDir(folder.path()).filePath(QStringLiteral("202603040506071111-000001.png"));
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier picture");
    }
    controls.automatic = true;
    const BatchOutcome outcome = pictures({row("1", "q1", "B1"), row("2", "q2", "B2")}, folder.path());

    EXPECT_EQ(outcome.written, QStringList({QDir(folder.path()).filePath("202603040506072222-000001.png"),
                                            QDir(folder.path()).filePath("202603040506072222-000002.png")}));
    EXPECT_EQ(draws, 3);
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("an earlier picture"));
}

// The names are all from one second and one random part, the worst case for names; the pictures'
// numbers keep them apart without a second draw.
TEST_F(BatchRunTest, OneWorkerOrManyWriteTheSameFilesAndTellThemInRowOrder) {
    const QDateTime moment(QDate(2026, 5, 6), QTime(7, 8, 9));
    int draws = 0;
    context.clock = [&] { return moment; };
    context.random = [&] {
        ++draws;
        return 4242;
    };
    controls.automatic = true;
    controls.first = true;
    const QString tooLong(3000, u'x');
    std::vector<BatchRow> table;
    for (int k = 1; k <= 24; ++k)
        table.push_back(row(QString::number(k), k % 7 == 3 ? tooLong : QStringLiteral("qr-%1").arg(k),
                            QStringLiteral("B-%1").arg(k)));
    // What the run tells, as one sequence: each skipped element and each picture's name.
    QStringList expectedEvents;
    for (int label = 1; label <= 25; ++label) {
        const int line = label - 1;
        if (line % 7 == 3)
            expectedEvents << QStringLiteral("line %1 column 2").arg(line);
        expectedEvents << QStringLiteral("202605060708094242-%1.png").arg(label, 6, 10, QLatin1Char('0'));
    }
    struct EventLog : BatchProgress {
        QStringList events;
        bool labelStarting(int, int) override { return true; }
        void elementSkipped(int line, int column, const QString&) override {
            events << QStringLiteral("line %1 column %2").arg(line).arg(column);
        }
        bool pictureWritten(const QString& path) override {
            events << QFileInfo(path).fileName();
            return true;
        }
    };

    std::map<QString, QByteArray> filesOfOneWorker;
    for (const int workers : {1, 4, 0}) { // 0: the default count
        SCOPED_TRACE(workers);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        context.workers = workers;
        draws = 0;
        dialogs.shown.clear();
        EventLog log;
        const BatchOutcome outcome = pictures(table, folder.path(), &log);

        EXPECT_EQ(outcome.labels, 25);
        EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
        EXPECT_EQ(log.events, expectedEvents);
        EXPECT_EQ(draws, 25);
        EXPECT_EQ(outcome.skipped, 4);
        EXPECT_EQ(outcome.firstSkippedLine, 3);
        // The box of the failure shows once, on the thread of the window.
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{QStringLiteral("二维码生成失败")});
        std::map<QString, QByteArray> files;
        for (const QFileInfo& info : QDir(folder.path()).entryInfoList(QDir::Files)) {
            QFile file(info.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files[info.fileName()] = file.readAll();
        }
        ASSERT_EQ(files.size(), 25u);
        if (workers == 1) {
            filesOfOneWorker = files;
            continue;
        }
        EXPECT_TRUE(files == filesOfOneWorker);
        // Made on the workers, the labels carry their rows' codes.
        const auto label = [&](int number) {
            return pictureToBitmap(
                files[QStringLiteral("202605060708094242-%1.png").arg(number, 6, 10, QLatin1Char('0'))]);
        };
        EXPECT_EQ(codesOn(label(1)), codesOf("designed-qr", "DESIGN-1"));
        EXPECT_EQ(codesOn(label(2)), codesOf("qr-1", "B-1"));
        EXPECT_EQ(codesOn(label(4)), (std::vector<ReadCode>{{QStringLiteral("Code128"), QByteArray("B-3")}}));
        EXPECT_EQ(codesOn(label(24)), codesOf("qr-23", "B-23"));
    }
    EXPECT_EQ(session.surface.saveState(), design);
}

// A row of text and codes makes a label of pure black and white, written in one bit a pixel; a row
// with a picture in colour keeps its colours. Both scan.
TEST_F(BatchRunTest, ALabelOfBlackAndWhiteIsWrittenInOneBitAPixelAndColourKeepsItsDepth) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    controls.automatic = true;
    Progress progress;
    const BatchOutcome outcome =
        pictures({row("文字", "https://pinvaro.example/p/1", ""),
                  row("文字", "https://pinvaro.example/p/2", "", pngOf(Qt::blue, 4, 4))},
                 folder.path(), &progress);
    ASSERT_EQ(progress.paths.size(), 2);
    EXPECT_EQ(outcome.labels, 2);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        QFile file(progress.paths[k]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_GT(bytes.size(), 24);
        EXPECT_EQ(static_cast<int>(bytes.at(24)), k == 0 ? 1 : 8); // the bit depth in the header
        const QImage label = pictureToBitmap(bytes);
        EXPECT_EQ(label.size(), QSize(570, 300));
        EXPECT_EQ(
            readEveryCode(asSeenByAScanner(label, 2)),
            (std::vector<ReadCode>{{QStringLiteral("QRCode"),
                                    QStringLiteral("https://pinvaro.example/p/%1").arg(k + 1).toUtf8()}}));
    }
}

// A run ended by its progress writes the labels under way and no more; what it wrote has no gap.
TEST_F(BatchRunTest, APictureRunEndedByItsProgressLeavesNoGap) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    controls.automatic = true;
    context.workers = 4;
    std::vector<BatchRow> table;
    for (int k = 1; k <= 30; ++k)
        table.push_back(row(QString::number(k), QStringLiteral("q%1").arg(k), QStringLiteral("B%1").arg(k)));
    Progress progress;
    progress.stopAt = 6;
    const BatchOutcome outcome = pictures(table, folder.path(), &progress);

    EXPECT_TRUE(outcome.cancelled);
    EXPECT_LE(outcome.labels, 5);
    ASSERT_EQ(progress.paths.size(), outcome.labels);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), outcome.labels);
    for (int k = 0; k < outcome.labels; ++k)
        EXPECT_TRUE(progress.paths[k].endsWith(QStringLiteral("-%1.png").arg(k + 1, 6, 10, QLatin1Char('0'))))
            << progress.paths[k].toStdString();
    EXPECT_EQ(session.surface.saveState(), design);
}

// The rows of a long table, made as they are read much faster than their labels are made, each with
// a picture of 4 MiB of its own: a small PNG and bytes after its end, which decoders pass over. A run
// that read ahead without bound would hold them all.
struct LongTable : BatchRows, BatchProgress {
    int rows;
    int at = 0;
    int told = 0;
    int mostAhead = 0; // rows read whose pictures were not yet told
    QByteArray png = pngOf(Qt::darkGreen, 8, 8);
    explicit LongTable(int count) : rows(count) {}
    int count() const override { return rows; }
    std::optional<BatchRow> next() override {
        if (at >= rows)
            return std::nullopt;
        ++at;
        mostAhead = std::max(mostAhead, at - told);
        QByteArray bytes = png;
        bytes.append(QByteArray(4 << 20, static_cast<char>(at)));
        return row(QString::number(at), QStringLiteral("https://pinvaro.example/p/%1").arg(at),
                   QStringLiteral("PV-%1").arg(at), bytes);
    }
    bool labelStarting(int, int) override { return true; }
    bool pictureWritten(const QString&) override {
        ++told;
        return true;
    }
};

TEST_F(BatchRunTest, APictureRunHoldsAFewLabelsAtOnceHoweverLongTheTable) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    controls.automatic = true;
    context.workers = 2;
    LongTable warmUp(8);
    ASSERT_EQ(runBatchPictures(context, controls, warmUp, folder.path(), &warmUp).labels, 8);
    const long before = peakMemoryMb();
    LongTable table(300);
    const BatchOutcome outcome = runBatchPictures(context, controls, table, folder.path(), &table);
    EXPECT_EQ(outcome.labels, 300) << outcome.error.toStdString();
    // Two labels a worker on their way, and the row read next.
    EXPECT_LE(table.mostAhead, 5);
    // 1.2 GiB of rows went through; a sanitizer's quarantine of freed memory stays under 256 MiB.
    EXPECT_LT(peakMemoryMb() - before, 384);
}

TEST_F(BatchRunTest, APictureThatCannotBeWrittenEndsTheRunAndIsReported) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("gone"));
    controls.first = true;
    controls.automatic = true;
    const BatchOutcome outcome = pictures({row("1", "q1", "B1")}, missing);
    EXPECT_EQ(outcome.labels, 0);
    EXPECT_TRUE(outcome.written.isEmpty());
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_TRUE(outcome.error.contains(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(session.surface.saveState(), design);
}

// The folder goes while the second label is made: the first picture was written, the second fails,
// and that is told before any further question is asked.
TEST_F(BatchRunTest, APictureThatFailsMidwayEndsTheRunBeforeTheNextQuestion) {
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString folder = QDir(parent.path()).filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkdir(folder));
    struct FolderGoes : BatchProgress {
        QString folder;
        bool labelStarting(int label, int) override {
            if (label == 2)
                QDir(folder).removeRecursively();
            return true;
        }
    } progress;
    progress.folder = folder;
    dialogs.questionAnswers = {true, true, true};
    const BatchOutcome outcome =
        pictures({row("1", "q1", "B1"), row("2", "q2", "B2"), row("3", "q3", "B3")}, folder, &progress);
    EXPECT_EQ(outcome.labels, 1);
    EXPECT_EQ(outcome.written.size(), 1);
    EXPECT_TRUE(outcome.error.contains(folder)) << outcome.error.toStdString();
    const auto questions =
        std::count_if(dialogs.shown.begin(), dialogs.shown.end(),
                      [](const ScriptedDialogs::Shown& shown) { return shown.kind == "question"; });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(session.surface.saveState(), design);
}

TEST_F(BatchRunTest, AHiddenMarkerStaysHiddenAndAShownOneShowsAgain) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        session.surface.setVisible(SelectionMarkerId, shown);
        const QByteArray before = session.surface.saveState();
        bool hiddenWhileDrawing = false;
        device.whileDrawing = [&] { hiddenWhileDrawing = !session.surface.isVisible(SelectionMarkerId); };
        printBatchPage(context, device, 0, true);
        EXPECT_TRUE(hiddenWhileDrawing);
        EXPECT_EQ(session.surface.isVisible(SelectionMarkerId), shown);
        EXPECT_EQ(session.surface.saveState(), before);
    }
}

TEST(BatchPictureName, EighteenDigitsFromTheMomentAndTheRandomPartThenThePicturesNumber) {
    const struct {
        QDateTime moment;
        int random;
        std::uint64_t number;
        const char* name;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), 1000, 1, "202403050708091000-000001"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), 9999, 999'999, "202612312359599999-999999"},
        {QDateTime(QDate(2025, 10, 1), QTime(0, 0, 0)), 4321, 1'234'567, "202510010000004321-1234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(batchPictureName(c.moment, c.random, c.number), QString::fromLatin1(c.name));
}

} // namespace

// The runs change the label row by row and put the design back: none of that is a step of the undo
// history or an unsaved change, so undo afterwards still gives back the edit made before the run.
TEST_F(BatchRunTest, ARunIsNoUndoStepAndNoUnsavedChange) {
    const QByteArray beforeEdit = session.surface.saveState();
    {
        const EditStep step(session.surface, session.history);
        session.surface.moveObject(textId, 30, 12);
    }
    session.history.markSaved();
    const QByteArray edited = session.surface.saveState();
    const int steps = session.history.undoCount();
    const qint64 held = session.history.heldPictureBytes(session.surface.content());
    const qint64 pictureKey = session.surface.picture(pictureId).cacheKey();

    controls.automatic = true;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(print({row("1", "q1", "B1"), row("2", "q2", "B2")}).labels, 2);
    EXPECT_EQ(pictures({row("1", "q1", "B1")}, folder.path()).labels, 1);

    EXPECT_EQ(session.surface.saveState(), edited);
    // The design's very pictures are back, still shared with the history rather than decoded anew.
    EXPECT_EQ(session.surface.picture(pictureId).cacheKey(), pictureKey);
    EXPECT_EQ(session.history.heldPictureBytes(session.surface.content()), held);
    EXPECT_EQ(session.history.undoCount(), steps);
    EXPECT_FALSE(session.history.canRedo());
    EXPECT_FALSE(session.history.isModified());
    ASSERT_TRUE(session.history.undo(session.surface));
    EXPECT_EQ(session.surface.saveState(), beforeEdit);
}
