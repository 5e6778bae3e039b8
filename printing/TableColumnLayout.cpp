// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/TableColumnLayout.h"

#include <algorithm>
#include <set>

namespace {

// A number as typed, from 1 up; std::nullopt when the text is no such number.
std::optional<int> columnNumber(const QString& text) {
    // Six digits at most keep toInt() from overflowing. Signs and blanks are refused too, and "0"
    // passes here but fails the check below. A text refused here can still be looked up as a name
    // by the callers.
    if (text.isEmpty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int number = text.toInt();
    return number >= 1 ? std::optional(number) : std::nullopt;
}

// The label's column (from 0) that element names: its number, its designed content, or its kind.
std::optional<int> labelColumn(const std::vector<LabelColumnName>& columns, const QString& element,
                               QString* error) {
    const int count = static_cast<int>(columns.size());
    // Digits are read as a number before anything else, so a column whose content is "3" cannot be
    // named by that content.
    if (const std::optional<int> number = columnNumber(element)) {
        if (*number <= count)
            return *number - 1;
        *error = QStringLiteral("--map %1: the label has %2 columns").arg(element).arg(count);
        return std::nullopt;
    }
    // A designed content names its column better than a kind that several columns share.
    for (const bool byContent : {true, false}) {
        std::vector<int> found;
        for (int k = 0; k < count; ++k)
            if ((byContent ? columns[k].content : columns[k].kind) == element)
                found.push_back(k);
        // The kinds are tried only when no content matched. With the kinds 文本, 文本, 二维码 and no such
        // contents, "二维码" gives index 2, while "文本" is refused as naming 2 columns.
        if (found.size() == 1)
            return found.front();
        if (found.size() > 1) {
            *error = QStringLiteral("--map %1: %2 columns of the label are %1; give the column's number")
                         .arg(element)
                         .arg(found.size());
            return std::nullopt;
        }
    }
    *error = QStringLiteral("--map %1: the label has no such column (--columns lists them)").arg(element);
    return std::nullopt;
}

// The header's field (from 0) named name.
std::optional<int> headerField(const QStringList& header, const QString& name, const QString& option,
                               QString* error) {
    const qsizetype first = header.indexOf(name);
    if (first < 0) {
        *error = QStringLiteral("%1: the table's header has no column %2").arg(option, name);
        return std::nullopt;
    }
    if (header.indexOf(name, first + 1) >= 0) {
        *error = QStringLiteral("%1: the table's header names %2 twice").arg(option, name);
        return std::nullopt;
    }
    return static_cast<int>(first);
}

} // namespace

// Mapping a column again replaces its field, and a field of -1 makes it unmapped.
void TableColumnLayout::mapColumn(int column, int field) {
    if (column < 0)
        return;
    // Columns skipped over get -1, so they still take leftover fields: mapping column 3 first
    // gives -1, -1, -1, field.
    if (static_cast<std::size_t>(column) >= mapped_.size())
        mapped_.resize(static_cast<std::size_t>(column) + 1, -1);
    mapped_[static_cast<std::size_t>(column)] = field;
}

// Sets aside the quantity and the mapped fields, then deals the rest out in order to the unmapped
// columns. For the record a, b, c, d with quantity field 1, column 0 mapped to field 3 and 3
// columns, the rest is a, c, the result is d, a, c and the count is 3.
QStringList TableColumnLayout::arrange(const QStringList& record, int columns, int* fieldsForColumns) const {
    const int size = static_cast<int>(record.size());
    std::set<int> taken;
    if (quantityField_ >= 0)
        taken.insert(quantityField_);
    int mappedPresent = 0;
    // Mappings at or past columns are passed over, so their fields stay among the rest.
    for (int k = 0; k < columns && static_cast<std::size_t>(k) < mapped_.size(); ++k) {
        const int field = mapped_[static_cast<std::size_t>(k)];
        if (field >= 0) {
            taken.insert(field);
            // A field past the record's end is not counted, though its column still gets an empty
            // text. Two columns may share a field; it is then counted once for each.
            mappedPresent += field < size ? 1 : 0;
        }
    }
    QStringList rest;
    for (int i = 0; i < size; ++i)
        if (!taken.count(i))
            rest << record[i];
    QStringList fields;
    fields.reserve(columns);
    qsizetype next = 0;
    for (int k = 0; k < columns; ++k) {
        const int field =
            static_cast<std::size_t>(k) < mapped_.size() ? mapped_[static_cast<std::size_t>(k)] : -1;
        if (field >= 0)
            fields << (field < size ? record[field] : QString());
        else
            fields << (next < rest.size() ? rest[next++] : QString());
    }
    // The whole rest is counted, even what found no column, so a count above columns tells of a
    // record too long and one below it of a record too short.
    if (fieldsForColumns)
        *fieldsForColumns = mappedPresent + static_cast<int>(rest.size());
    return fields;
}

QString TableColumnLayout::quantity(const QStringList& record) const {
    // Empty both without a quantity field and when the record ends before it.
    return quantityField_ >= 0 && quantityField_ < record.size() ? record[quantityField_] : QString();
}

// Settles the quantity column first, since each mapping is then checked against it. The first
// problem ends the work; error is written only on failure and must not be null.
std::optional<TableColumnLayout> resolveTableColumns(const std::vector<LabelColumnName>& columns,
                                                     const std::optional<QStringList>& header,
                                                     const std::vector<ColumnMapping>& mappings,
                                                     const QString& quantityColumn, QString* error) {
    QString why;
    TableColumnLayout layout;
    if (!quantityColumn.isEmpty()) {
        const QString option = QStringLiteral("--quantity-column %1").arg(quantityColumn);
        // A header's name first: a column may well be called "2".
        if (header && header->contains(quantityColumn)) {
            const std::optional<int> field = headerField(*header, quantityColumn, option, &why);
            if (!field) {
                *error = why;
                return std::nullopt;
            }
            layout.setQuantityField(*field);
        } else if (const std::optional<int> number = columnNumber(quantityColumn)) {
            // Typed from 1, kept from 0: "3" sets field 2. It is not compared with the header's
            // length; quantity() gives an empty text for records that are too short.
            layout.setQuantityField(*number - 1);
        } else {
            *error =
                header
                    ? QStringLiteral("%1: the table's header has no such column").arg(option)
                    : QStringLiteral("%1: give the column's number, or its name with --header").arg(option);
            return std::nullopt;
        }
    }
    std::set<int> mappedColumns;
    for (const ColumnMapping& mapping : mappings) {
        const std::optional<int> column = labelColumn(columns, mapping.element, &why);
        if (!column) {
            *error = why;
            return std::nullopt;
        }
        const QString option = QStringLiteral("--map %1=%2").arg(mapping.element, mapping.header);
        // The resolved index is compared, not the text, so "1" and the content of the first column
        // count as the same column.
        if (!mappedColumns.insert(*column).second) {
            *error =
                QStringLiteral("%1: column %2 of the label is mapped twice").arg(option).arg(*column + 1);
            return std::nullopt;
        }
        // Asked for per mapping, so a table without a header is accepted as long as nothing is
        // mapped.
        if (!header) {
            *error = QStringLiteral("%1: --map needs --header").arg(option);
            return std::nullopt;
        }
        const std::optional<int> field = headerField(*header, mapping.header, option, &why);
        if (!field) {
            *error = why;
            return std::nullopt;
        }
        // Without a quantity column quantityField() is -1, which no header field equals. Otherwise
        // one field would serve as both the quantity and a label text.
        if (*field == layout.quantityField()) {
            *error = QStringLiteral("%1: that column holds the quantity").arg(option);
            return std::nullopt;
        }
        layout.mapColumn(*column, *field);
    }
    return layout;
}
