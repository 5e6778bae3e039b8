// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Which field of a table's records fills which of the label's columns, and which field holds the
// quantity of a row. Fields not mapped to a column (nor holding the quantity) fill the columns not
// mapped, in order, as every field does in a table without a layout.
class TableColumnLayout {
public:
    // column (from 0) takes the record's field (from 0).
    void mapColumn(int column, int field);
    void setQuantityField(int field) { quantityField_ = field; }
    int quantityField() const { return quantityField_; }
    bool hasQuantity() const { return quantityField_ >= 0; }

    // The record's fields for columns columns, in column order, missing ones empty. *fieldsForColumns
    // is how many of the record's fields went to the columns or were left over for them, so a record
    // that does not fit the columns can be told.
    QStringList arrange(const QStringList& record, int columns, int* fieldsForColumns) const;
    // The record's quantity field, empty without one.
    QString quantity(const QStringList& record) const;

private:
    std::vector<int> mapped_; // by column: the field, or -1 for the next field left over
    int quantityField_ = -1;
};

// A column of the label as --columns lists it.
struct LabelColumnName {
    QString kind;    // "文本", "二维码", ...
    QString content; // the designed content
};

// One "--map ELEMENT=HEADER".
struct ColumnMapping {
    QString element; // the column's number (from 1), its designed content, or its kind where only one has it
    QString header;  // a name of the table's header line
};

// The layout the options ask for: maps need the table's header; the quantity column is a header's
// name or a field's number (from 1). std::nullopt with *error (one line) when a name fits no column of
// the label or of the header, or fits more than one.
std::optional<TableColumnLayout> resolveTableColumns(const std::vector<LabelColumnName>& columns,
                                                     const std::optional<QStringList>& header,
                                                     const std::vector<ColumnMapping>& mappings,
                                                     const QString& quantityColumn, QString* error);
