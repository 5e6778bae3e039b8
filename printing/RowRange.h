// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <limits>
#include <optional>

// The label rows of a table a run prints, numbered from 1 as the batch window numbers them: the
// records after a header line, empty lines not counted. A large run is split over several stations by
// giving each its own range of one table.
struct RowRange {
    int first = 1;
    int last = std::numeric_limits<int>::max();

    bool contains(int row) const { return row >= first && row <= last; }
    bool isWhole() const { return first == 1 && last == std::numeric_limits<int>::max(); }
    // "5-120", "5-" or "-120" as the range is written, "7" for a single row.
    QString text() const;
};

// "5-120", "5-" (row 5 to the end), "-120" (rows 1 to 120) or "7" (that row alone), rows from 1 and the
// first no later than the last; std::nullopt for anything else.
std::optional<RowRange> parseRowRange(const QString& text);
