// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/SerialNumbering.h"
#include "printing/BatchRun.h"

#include <QString>

#include <optional>
#include <vector>

// Numbers that count up label by label in one column of a batch (from 1, as the columns are listed).
struct ColumnSerial {
    int column = 0;
    SerialNumbering numbering;
};

// "COLUMN=PREFIX{START[,STEP[,DIGITS]]}SUFFIX", as --serial takes it; std::nullopt when it is not.
std::optional<ColumnSerial> parseColumnSerial(const QString& text);

// The rows of a run with the numbers put into their columns: the k-th label with anything in it (rows
// with nothing give no label and take no number) gets the number at index k, in place of what its
// cell held. A number that would pass the bounds ends the rows with error().
class SerialRows : public BatchRows {
public:
    SerialRows(BatchRows& rows, std::vector<ColumnSerial> serials);

    int count() const override { return rows_.count(); }
    std::optional<BatchRow> next() override;
    QString error() const override;
    int line() const override { return rows_.line(); }
    // How many numbers each column has given so far; the last used is start + (given - 1) * step.
    std::int64_t numbersGiven() const { return given_; }

private:
    BatchRows& rows_;
    std::vector<ColumnSerial> serials_;
    std::int64_t given_ = 0;
    QString error_;
};
