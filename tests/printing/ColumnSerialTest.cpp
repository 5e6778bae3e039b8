// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/ColumnSerial.h"

#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "printing/BatchRun.h"
#include "qr/QrGenerator.h"
#include "support/CodeReading.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrintDevice.h"

#include <gtest/gtest.h>

namespace {

// Checks the serial numbers that fill columns of a batch print, from one row of cells and the
// command-line form up to a whole run. For the run, Rows and Controls feed runBatchPrint, a
// scripted device keeps the jobs, and the test reads the barcode back from each job's picture.
BatchCell text(const char* value) {
    return BatchCell{QString::fromUtf8(value), {}, false};
}

TEST(ColumnSerial, PutsTheNumbersOfTheLabelIntoTheirColumns) {
    std::vector<BatchCell> row{text("a")};
    // The last argument counts labels from zero, so 2 is the third label: 9 + 2 x 1 gives N11, and
    // 100 - 2 x 5 gives 90, unpadded at width 0.
    const std::vector<ColumnSerial> serials{{3, SerialNumbering{"N", 9, 1, 2, ""}},
                                            {1, SerialNumbering{"", 100, -5, 0, "号"}}};
    EXPECT_TRUE(putSerialNumbers(row, serials, 2).isEmpty());
    // The row grows from one cell to reach column 3; the skipped column 2 stays empty and the "a"
    // is replaced.
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0].text, QStringLiteral("90号"));
    EXPECT_TRUE(row[1].isEmpty());
    EXPECT_EQ(row[2].text, QStringLiteral("N11"));
    // One step past the largest number gives an error text. It counts labels from one, so index 1
    // is named label 2.
    EXPECT_EQ(putSerialNumbers(row, {{1, SerialNumbering{"", LargestSerialMagnitude, 1, 0, ""}}}, 1),
              QStringLiteral("the serial number of column 1 passes 15 digits at label 2"));
}

TEST(ColumnSerial, TheCommandLineFormNamesAColumnFromOne) {
    const std::optional<ColumnSerial> serial = parseColumnSerial(QStringLiteral("3=LOT-{7,1,4}"));
    ASSERT_TRUE(serial);
    EXPECT_EQ(serial->column, 3);
    EXPECT_EQ(serial->numbering, (SerialNumbering{"LOT-", 7, 1, 4, ""}));
    // In order: column zero, no number, no column, no equals sign, an empty pattern, a pattern
    // without braces.
    for (const char* refused : {"0={1}", "x={1}", "={1}", "{1}", "2=", "2=abc"})
        EXPECT_FALSE(parseColumnSerial(QString::fromUtf8(refused))) << refused;
}

// Rows with a quantity: each copy is a label of its own and takes the next number; a row with nothing
// in it gives no label and takes no number.
struct Rows : BatchRows {
    std::vector<std::pair<BatchRow, int>> rows; // the cells and the quantity
    std::size_t at = 0;
    explicit Rows(std::vector<std::pair<BatchRow, int>> table) : rows(std::move(table)) {}
    int count() const override { return static_cast<int>(rows.size()); }
    std::optional<BatchRow> next() override {
        if (at >= rows.size())
            return std::nullopt;
        return rows[at++].first;
    }
    // next() has already moved past the row it returned, hence the - 1. Call this only after
    // next() has returned a row.
    int quantity() const override { return rows[at - 1].second; }
};

struct Controls : BatchControls {
    bool printFirst() const override { return false; }
    bool autoPrint() const override { return true; }
    int printDelaySeconds() const override { return 0; }
    double blankGapMm() const override { return 0; }
};

TEST(ColumnSerial, EveryLabelOfARunCountsOnWithinARowsQuantity) {
    LabelSession session;
    session.geometry.paperWidth = 57;
    session.geometry.paperHeight = 30;
    session.surface.setSize(QSize(570, 300));
    session.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    session.surface.createObject(
        renderBarcode(QStringLiteral("DESIGN"), 40, 10).picture, 20, 100, true,
        composeBarcodeDescriptor(QStringLiteral("DESIGN"), QStringLiteral("10"), QStringLiteral("40")));
    QrGenerator generator;
    ScriptedDialogs dialogs;
    ScriptedPrintDevice device;
    BatchContext context{session, dialogs, generator};
    context.serials = {{1, SerialNumbering{"SN-", 1, 1, 3, ""}}};
    // Two copies of x take 001 and 002, the empty row takes nothing, and three copies of y take
    // 003 to 005.
    Rows rows({{{text("x")}, 2}, {{text("")}, 1}, {{text("y")}, 3}});
    const BatchOutcome outcome = runBatchPrint(context, device, Controls(), rows);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    QStringList printed;
    for (const auto& job : device.endedJobs()) {
        const std::vector<ReadCode> codes = readEveryCode(asSeenByAScanner(job.drawings[0].picture, 2));
        // A page without exactly one readable code becomes a question mark, which fails the
        // comparison below without indexing an empty list.
        printed << (codes.size() == 1 ? QString::fromUtf8(codes[0].bytes) : QStringLiteral("?"));
    }
    EXPECT_EQ(printed, QStringList({"SN-001", "SN-002", "SN-003", "SN-004", "SN-005"}));
}

} // namespace
