// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DocumentPrinting.h"

#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "documents/CheckedLabelFile.h"
#include "documents/LabelGeometryCheck.h"
#include "platform/CupsPrinters.h"
#include "platform/PrinterCalibration.h"
#include "platform/ProgramDirectory.h"
#include "platform/QtPrintDevice.h"
#include "platform/SettingsFile.h"
#include "printing/LabelFields.h"
#include "printing/LabelPrinting.h"
#include "qr/QrGenerator.h"

// An empty default printer name looks the same whether CUPS has no default or does not answer, so
// the scheduler itself is asked. printDocument puts the status into a PrintResult with empty
// printer and detail, which neither of the two messages needs.
PrintResult::Status missingDefaultPrinter() {
    return cupsSchedulerReachable() ? PrintResult::Status::NoDefaultPrinter
                                    : PrintResult::Status::Unreachable;
}

QString printFailureLine(const PrintResult& result) {
    switch (result.status) {
    // Neither status has a message of its own: both leave the switch for the general line at the
    // end.
    case PrintResult::Status::Done:
    case PrintResult::Status::Cancelled:
        break;
    case PrintResult::Status::NoDefaultPrinter:
        return QStringLiteral("there is no default printer (name one with --printer)");
    case PrintResult::Status::NoSuchPrinter:
        return QStringLiteral("no such printer: %1").arg(result.printer);
    case PrintResult::Status::Unreachable:
        return QStringLiteral("the print system (CUPS) cannot be reached, so no printer can be found");
    case PrintResult::Status::Refused:
        // Both values go in with one arg() call, so a "%2" inside a printer name is not taken for
        // a placeholder.
        return QStringLiteral("printer %1 did not accept the job: %2").arg(result.printer, result.detail);
    }
    return QStringLiteral("the job was not printed");
}

// Amounts are tenths of a millimetre, and a side at zero or below is left out: left 12 and bottom
// 5 give "1.2 mm on the left, 0.5 mm on the bottom".
QString calibrationCutLine(const QString& printer, const CalibrationCut& cut) {
    const auto millimetres = [](std::int32_t tenths) { return QString::number(tenths / 10.0, 'f', 1); };
    QStringList sides;
    const std::pair<std::int32_t, const char*> parts[] = {
        {cut.left, "left"}, {cut.top, "top"}, {cut.right, "right"}, {cut.bottom, "bottom"}};
    for (const auto& [amount, side] : parts)
        if (amount > 0)
            sides << QStringLiteral("%1 mm on the %2").arg(millimetres(amount), QLatin1String(side));
    return QStringLiteral("the calibration of printer %1 pushes printed parts of the label off the page "
                          "(%2); printed as calibrated")
        .arg(printer, sides.join(QStringLiteral(", ")));
}

// Jobs and error can both be filled: copies accepted before a failure stay listed beside it. A
// document that cannot be read or a missing printer returns early, with no jobs.
DocumentPrinted printDocument(const QString& documentPath, const QString& printerName, int copies) {
    DocumentPrinted printed;
    LabelFileReading reading = readLabelFileChecked(documentPath, LabelGeometry{});
    if (!reading.file) {
        printed.error = labelFileRefusalLine(reading.refusal, documentPath);
        return printed;
    }
    std::optional<CheckedLabelFile>& checked = reading.file;
    LabelGeometry geometry = checked->geometry;
    const SettingsFile settings(ProgramDirectory::settingsFilePath());
    // The spacing comes from the settings file and replaces the document's value, so it must be
    // set before the geometry is copied into the session.
    geometry.paperSpacing = paperSpacingSetting(settings);

    LabelSession session;
    session.geometry = geometry;
    DesignSurface& surface = session.surface;
    surface.setSize(QSize(surfaceWidthPixels(geometry), surfaceHeightPixels(geometry)));
    surface.loadContent(std::move(checked->surface));
    // The marker is an object on the surface like the label's own, so it would be printed if left
    // visible.
    hideSelectionMarker(surface);

    // The printer is decided before the first job, so that a missing one is said as such.
    const QString printer = printerName.isEmpty() ? cupsDefaultPrinter() : printerName;
    if (printer.isEmpty()) {
        printed.error = printFailureLine({missingDefaultPrinter(), QString(), QString()});
        return printed;
    }
    QrGenerator generator;
    QtPrintDevice device;
    device.setCalibrations(calibrationsIn(settings));
    // Every copy carries the date of the moment the command was given.
    // Elements that count up ("每份递增") number the copies from their start.
    FilledLabelFields filled(session, generator, fieldMoment(session.fieldClock));
    CalibrationCutCheck calibrationCut;
    // A cut is only a notice: it leaves the error unset. The callback holds printed by reference
    // and runs while the jobs are made.
    calibrationCut.tell = [&printed](const QString& queue, const CalibrationCut& cut) {
        printed.notices << calibrationCutLine(queue, cut);
    };
    // The page keeps pointers to filled and calibrationCut, so both must outlive the printing
    // below.
    LabelPage page{surface, session.geometry, generator, &filled.contents(), &calibrationCut};
    if (filled.countsCopies())
        page.numbered = &filled;
    CopiesPrinted copiesPrinted;
    // A single print reports just its result, so the count of 1 or 0 is derived here; printCopies
    // counts for itself.
    if (copies <= 1) {
        copiesPrinted.last = printLabelPage(device, page, 0, false, printer);
        copiesPrinted.printed = copiesPrinted.last.done() ? 1 : 0;
    } else {
        copiesPrinted = printCopies(device, page, copies, false, printer);
    }
    // With 5 copies asked for and 3 printed, this gives "copy 1 of 5" to "copy 3 of 5".
    for (int copy = 1; copy <= copiesPrinted.printed; ++copy)
        printed.jobs << QStringLiteral("copy %1 of %2 printed on %3").arg(copy).arg(copies).arg(printer);
    // Tested before the last result, so running out of numbers is told as such, whatever that
    // result says.
    if (copiesPrinted.numbersEnded)
        printed.error = QStringLiteral("the serial numbers ran out after copy %1 (at most 15 digits)")
                            .arg(copiesPrinted.printed);
    else if (!copiesPrinted.last.done())
        printed.error = printFailureLine(copiesPrinted.last);
    return printed;
}
