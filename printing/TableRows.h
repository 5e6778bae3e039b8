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
    // The table line of the first record of each count (see TableFileReader::recordLine).
    int firstMissingLine = 0;
    int firstExtraLine = 0;
    int firstPictureLine = 0;
};

// One record, from the table's line, as the row of a label: field k fills column k. A picture column's
// field is the path of a picture file, relative to folder unless it is absolute; its bytes are the
// cell, or the cell says why there are none.
BatchRow tableRecordToRow(const QStringList& record, const std::vector<TableColumnKind>& kinds,
                          const QString& folder, TableRowCounts& counts, int line = 0);

// The rows of a run read from a table file as the run goes, one record at a time.
class TableFileRows : public BatchRows {
public:
    // firstLineIsHeader ("首行为标题"): the first record names the columns and is no label.
    TableFileRows(std::unique_ptr<TableFileReader> reader, std::vector<TableColumnKind> kinds,
                  bool firstLineIsHeader, QString folder);
    // The table file at path, pictures relative to its folder; null, with *error set, when the file
    // cannot be read.
    static std::unique_ptr<TableFileRows> open(const QString& path, std::vector<TableColumnKind> kinds,
                                               bool firstLineIsHeader, QString* error,
                                               TableFault* fault = nullptr);

    int count() const override;
    std::optional<BatchRow> next() override;
    QString error() const override { return reader_->error(); }
    TableFault fault() const { return reader_->fault(); }
    int line() const override { return line_; }
    // Leaves out a first record that names only kinds of columns ("文本", "二维码", ...), as a table the
    // window exported starts.
    void leaveOutKindHeader();
    // Whether the first record was left out, as a header or as the kinds.
    bool headerLeftOut() const { return headerLeftOut_; }
    // The fields of the record last given, before they were fitted to the columns.
    int lastFieldCount() const { return lastFields_; }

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
    int line_ = 0;
    int lastFields_ = 0;
    bool headerLeftOut_ = false;
};

// Whether a record is the line of column kinds that the window's table export writes first: every
// field (blanks trimmed) a kind name of the batch table or empty, and at least one a name.
bool isKindHeaderLine(const QStringList& record);

// A whole table file read into rows, for the window's table. A first line of kind names is left out
// even without firstLineIsHeader.
struct TableImport {
    std::vector<BatchRow> rows;
    TableRowCounts counts;
    QString error;    // one line when the file could not be read, or not to its end (rows holds the rest)
    TableFault fault; // the same, for the window to say in its own words
    // Whether the first record was left out as the line of column names (see firstLineIsHeader).
    bool headerLeftOut = false;
};

TableImport importTableFile(const QString& path, const std::vector<TableColumnKind>& kinds,
                            bool firstLineIsHeader);
