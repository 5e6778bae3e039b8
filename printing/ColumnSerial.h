// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/SerialNumbering.h"
#include "elements/ElementType.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Numbers that count up label by label in one column of a batch (from 1, as the columns are listed).
struct ColumnSerial {
    int column = 0;
    SerialNumbering numbering;
};

// "COLUMN=PREFIX{START[,STEP[,DIGITS]]}SUFFIX", as --serial takes it; std::nullopt when it is not.
std::optional<ColumnSerial> parseColumnSerial(const QString& text);

// The cells of a label with the numbers of label index (0 for the first label of a run, each copy of a
// row's quantity a label of its own) in place of what their columns held; a row shorter than a column
// gets the cell. Returns why a number could not be given (one line, English), empty when all were.
QString putSerialNumbers(std::vector<BatchCell>& row, const std::vector<ColumnSerial>& serials,
                         std::int64_t index);
