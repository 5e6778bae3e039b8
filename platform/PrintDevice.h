// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintRaster.h"
#include "platform/PrinterCalibration.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

// How a print job began or ended. A job that did not begin has nothing to end.
struct PrintResult {
    enum class Status {
        Done,             // begun, or handed to the printing system and accepted by it
        Cancelled,        // the print dialog was cancelled: nothing is printed
        NoDefaultPrinter, // no printer was named and the system has no default printer
        NoSuchPrinter,    // the printer named or chosen does not exist (any more)
        Unreachable,      // the print system's scheduler cannot be reached, so no printer can be found
        Refused,          // the printing system did not take the job; detail says why
    };
    Status status = Status::Done;
    QString printer; // the job's printer, or the one that was not found or refused
    QString detail;  // the printing system's own words on a refusal

    bool done() const { return status == Status::Done; }
};

// Whether a job takes the print dialog's number of copies. Where the number of labels comes from
// elsewhere (copies on a roll, batch rows), the dialog offers no count at all rather than one that
// would do nothing.
enum class JobCopies {
    One,          // one copy; the dialog's count is fixed at 1
    DialogChoice, // the count chosen in the print dialog, as one job of that many copies
};

// One print job on one page at a time, all sizes and positions in tenths of a millimetre: the page is
// a custom size without margins, drawn from its top-left corner. A job prints one copy unless its
// print dialog was asked for the count (see JobCopies).
class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    // Begins a job on a page of pageWidth x pageHeight. With showDialog the system print dialog asks
    // first, preset to printerName when one is given, and its printer choice applies to this job.
    // Without it the job goes to printerName, or to the system default printer when that is empty.
    // copies says whether the dialog's count of copies applies; without a dialog a job is one copy.
    virtual PrintResult beginPrintJob(bool showDialog, std::int32_t pageWidth, std::int32_t pageHeight,
                                      const QString& printerName, JobCopies copies) = 0;
    // The printer the current job prints on.
    virtual QString jobPrinterName() const = 0;
    // The dots the page is to be drawn in: the printer's own, or where the printer is calibrated, the
    // grid that laid dot for dot onto the printer's dots gives the corrected size.
    virtual PrinterRaster jobRaster() const = 0;
    // The correction the current job is drawn with: none unless the device keeps calibrations.
    virtual PrinterCalibration jobCalibration() const { return {}; }
    // Draws the current job with this correction in place of the printer's kept one (a test page for
    // values not yet kept). Called before the page is drawn.
    virtual void setJobCalibration(const PrinterCalibration&) {}
    // Drops the current job: nothing of it is sent.
    virtual void abandonPrintJob() {}
    // Draws the picture stretched to the rectangle of the page.
    virtual void drawPrintPicture(const QImage& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height) = 0;
    // Ends the page and hands the job to the printing system: Done only once the job was accepted.
    virtual PrintResult endPrintJob() = 0;

    // The resolution of the system's default printer, outside any job, as the label printer a code
    // must print on; std::nullopt when there is none or it cannot be asked.
    virtual std::optional<int> defaultPrinterDotsPerInch() { return std::nullopt; }
};

// A label printer of a resolution no printer told: the coarsest common one, so that what prints there
// prints on the finer ones too.
inline constexpr int UnknownLabelPrinterDotsPerInch = 203;

// The resolution codes are checked for: the default printer's, else UnknownLabelPrinterDotsPerInch.
inline int labelPrinterDotsPerInch(PrintDevice& device) {
    return device.defaultPrinterDotsPerInch().value_or(UnknownLabelPrinterDotsPerInch);
}
