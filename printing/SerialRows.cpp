// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/SerialRows.h"

#include <algorithm>

// Puts serial numbers into a batch's cells as its rows are drawn. parseColumnSerial() turns one
// option text into a ColumnSerial; SerialRows wraps another BatchRows, takes a row at a time from
// it and overwrites the numbered cells. One counter, given_, serves every column, and a number
// that cannot be made fills error_, which ends the rows for good.
std::optional<ColumnSerial> parseColumnSerial(const QString& text) {
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    // Refuses both a missing '=' (-1) and an empty column (0). Only the first '=' splits, so a
    // prefix may hold another.
    if (equals <= 0)
        return std::nullopt;
    bool ok = false;
    const int column = text.left(equals).trimmed().toInt(&ok);
    if (!ok || column < 1)
        return std::nullopt;
    const std::optional<SerialNumbering> numbering = parseSerialPattern(QStringView(text).mid(equals + 1));
    if (!numbering)
        return std::nullopt;
    return ColumnSerial{column, *numbering};
}

// Only a reference to rows is kept, so it must outlive this object.
SerialRows::SerialRows(BatchRows& rows, std::vector<ColumnSerial> serials)
    : rows_(rows), serials_(std::move(serials)) {}

std::optional<BatchRow> SerialRows::next() {
    if (!error_.isEmpty())
        return std::nullopt;
    std::optional<BatchRow> row = rows_.next();
    if (!row || serials_.empty())
        return row;
    // A row with nothing in it gives no label: it takes no number either, so the numbers of the labels
    // have no gaps.
    if (std::all_of(row->begin(), row->end(), [](const BatchCell& cell) { return cell.isEmpty(); }))
        return row;
    for (const ColumnSerial& serial : serials_) {
        const std::optional<QString> text = serialTextAt(serial.numbering, given_);
        if (!text) {
            error_ = QStringLiteral("the serial number of column %1 passes %2 digits at label %3")
                         .arg(serial.column)
                         .arg(MostSerialDigits)
                         .arg(given_ + 1);
            return std::nullopt;
        }
        const std::size_t index = static_cast<std::size_t>(serial.column - 1);
        // A short row grows to reach the column: 2 cells become 4 for column 4.
        if (row->size() <= index)
            row->resize(index + 1);
        (*row)[index] = BatchCell{*text, {}, false};
    }
    // Advanced once per row, after all columns, so they share one index.
    ++given_;
    return row;
}

QString SerialRows::error() const {
    return error_.isEmpty() ? rows_.error() : error_;
}
