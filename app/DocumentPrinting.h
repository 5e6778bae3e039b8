// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintDevice.h"
#include "printing/LabelPrinting.h"

#include <QString>
#include <QStringList>

#include <optional>

// Headless printing: the label of the document at documentPath, read and checked as Open does,
// printed without any dialog on the printer named, or on the system default printer when the name is
// empty. One copy is a single print; more are copies on a roll, the first at the document's first
// margin (none is stored, so 0) and the others at the spacing "间距" of the settings file.
struct DocumentPrinted {
    QStringList jobs;             // one line for every job CUPS accepted
    std::optional<QString> error; // what went wrong, one line; nothing after it was printed
    QStringList notices;          // what printed, but not quite as designed (see calibrationCutLine)
};
DocumentPrinted printDocument(const QString& documentPath, const QString& printerName, int copies);

// What a headless command says, one line, when the printer's calibration pushes printed parts of the
// label off the page: nobody is there to answer the window's question, so the jobs print as calibrated,
// and the line says how many millimetres of which side are cut.
QString calibrationCutLine(const QString& printer, const CalibrationCut& cut);

// What a job that was not printed says, one line: the printer that is missing or refused, and why.
QString printFailureLine(const PrintResult& result);

// Why no printer was named and none is the default: there is none, or the print system does not
// answer.
PrintResult::Status missingDefaultPrinter();
