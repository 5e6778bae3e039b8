// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/ColumnSerial.h"

// Reads a column's numbering from text and writes its numbers into the cells of a label. The text
// is split at the first equals sign, so later ones belong to the pattern. For a label, the serials
// are applied in turn, and the first number that cannot be given stops the work, leaving earlier
// cells already replaced.
std::optional<ColumnSerial> parseColumnSerial(const QString& text) {
    const qsizetype equals = text.indexOf(QLatin1Char('='));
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

QString putSerialNumbers(std::vector<BatchCell>& row, const std::vector<ColumnSerial>& serials,
                         std::int64_t index) {
    for (const ColumnSerial& serial : serials) {
        const std::optional<QString> text = serialTextAt(serial.numbering, index);
        if (!text)
            return QStringLiteral("the serial number of column %1 passes %2 digits at label %3")
                .arg(serial.column)
                .arg(MostSerialDigits)
                .arg(index + 1);
        // Columns count from 1 and cells from 0: column 3 is cell 2, and a row of one cell grows
        // to three.
        const std::size_t cell = static_cast<std::size_t>(serial.column - 1);
        if (row.size() <= cell)
            row.resize(cell + 1);
        row[cell] = BatchCell{*text, {}, false};
    }
    return QString();
}
