// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/ColumnSerial.h"
#include "printing/RowRange.h"
#include "printing/TableColumnLayout.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the program was asked to do on its command line: with no arguments it starts the designer;
// the headless modes show no window and need no display.
struct CommandLine {
    enum class Mode { Designer, Help, Version, Export, Print, Batch, Invalid };
    // What --batch makes of the table: pictures, print jobs, a PDF, or only the list of its columns.
    enum class BatchOutput { Pictures, Print, Columns, Pdf };
    Mode mode = Mode::Designer;
    QString document; // pinvaro DOCUMENT, --export DOCUMENT OUT, --print DOCUMENT, --batch DOCUMENT
    QString output;   // --export: the picture file; --batch --pictures: the folder; --batch --pdf: the PDF
    QString printer;  // --print, --batch --print: empty for the system default printer
    int copies = 1;
    int jobs = 0; // --batch --pictures --jobs N: threads making the labels; 0 for one per core
    QString table;       // --batch --data TABLE
    bool header = false; // --batch --header: the table's first line names the columns
    // --batch --rows: the label rows printed; whole when not given.
    RowRange rows;
    bool rowsGiven = false;
    QString quantityColumn;              // --quantity-column: a header's name or a field's number
    std::vector<ColumnMapping> mappings; // --map ELEMENT=HEADER, in the order given
    BatchOutput batchOutput = BatchOutput::Columns;
    std::vector<ColumnSerial> serials; // --batch --serial COLUMN=PATTERN, each column once
    QString error; // Invalid: what is wrong, one line
};

// arguments without the program's name.
CommandLine parseCommandLine(const QStringList& arguments);
QString commandLineHelp();
// "pinvaro 1.1": the name and version, for scripts and bug reports.
QString commandLineVersion();

// Runs a headless mode: results on standard output, one line per item; an error as one line on
// standard error. Returns the exit status.
int runHeadless(const CommandLine& command, int argc, char** argv);
