// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/SerialRows.h"

#include <gtest/gtest.h>

namespace {

// Feeds SerialRows from a table held in memory, one row per call, and checks the numbers it
// writes, where it stops and how its command-line form parses. next() moves through the rows while
// count() stays at the full total.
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

BatchCell text(const char* value) {
    return BatchCell{QString::fromUtf8(value), {}, false};
}

// Rows with nothing in them give no label and take no number, so the labels' numbers have no gaps; a
// row shorter than the column gets the cell.
TEST(SerialRows, EachLabelTakesTheNextNumber) {
    Rows table({{text("a"), text("x")}, {text(""), text("")}, {text("b")}, {text("c"), text("y")}});
    // Column 2 is index 1. Starting at 9 with step 1 and two digits gives N09; the empty row is
    // passed over, the one-cell row grows to hold N10, and the last row's "y" is replaced by N11.
    SerialRows rows(table, {{2, SerialNumbering{"N", 9, 1, 2, ""}}});
    QStringList numbers;
    while (const std::optional<BatchRow> row = rows.next())
        numbers << (row->size() > 1 ? (*row)[1].text : QStringLiteral("-"));
    EXPECT_EQ(numbers, QStringList({"N09", "", "N10", "N11"}));
    EXPECT_EQ(rows.numbersGiven(), 3);
    EXPECT_TRUE(rows.error().isEmpty());
}

TEST(SerialRows, ANumberPastTheBoundsEndsTheRows) {
    Rows table({{text("a")}, {text("b")}, {text("c")}});
    // The first label takes the largest value less one, the second the largest itself, and the
    // third would pass it.
    SerialRows rows(table, {{1, SerialNumbering{"", LargestSerialMagnitude - 1, 1, 0, ""}}});
    EXPECT_TRUE(rows.next());
    EXPECT_TRUE(rows.next());
    EXPECT_FALSE(rows.next());
    EXPECT_EQ(rows.error(), QStringLiteral("the serial number of column 1 passes 15 digits at label 3"));
}

// The braces hold start, step and digit count; the text before them is the prefix.
TEST(SerialRows, TheCommandLineFormNamesAColumnFromOne) {
    EXPECT_EQ(parseColumnSerial(QStringLiteral("3=LOT-{7,1,4}"))->column, 3);
    EXPECT_EQ(parseColumnSerial(QStringLiteral("3=LOT-{7,1,4}"))->numbering,
              (SerialNumbering{"LOT-", 7, 1, 4, ""}));
    for (const char* refused : {"0={1}", "x={1}", "={1}", "{1}", "2=", "2=abc"})
        EXPECT_FALSE(parseColumnSerial(QString::fromUtf8(refused))) << refused;
}

} // namespace
