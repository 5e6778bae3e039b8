// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/BatchRun.h"
#include "printing/PictureFileCache.h"
#include "printing/RowRange.h"
#include "printing/TableColumnLayout.h"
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

// Why the pictures of a table were refused: those of one row, or of the whole table, pass their bound.
struct TablePictureFault {
    enum class Kind { None, RowTooLarge, TableTooLarge };
    Kind kind = Kind::None;
    int line = 0;     // the table line of the row at which the bound was passed
    qint64 bound = 0; // the bound passed, in bytes

    bool isFault() const { return kind != Kind::None; }
};

// The fault as one English line for scripts ("line 3: the pictures of one line take more than
// 512 MiB"), and in the window's words, naming the file and the line.
QString tablePictureFaultLine(const TablePictureFault& fault);
QString tablePictureFaultText(const TablePictureFault& fault, const QString& fileName);

// One record, from the table's line, as the row of a label: field k fills column k. A picture column's
// field is the path of a picture file, relative to folder unless it is absolute; its bytes are the
// cell, read through pictures, so cells naming one file share its bytes, or the cell says why there
// are none. std::nullopt when the row's distinct pictures pass rowBound; no file is read after the one
// that passed it.
std::optional<BatchRow> tableRecordToRow(const QStringList& record, const std::vector<TableColumnKind>& kinds,
                                         const QString& folder, TableRowCounts& counts,
                                         PictureFileCache& pictures, int line = 0,
                                         qint64 rowBound = MaxRowPictureBytes);

// The rows of a run read from a table file as the run goes, one record at a time.
class TableFileRows : public BatchRows {
public:
    // firstLineIsHeader ("首行为标题"): the first record names the columns and is no label.
    TableFileRows(std::unique_ptr<TableFileReader> reader, std::vector<TableColumnKind> kinds,
                  bool firstLineIsHeader, QString folder, PictureByteBounds bounds = {});
    // The table file at path, pictures relative to its folder; null, with *error set, when the file
    // cannot be read.
    static std::unique_ptr<TableFileRows> open(const QString& path, std::vector<TableColumnKind> kinds,
                                               bool firstLineIsHeader, QString* error,
                                               TableFault* fault = nullptr, PictureByteBounds bounds = {});
    // The table on standard input, read as it comes; pictures relative to the working folder.
    static std::unique_ptr<TableFileRows> openStandardInput(std::vector<TableColumnKind> kinds,
                                                            bool firstLineIsHeader, QString* error);

    // Which fields fill which columns, and which holds the quantity; set before the first row.
    void setLayout(TableColumnLayout layout) { layout_ = std::move(layout); }
    // Only the label rows of range are given; the records before it are read past without their
    // pictures, and reading stops after its last.
    void setRowRange(RowRange range) { range_ = range; }
    // The header line's fields, read now when the table has one and no row was given yet; std::nullopt
    // without a header, or when the table holds no line at all.
    std::optional<QStringList> header();

    // The label rows in the range; 0 where the table is a stream, which cannot be counted ahead.
    int count() const override;
    std::optional<BatchRow> next() override;
    // A row whose pictures pass the bound of a row ends the rows.
    QString error() const override;
    TableFault fault() const { return reader_->fault(); }
    TablePictureFault pictureFault() const { return pictureFault_; }
    int line() const override { return line_; }
    // Leaves out a first record that names only kinds of columns ("文本", "二维码", ...), as a table the
    // window exported starts.
    void leaveOutKindHeader();
    // Whether the first record was left out, as a header or as the kinds.
    bool headerLeftOut() const { return headerLeftOut_; }
    // The fields of the record last given, before they were fitted to the columns (a quantity field
    // not counted).
    int lastFieldCount() const { return lastFields_; }
    // The quantity field of the record last given, as written; empty without a quantity column.
    QString quantityText() const { return quantityText_; }
    // That field as a quantity; 0 when it is no valid one.
    int quantity() const override;
    // The label row (from 1, as the window numbers rows) of the record last given.
    int labelRow() const { return labelRow_; }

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
    // A run holds a row or two at a time: the files of rows long done are forgotten once they would
    // pass the bound of a table, so a long table of different pictures needs no more memory.
    PictureFileCache pictures_;
    PictureByteBounds bounds_;
    QString path_; // the table file, named in error lines
    int line_ = 0;
    int lastFields_ = 0;
    bool headerLeftOut_ = false;
    std::optional<QStringList> header_;
    TableColumnLayout layout_;
    RowRange range_;
    int labelRow_ = 0;
    QString quantityText_;
    TablePictureFault pictureFault_;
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
    // The pictures passed their bound: the table is refused, rows is empty (error says it as well).
    TablePictureFault pictureFault;
};

// Cells naming one picture file share its bytes; a table whose distinct pictures pass
// MaxTablePictureBytes, or a row whose pictures pass MaxRowPictureBytes, is refused.
TableImport importTableFile(const QString& path, const std::vector<TableColumnKind>& kinds,
                            bool firstLineIsHeader, PictureByteBounds bounds = {});
