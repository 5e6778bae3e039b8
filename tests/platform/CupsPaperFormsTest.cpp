// SPDX-License-Identifier: GPL-3.0-or-later
// Paper forms read from a real CUPS scheduler: the test runs a private cupsd on a Unix socket in a
// temporary folder, adds a label printer queue with a driver that CUPS ships, and compares what
// CupsPaperForms reports with the sizes declared in the PPD the scheduler generated for the queue.
#include "platform/CupsPaperForms.h"
#include "support/PrivateCupsServer.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

using Form = std::tuple<int, int, int, int, int, int>; // width, height, top, bottom, left, right

// The PPD's own declaration of its page sizes, in points, turned into whole millimetres the way the
// printing system hands them on: hundredths of a millimetre, rounded, then truncated.
int pointsToWholeMillimetres(double points) {
    return static_cast<int>(std::lround(points * 2540.0 / 72.0) / 100);
}

std::vector<Form> formsDeclaredInPpd(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString ppd = QString::fromLatin1(file.readAll());
    const QRegularExpression dimension(
        QStringLiteral("^\\*PaperDimension ([^/:]+)[^:]*: \"([\\d.]+) ([\\d.]+)\""),
        QRegularExpression::MultilineOption);
    const QRegularExpression area(
        QStringLiteral("^\\*ImageableArea ([^/:]+)[^:]*: \"([\\d.]+) ([\\d.]+) ([\\d.]+) ([\\d.]+)\""),
        QRegularExpression::MultilineOption);
    std::vector<Form> forms;
    for (auto size = dimension.globalMatch(ppd); size.hasNext();) {
        const auto match = size.next();
        const double width = match.captured(2).toDouble();
        const double length = match.captured(3).toDouble();
        QRegularExpressionMatch margins;
        for (auto it = area.globalMatch(ppd); it.hasNext();) {
            const auto candidate = it.next();
            if (candidate.captured(1) == match.captured(1))
                margins = candidate;
        }
        if (!margins.hasMatch())
            continue;
        const double left = margins.captured(2).toDouble();
        const double bottom = margins.captured(3).toDouble();
        const double right = width - margins.captured(4).toDouble();
        const double top = length - margins.captured(5).toDouble();
        forms.emplace_back(pointsToWholeMillimetres(width), pointsToWholeMillimetres(length),
                           pointsToWholeMillimetres(top), pointsToWholeMillimetres(bottom),
                           pointsToWholeMillimetres(left), pointsToWholeMillimetres(right));
    }
    return forms;
}

TEST(CupsPaperForms, ListsTheDefaultLabelPrintersSizes) {
    ASSERT_TRUE(QFileInfo(CupsScheduler).isExecutable()) << "the CUPS scheduler is not installed";
    PrivateCupsServer server;
    const QString failure = server.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const QString added = server.run(
        "lpadmin", {"-p", "Label", "-E", "-v", "file:///dev/null", "-m", "drv:///sample.drv/dymo.ppd"});
    ASSERT_TRUE(added.isEmpty()) << added.toStdString() << server.errorLog().toStdString();
    const QString madeDefault = server.run("lpadmin", {"-d", "Label"});
    ASSERT_TRUE(madeDefault.isEmpty()) << madeDefault.toStdString();

    std::vector<Form> expected = formsDeclaredInPpd(server.ppdPath("Label"));
    ASSERT_GE(expected.size(), 5u) << "the generated PPD declares too few sizes";

    const std::vector<PaperForm> forms = CupsPaperForms().paperForms();
    std::vector<Form> listed;
    for (const PaperForm& form : forms) {
        EXPECT_FALSE(form.name.isEmpty());
        // Label stock: a few centimetres, never hundredths or points mistaken for millimetres.
        EXPECT_GT(form.width, 5);
        EXPECT_LT(form.width, 300);
        EXPECT_GT(form.height, 5);
        EXPECT_LT(form.height, 300);
        listed.emplace_back(form.width, form.height, form.topMargin, form.bottomMargin, form.leftMargin,
                            form.rightMargin);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);

    // The 1⅛ × 3½ inch address label: 28 × 88 mm with margins of 5 mm at top and bottom.
    EXPECT_NE(std::find(listed.begin(), listed.end(), Form{28, 88, 5, 5, 0, 0}), listed.end());
}

TEST(CupsPaperForms, NoPrinterGivesNoForms) {
    ASSERT_TRUE(QFileInfo(CupsScheduler).isExecutable()) << "the CUPS scheduler is not installed";
    PrivateCupsServer server;
    const QString failure = server.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(CupsPaperForms().paperForms().empty());
}

TEST(CupsPaperForms, HundredthsOfAMillimetreAreTruncated) {
    const struct {
        int hundredths;
        int millimetres;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {2857, 28}, {5700, 57}, {-150, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(hundredthsToWholeMillimetres(c.hundredths), c.millimetres) << c.hundredths;
}

} // namespace
