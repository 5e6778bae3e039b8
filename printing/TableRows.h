#pragma once

#include "printing/BatchRun.h"
#include "printing/TableFile.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// What a batch column holds: a text, or a picture whose table field is a file's path.
enum class TableColumnKind { Text, Picture };

// What did not fit while turning records into rows, for the window to tell.
struct TableRowCounts {
    int missingFields = 0;   // records with fewer fields than columns (those cells are empty)
    int extraFields = 0;     // records with more fields than columns (the rest is left out)
    int picturesNotRead = 0; // picture fields naming no readable picture file (those cells are empty)
};

// One record as the row of a label: field k fills column k. A picture column's field is the path of
// a picture file, relative to folder unless it is absolute; its bytes are the cell.
BatchRow tableRecordToRow(const QStringList& record, const std::vector<TableColumnKind>& kinds,
                          const QString& folder, TableRowCounts& counts);

// The rows of a run read from a table file as the run goes, one record at a time.
class TableFileRows : public BatchRows {
public:
    // firstLineIsHeader ("首行为标题"): the first record names the columns and is no label.
    TableFileRows(std::unique_ptr<TableFileReader> reader, std::vector<TableColumnKind> kinds,
                  bool firstLineIsHeader, QString folder);
    // The table file at path, pictures relative to its folder; null, with *error set, when the file
    // cannot be read.
    static std::unique_ptr<TableFileRows> open(const QString& path, std::vector<TableColumnKind> kinds,
                                               bool firstLineIsHeader, QString* error);

    int count() const override;
    std::optional<BatchRow> next() override;
    QString error() const override { return reader_->error(); }

    // Of the rows given so far.
    const TableRowCounts& counts() const { return counts_; }

private:
    std::unique_ptr<TableFileReader> reader_;
    std::vector<TableColumnKind> kinds_;
    bool headerPending_;
    bool hasHeader_;
    QString folder_;
    TableRowCounts counts_;
    mutable std::optional<int> count_;
};

// A whole table file read into rows, for the window's table.
struct TableImport {
    std::vector<BatchRow> rows;
    TableRowCounts counts;
    QString error; // one line when the file could not be read, or not to its end (rows holds the rest)
};

TableImport importTableFile(const QString& path, const std::vector<TableColumnKind>& kinds,
                            bool firstLineIsHeader);
