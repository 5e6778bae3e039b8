// SPDX-License-Identifier: GPL-3.0-or-later
// Labels of sizes no printer form matches, printed to a 203 dpi ZPL queue of a CUPS scheduler of the
// test's own: the printer must receive the page at its true size, every mark on its dot. Sizes within a few
// points of one of the driver's forms are the ones a scheduler is tempted to snap to that form, and
// the page is then scaled to it by a few per cent.
#include "designer/LabelSession.h"
#include "platform/PrintRaster.h"
#include "platform/QtPrintDevice.h"
#include "printing/LabelPrinting.h"
#include "qr/QrGenerator.h"
#include "support/PrivateCupsServer.h"
#include "support/SocketPrinter.h"
#include "support/ZplGraphics.h"

#include <QFileInfo>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int ZebraDpi = 203;
// A mark is one millimetre wide: eight dots, seen whatever the phase of the dot grid.
constexpr int MarkTenths = 10;
// The row and the column the marks are read along, clear of the marks of the other direction.
constexpr int ReadAtTenths = 50;

struct LabelSize {
    int widthTenths;
    int heightTenths;
};

// Where marks start along a side of length tenths: every 10 mm, and one that ends at the far edge.
std::vector<int> markStarts(int length) {
    std::vector<int> starts;
    for (int at = 0; at + 3 * MarkTenths <= length; at += 100)
        starts.push_back(at);
    starts.push_back(length - MarkTenths);
    return starts;
}

// The label as one picture: columns of marks across, rows of marks down, white between.
QImage markedLabel(const LabelSize& size) {
    QImage picture(size.widthTenths, size.heightTenths, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (const int x : markStarts(size.widthTenths))
        painter.fillRect(x, 0, MarkTenths, size.heightTenths, Qt::black);
    for (const int y : markStarts(size.heightTenths))
        painter.fillRect(0, y, size.widthTenths, MarkTenths, Qt::black);
    return picture;
}

// The first dot whose centre lies at tenths or after.
int dotAt(int tenths) {
    return static_cast<int>(dotSpan(0, tenths, ZebraDpi).count);
}

bool dark(const QImage& dots, int x, int y) {
    return (dots.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
}

// Where the dark runs of a line of dots start, and where the last one ends.
struct Runs {
    std::vector<int> starts;
    int lastEnd = -1;
};

template <typename DarkAt> Runs darkRuns(int length, DarkAt darkAt) {
    Runs runs;
    for (int i = 0; i < length; ++i) {
        if (darkAt(i) && (i == 0 || !darkAt(i - 1)))
            runs.starts.push_back(i);
        if (darkAt(i))
            runs.lastEnd = i + 1;
    }
    return runs;
}

std::vector<int> expectedStarts(int length) {
    std::vector<int> dots;
    for (const int tenths : markStarts(length))
        dots.push_back(dotAt(tenths));
    return dots;
}

class TrueSizePrintingTest : public ::testing::TestWithParam<LabelSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(CupsScheduler).isExecutable()) << "the CUPS scheduler is not installed";
        const QString failure = server.start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_TRUE(zebra.listen());
        const QString added = server.addQueue("Zebra", zebra.deviceUri(), "drv:///sample.drv/zebra.ppd");
        ASSERT_TRUE(added.isEmpty()) << added.toStdString();
    }

    PrivateCupsServer server;
    SocketPrinter zebra;
    QrGenerator generator;
    QtPrintDevice device;
};

TEST_P(TrueSizePrintingTest, TheZplPrinterGetsThePageAtItsTrueSizeWithEveryMarkOnItsDot) {
    const LabelSize size = GetParam();
    LabelSession session;
    session.geometry.paperWidth = size.widthTenths / 10.0;
    session.geometry.paperHeight = size.heightTenths / 10.0;
    session.surface.setSize(QSize(size.widthTenths, size.heightTenths));
    session.surface.createObject(markedLabel(size), 0, 0, true, QString());

    const PrintResult printed =
        printLabelPage(device, LabelPage{session.surface, session.geometry, generator}, 0, false, "Zebra");
    ASSERT_TRUE(printed.done()) << printed.detail.toStdString();
    const std::optional<QByteArray> job = zebra.nextJob();
    ASSERT_TRUE(job) << "no job reached the ZPL printer\n" << server.errorLog().toStdString();
    const std::vector<QImage> graphics = decodeZplGraphics(*job);
    ASSERT_EQ(graphics.size(), 1u) << job->left(300).toStdString();
    const QImage& graphic = graphics.front();

    // The page in dots: the print width the printer is told and the graphic's rows. The page CUPS
    // gets is in whole points, so a side may be one dot off the label's; never more, never a form's.
    const int widthDots = dotAt(size.widthTenths);
    const int heightDots = dotAt(size.heightTenths);
    const int printWidth = zplPrintWidth(*job);
    EXPECT_LE(std::abs(printWidth - widthDots), 1) << printWidth;
    EXPECT_EQ(graphic.width(), (printWidth + 7) / 8 * 8);
    EXPECT_LE(std::abs(graphic.height() - heightDots), 1) << graphic.height();

    // Every mark starts on the dot of its millimetre, and the last one ends on the page's last dot.
    const int row = std::min(dotAt(ReadAtTenths), graphic.height() - 1);
    const int column = std::min(dotAt(ReadAtTenths), graphic.width() - 1);
    const Runs across =
        darkRuns(std::min(graphic.width(), widthDots), [&](int x) { return dark(graphic, x, row); });
    const Runs down = darkRuns(graphic.height(), [&](int y) { return dark(graphic, column, y); });
    EXPECT_EQ(across.starts, expectedStarts(size.widthTenths));
    EXPECT_EQ(down.starts, expectedStarts(size.heightTenths));
    EXPECT_EQ(across.lastEnd, std::min(widthDots, printWidth));
    EXPECT_EQ(down.lastEnd, std::min(heightDots, graphic.height()));
}

// 52.1 x 13.4 mm and 57 x 30 mm lie within a few points of the driver's 2 x 0.5 and 2.25 x 1.25 inch
// forms, 101.6 x 152.4 mm is its 4 x 6 inch form exactly, the others match no form at all.
INSTANTIATE_TEST_SUITE_P(OddSizes, TrueSizePrintingTest,
                         ::testing::Values(LabelSize{521, 134}, LabelSize{570, 300}, LabelSize{400, 300},
                                           LabelSize{1016, 1524}, LabelSize{333, 222}),
                         [](const ::testing::TestParamInfo<LabelSize>& size) {
                             return std::to_string(size.param.widthTenths) + "x" +
                                    std::to_string(size.param.heightTenths);
                         });

} // namespace
