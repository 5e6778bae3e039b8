// SPDX-License-Identifier: GPL-3.0-or-later
// The print command on a scripted print device: which jobs begin, with which page, dialog and
// printer, where the picture is drawn, and what the user is told when a job is not printed.
#include "printing/LabelPrinting.h"
#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "printing/BatchProgressDialog.h"
#include "printing/BatchRun.h"
#include "qr/QrGenerator.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrintDevice.h"

#include <QPainter>
#include <QProgressDialog>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Records the copies it is told of and ends the run before copy stopAt (never when 0).
class RecordingProgress : public BatchProgress {
public:
    std::vector<std::pair<int, int>> started;
    int stopAt = 0;
    bool labelStarting(int label, int labels) override {
        started.emplace_back(label, labels);
        return stopAt == 0 || label < stopAt;
    }
};

class LabelPrintingTest : public ::testing::Test {
protected:
    // The preset paper, 57 x 30 mm with margins 5, 5, 0, 0, with one dark element, and the marker
    // shown on the white part of the label.
    void SetUp() override {
        session.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
        session.geometry.paperWidth = 57;
        session.geometry.paperHeight = 30;
        session.geometry.leftMargin = 5;
        session.geometry.rightMargin = 5;
        session.surface.setSize(QSize(470, 300));
        session.surface.setShown(true);
        QImage block(60, 40, QImage::Format_RGB32);
        block.fill(Qt::black);
        element = session.surface.createObject(block, 100, 100, true, QStringLiteral("w"));
        session.surface.moveObject(SelectionMarkerId, 200, 200);
        raiseSelectionMarker(session.surface);
    }

    void print(bool multiCopy, BatchProgress* progress = nullptr) {
        printLabel(session, dialogs, device, generator, multiCopy, progress);
    }

    std::vector<std::int32_t> offsets() const {
        std::vector<std::int32_t> y;
        for (const auto& job : device.endedJobs())
            for (const auto& drawing : job.drawings)
                y.push_back(drawing.y);
        return y;
    }

    LabelSession session;
    QrGenerator generator;
    ScriptedDialogs dialogs;
    ScriptedPrintDevice device;
    std::int32_t element = 0;
};

TEST_F(LabelPrintingTest, SinglePrintingIsOneJobThroughTheDialogOnAPageOfThePrintableArea) {
    // Single printing has no use for the offsets of a roll.
    session.geometry.firstMargin = 2;
    session.geometry.paperSpacing = 3;
    print(false);
    ASSERT_EQ(device.jobs.size(), 1u);
    const auto& job = device.jobs[0];
    EXPECT_TRUE(job.showDialog);
    EXPECT_TRUE(job.printerAsked.isEmpty());
    EXPECT_EQ(job.pageWidth, 470);
    EXPECT_EQ(job.pageHeight, 300);
    ASSERT_EQ(job.drawings.size(), 1u);
    const auto& drawing = job.drawings[0];
    EXPECT_EQ(QRect(drawing.x, drawing.y, drawing.width, drawing.height), QRect(0, 0, 470, 300));
    EXPECT_EQ(drawing.picture.size(), QSize(470, 300));
    EXPECT_TRUE(job.ended);
    EXPECT_EQ(device.calls, (std::vector<QString>{"begin", "draw", "end"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LabelPrintingTest, TheMarkerIsNeverPrintedAndShowsAgainAfterwards) {
    bool markerHiddenWhileDrawing = false;
    device.whileDrawing = [&] { markerHiddenWhileDrawing = !session.surface.isVisible(SelectionMarkerId); };
    const QByteArray before = session.surface.saveState();
    print(false);
    ASSERT_EQ(device.endedJobs().size(), 1u);
    EXPECT_TRUE(markerHiddenWhileDrawing);
    const QImage printed = device.jobs[0].drawings[0].picture;
    // Where the marker's dark row and column are, the label is white; the element is printed.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(printed.pixel(200 + i, 200), qRgb(255, 255, 255)) << i;
        EXPECT_EQ(printed.pixel(200, 200 + i), qRgb(255, 255, 255)) << i;
    }
    EXPECT_EQ(printed.pixel(130, 120), qRgb(0, 0, 0));
    EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));
    EXPECT_EQ(session.surface.saveState(), before);
}

TEST_F(LabelPrintingTest, CopiesGoToTheFirstCopysPrinterAtTheRollsOffsets) {
    session.geometry.firstMargin = 2;
    session.geometry.paperSpacing = 3;
    dialogs.textAnswers = {QStringLiteral("3")};
    print(true);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "inputWholeNumber");
    EXPECT_EQ(dialogs.shown[0].title, "输入打印份数");
    EXPECT_EQ(dialogs.shown[0].text, "请输入打印份数,后续提示框中份数无效");
    EXPECT_EQ(dialogs.shown[0].preset, "1");

    ASSERT_EQ(device.jobs.size(), 3u);
    EXPECT_EQ(offsets(), (std::vector<std::int32_t>{20, 30, 30}));
    EXPECT_TRUE(device.jobs[0].showDialog);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(device.jobs[k].showDialog, k == 0) << k;
        // The dialog's choice, not the default printer, for every copy.
        EXPECT_EQ(device.jobs[k].printer, device.dialogPrinter) << k;
        EXPECT_EQ(device.jobs[k].pageWidth, 470);
        EXPECT_EQ(device.jobs[k].pageHeight, 300);
        EXPECT_EQ(device.jobs[k].drawings.size(), 1u);
    }
    EXPECT_EQ(device.jobs[1].printerAsked, device.dialogPrinter);
    EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));
    EXPECT_EQ(dialogs.textsOf("error"), QStringList());
}

TEST_F(LabelPrintingTest, ACountBelowTwoOrNoNumberPrintsTheFirstCopyOnly) {
    session.geometry.firstMargin = 2;
    session.geometry.paperSpacing = 3;
    const struct {
        const char* typed;
        std::vector<std::int32_t> offsets;
    } cases[] = {
        {"0", {20}},
        {"", {20}},
        {"-2", {20}},
        {"abc", {20}},
        {"1", {20}},
        {"2", {20, 30}},
        {"4", {20, 30, 30, 30}},
    };
    for (const auto& c : cases) {
        device.jobs.clear();
        dialogs.textAnswers = {QString::fromUtf8(c.typed)};
        print(true);
        EXPECT_EQ(offsets(), c.offsets) << c.typed;
    }
}

TEST_F(LabelPrintingTest, CancellingTheCountPrintsNothing) {
    dialogs.textAnswers = {std::nullopt};
    print(true);
    EXPECT_TRUE(device.jobs.empty());
    EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));
}

// A cancelled dialog prints nothing, and in multi-copy mode ends the whole command: no copy goes out
// without the printer having been chosen.
TEST_F(LabelPrintingTest, ACancelledDialogPrintsNothing) {
    device.dialogAnswers = {false};
    print(false);
    EXPECT_TRUE(device.endedJobs().empty());
    EXPECT_EQ(device.calls, (std::vector<QString>{"begin"}));

    device.calls.clear();
    device.dialogAnswers = {false};
    dialogs.textAnswers = {QStringLiteral("3")};
    print(true);
    EXPECT_TRUE(device.endedJobs().empty());
    EXPECT_EQ(device.calls, (std::vector<QString>{"begin"}));
    EXPECT_FALSE(device.drawnOutsideAJob);
    EXPECT_FALSE(device.endedOutsideAJob);
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
    EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));
}

TEST_F(LabelPrintingTest, AJobThatIsNotPrintedIsToldAndTheLabelStaysAsItWas) {
    const QByteArray before = session.surface.saveState();
    const struct {
        bool atBegin;
        PrintResult result;
        const char* told;
    } cases[] = {
        {false,
         {PrintResult::Status::Refused, "Zebra", "Destination \"Zebra\" is not accepting jobs."},
         "打印失败:打印机 Zebra 没有接受打印任务(Destination \"Zebra\" is not accepting jobs.)"},
        {true, {PrintResult::Status::NoSuchPrinter, "Gone", ""}, "打印失败:找不到打印机 Gone"},
        {true,
         {PrintResult::Status::Unreachable, "Zebra", ""},
         "打印失败:无法连接打印系统(CUPS),请确认打印服务正在运行"},
        {true,
         {PrintResult::Status::NoDefaultPrinter, "", ""},
         "打印失败:没有默认打印机,请先在系统中添加打印机"},
    };
    for (const auto& c : cases) {
        dialogs.shown.clear();
        if (c.atBegin)
            device.beginFailures = {c.result};
        else
            device.endResults = {c.result};
        print(false);
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{QString::fromUtf8(c.told)});
        EXPECT_EQ(session.surface.saveState(), before);
    }
}

TEST_F(LabelPrintingTest, CopiesStopAtTheFirstRefusalAndSayHowManyWerePrinted) {
    dialogs.textAnswers = {QStringLiteral("3")};
    device.endResults = {{PrintResult::Status::Done, "Chosen", ""},
                         {PrintResult::Status::Refused, "Chosen", "printer gone"}};
    print(true);
    EXPECT_EQ(device.jobs.size(), 2u);
    EXPECT_EQ(dialogs.textsOf("error"),
              QStringList{"打印失败:打印机 Chosen 没有接受打印任务(printer gone)\r\n已打印 1 份,共 3 份"});
    EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));
}

// The print dialog of a single print offers its count of copies, which that one job prints; copies on
// a roll are counted by the count box, and their dialog offers none.
TEST_F(LabelPrintingTest, OnlyASinglePrintTakesTheDialogsCopies) {
    device.dialogCopies = 2;
    print(false);
    dialogs.textAnswers = {QStringLiteral("2")};
    print(true);
    ASSERT_EQ(device.endedJobs().size(), 3u);
    const int copies[] = {2, 1, 1};
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(device.endedJobs()[k].copies, copies[k]) << k;
    EXPECT_EQ(device.jobs[1].copiesAsked, JobCopies::One);
}

// Copies show their progress, which ends them after the job under way; a count above 10 000 is
// asked about once more, and nothing prints when that is cancelled.
TEST_F(LabelPrintingTest, ManyCopiesAreConfirmedAndStopWithTheirProgress) {
    const QString confirm =
        QStringLiteral("将打印 %1 份,每份是一个单独的打印任务。\r\n确定要打印这么多份吗?");
    const struct {
        const char* typed;
        std::deque<bool> answers;
        QStringList asked;
        std::size_t jobs;
    } cases[] = {
        {"10000", {}, {}, 3},
        {"10001", {false}, {confirm.arg(10001)}, 0},
        {"10001", {true}, {confirm.arg(10001)}, 3},
        {"999999999", {false}, {confirm.arg(999999999)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        device.jobs.clear();
        dialogs.shown.clear();
        dialogs.textAnswers = {QString::fromUtf8(c.typed)};
        dialogs.questionAnswers = c.answers;
        RecordingProgress progress;
        progress.stopAt = 4;
        print(true, &progress);
        EXPECT_EQ(dialogs.textsOf("question"), c.asked);
        EXPECT_EQ(device.endedJobs().size(), c.jobs);
        if (c.jobs > 0) {
            const int copies = QString::fromUtf8(c.typed).toInt();
            EXPECT_EQ(progress.started,
                      (std::vector<std::pair<int, int>>{{1, copies}, {2, copies}, {3, copies}, {4, copies}}));
        }
        EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
        EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));
    }

    // The progress dialog's own cancel, pressed while the second copy is drawn.
    device.jobs.clear();
    dialogs.textAnswers = {QStringLiteral("5")};
    QWidget window;
    BatchProgressDialog progress(&window, 0, CopiesProgressTitle);
    device.whileDrawing = [&] {
        if (device.jobs.size() == 2)
            progress.dialog().cancel();
    };
    print(true, &progress);
    EXPECT_EQ(device.endedJobs().size(), 2u);
    EXPECT_EQ(progress.dialog().windowTitle(), QStringLiteral("多份打印"));
}

// Offsets that push printed parts of the label off its page are told before anything prints: how many
// millimetres of the first copy and of the further ones are cut. White at the bottom is no loss.
TEST_F(LabelPrintingTest, CopiesWhoseBottomFallsOffThePageAreAskedAboutFirst) {
    const QString tail = QStringLiteral("\r\n(首张边距和间距使标签在纸上下移)\r\n是否继续打印?");
    const struct {
        int elementTop; // the dark element is 40 rows high, the page 300
        double firstMargin;
        int spacing;
        const char* copies;
        QString asked; // empty: nothing asked
    } cases[] = {
        {260, 0, 3, "3", QStringLiteral("第 2 至 3 份标签底部的 3.0 毫米将超出纸张,打印不出来") + tail},
        {260, 2.5, 3, "2",
         QStringLiteral("第 1 份标签底部的 2.5 毫米将超出纸张,打印不出来\r\n"
                        "第 2 份标签底部的 3.0 毫米将超出纸张,打印不出来") +
             tail},
        {260, 1.25, 0, "1", QStringLiteral("第 1 份标签底部的 1.2 毫米将超出纸张,打印不出来") + tail},
        {260, 0, 3, "1", QString()},
        {250, 0, 1, "2", QString()},
        {250, 0, 2, "2", QStringLiteral("第 2 份标签底部的 2.0 毫米将超出纸张,打印不出来") + tail},
        {100, 0, 40, "2", QStringLiteral("第 2 份标签底部的 30.0 毫米将超出纸张,打印不出来") + tail},
        {100, 2, 3, "3", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elementTop * 1000 + c.spacing);
        session.surface.moveObject(element, 100, c.elementTop);
        session.geometry.firstMargin = c.firstMargin;
        session.geometry.paperSpacing = c.spacing;
        const QString copies = QString::fromUtf8(c.copies);
        for (const bool goOn : {false, true}) {
            device.jobs.clear();
            dialogs.shown.clear();
            dialogs.textAnswers = {copies};
            dialogs.questionAnswers = {goOn};
            print(true);
            EXPECT_EQ(dialogs.textsOf("question"), c.asked.isEmpty() ? QStringList() : QStringList{c.asked});
            const bool printed = goOn || c.asked.isEmpty();
            EXPECT_EQ(device.jobs.size(), printed ? static_cast<std::size_t>(copies.toInt()) : 0u);
        }
    }
}

TEST(CalibrationCutOff, OnlyWhatTheCalibrationPushesOffThePrintedBoxIsCounted) {
    // A 100 x 50 tenths page with ink in [10, 90) x [5, 45), or across the whole width.
    const auto label = [](bool fullWidth) {
        QImage image(100, 50, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).fillRect(fullWidth ? QRect(0, 5, 100, 40) : QRect(10, 5, 80, 40), Qt::black);
        return image;
    };
    const struct {
        bool fullWidth;
        std::int32_t yOffset;
        PrinterCalibration calibration;
        CalibrationCut cut;
    } cases[] = {
        {false, 0, {}, {}},
        {false, 0, {1.0, 0, 0}, {}}, // 10 tenths of white margin take it
        {false, 0, {2.0, 0, 0}, {0, 0, 10, 0}},
        {false, 0, {-1.5, 0, 0}, {5, 0, 0, 0}},
        {false, 0, {0, 1.0, 0}, {0, 0, 0, 5}},
        {false, 0, {0, -0.7, 0}, {0, 2, 0, 0}},
        {false, 0, {0, 0, 2}, {}},              // 90 x 1.02 stays on a page of 100
        {true, 0, {0, 0, 2}, {0, 0, 2, 0}},     // 100 x 1.02: 2 tenths off the right
        {true, 0, {0, 0, -2}, {}},              // smaller cuts nothing
        {false, 10, {0, 0.5, 0}, {0, 0, 0, 5}}, // the offset alone cuts 5 already: 5 more
        {false, 10, {0, -0.5, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calibration.offsetXMm * 100 + c.calibration.offsetYMm * 10 +
                     c.calibration.scalePercent);
        const CalibrationCut cut = calibrationCutOff(label(c.fullWidth), c.yOffset, c.calibration);
        EXPECT_EQ(cut.left, c.cut.left);
        EXPECT_EQ(cut.top, c.cut.top);
        EXPECT_EQ(cut.right, c.cut.right);
        EXPECT_EQ(cut.bottom, c.cut.bottom);
    }
    QImage white(100, 50, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_FALSE(calibrationCutOff(white, 0, {10, 10, 2}).any());
}

TEST_F(LabelPrintingTest, ACalibrationThatCutsTheLabelIsAskedAboutOnceACommand) {
    // The dark element spans [100, 160) x [100, 140) of a 470 x 300 page.
    device.calibration = {-10.5, 0, 0};
    const QString asked = QStringLiteral("打印机 Chosen 的校准使标签左侧的 0.5 毫米将超出纸张,打印不出来\r\n"
                                         "(校准可在“选项 → 打印机校准”中修改)\r\n是否继续打印?");
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn);
        device.jobs.clear();
        device.calls.clear();
        dialogs.shown.clear();
        dialogs.textAnswers = {QStringLiteral("3")};
        dialogs.questionAnswers = {goOn};
        print(true);
        EXPECT_EQ(dialogs.textsOf("question"), QStringList{asked});
        // Declined: the begun job is dropped unsent and no further copy starts.
        EXPECT_EQ(device.endedJobs().size(), goOn ? 3u : 0u);
        if (!goOn) {
            EXPECT_EQ(device.calls, (std::vector<QString>{"begin", "abandon"}));
        }
        EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
    }
    // A calibration the label's white margin takes asks nothing.
    device.calibration = {-9.5, 2.0, 1.0};
    device.jobs.clear();
    dialogs.shown.clear();
    print(false);
    EXPECT_TRUE(dialogs.textsOf("question").isEmpty());
    EXPECT_EQ(device.endedJobs().size(), 1u);
}

} // namespace
