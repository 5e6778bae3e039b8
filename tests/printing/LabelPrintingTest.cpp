// The print command on a scripted print device: which jobs begin, with which page, dialog and
// printer, where the picture is drawn, and what the user is told when a job is not printed.
#include "printing/LabelPrinting.h"
#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "qr/QrGenerator.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrintDevice.h"

#include <gtest/gtest.h>

namespace {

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

    void print(bool multiCopy) { printLabel(session, dialogs, device, generator, multiCopy); }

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

} // namespace
