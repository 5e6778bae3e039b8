// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// A table of label contents as spreadsheet programs write it: CSV (quoted fields may hold commas,
// doubled quotes and line breaks) or tab-separated text, in UTF-8 with or without a byte-order mark,
// or in GB18030, told apart by the bytes.
enum class TableSeparator { Comma, Tab };
enum class TableEncoding { Utf8, Gb18030 };

// Bounds of what one record may hold, so a file from outside cannot demand unbounded memory: a file
// past them is refused at that record. Sizes are of the field's bytes in the file, quotes removed.
inline constexpr qsizetype MaxTableFieldBytes = qsizetype(1) << 20;
inline constexpr qsizetype MaxTableRecordBytes = qsizetype(16) << 20;
inline constexpr int MaxTableRecordFields = 65536;

// Why a table could not be read, or not to its end. Lines are numbered as a spreadsheet numbers its
// rows: from 1, every line end outside quotes counted (empty lines too), a line break inside a
// quoted field not.
struct TableFault {
    enum class Kind {
        None,
        NoFile,         // missing, no regular file, or not readable
        ReadFailed,     // reading stopped before the end
        Utf16,          // UTF-16, with or without a byte-order mark
        Utf32,          // a UTF-32 byte-order mark
        NulBytes,       // NUL bytes, which no text table holds
        NoGb18030,      // not UTF-8, and GB18030 cannot be decoded here
        QuoteNotClosed, // at line
        FieldTooLong,   // at line
        RecordTooLong,  // at line
        TooManyFields,  // at line
        MixedEncoding,  // at line: a stream settled on UTF-8, and this record is not
    };
    Kind kind = Kind::None;
    qint64 line = 0; // the record's line, for the faults of a record and a read that stopped there

    bool isFault() const { return kind != Kind::None; }
};

// The fault as one English line for scripts, without the file's name ("line 2: a quoted field is not
// closed").
QString tableFaultLine(const TableFault& fault);
// The fault in the window's words, naming the file and the line.
QString tableFaultText(const TableFault& fault, const QString& fileName);

// Reads a table file record by record, holding one record at a time.
class TableFileReader {
public:
    // Opens the file (a regular file only) and settles its encoding and separator; null, with
    // *error set to one line naming the file (and *fault to why), when it cannot be read.
    static std::unique_ptr<TableFileReader> open(const QString& path, QString* error,
                                                 TableFault* fault = nullptr);
    // The table coming through the file descriptor (standard input, a pipe), read as it comes and never
    // held whole, with the bounds of a file. Its encoding is settled by the first bytes that are not
    // ASCII; a later record in another one is refused at its line, as are NUL bytes. name stands for
    // the file in error lines. The reader reads descriptor until its end but does not close it.
    static std::unique_ptr<TableFileReader> openStream(int descriptor, const QString& name, QString* error,
                                                       TableFault* fault = nullptr);
    virtual ~TableFileReader() = default;

    virtual TableEncoding encoding() const = 0;
    virtual TableSeparator separator() const = 0;
    // The next record's fields; std::nullopt at the end of the file or on a read error (see error()).
    // Empty lines are no records.
    virtual std::optional<QStringList> nextRecord() = 0;
    virtual QString error() const = 0;
    virtual TableFault fault() const = 0;
    // The line the record last given begins on (see TableFault).
    virtual qint64 recordLine() const = 0;
    // Records in the file, counted without holding them (for the progress of a run), up to a record
    // that cannot be read; the place of nextRecord stays where it was. 0 for a stream, which cannot be
    // read twice.
    virtual int recordCount() = 0;
};

// The whole of a table given as bytes (a file read whole, a paste), record by record, read as a file
// is. At a record past the bounds or a quoted field left open the records before it are returned and
// *error says what went wrong (empty when nothing did).
std::vector<QStringList> parseTable(const QByteArray& bytes, QString* error = nullptr);

// Tab-separated text as a spreadsheet copies it: one record a line, fields split at tabs; a field
// in quotes may hold tabs, doubled quotes and line breaks. Empty lines are records of one empty field
// (an empty cell of a single column), but a line end at the end adds no record.
std::vector<QStringList> parseTabSeparatedText(const QString& text);

// CSV as UTF-8 with a byte-order mark, CRLF line ends, fields quoted where they must be: parseTable
// gives the same records back.
QByteArray writeCsv(const std::vector<QStringList>& records);
