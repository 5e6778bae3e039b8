// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintDevice.h"
#include "platform/PrintRaster.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QPrinter;

// Print jobs on CUPS printers through QPrinter: a custom page of exactly the size asked for, without
// margins, drawn from its corner in the printer's own dots (see printerDots), handed to CUPS as a PDF
// that holds them losslessly; the system print dialog when asked, whose count of copies CUPS prints
// where the job takes it. A job counts as printed once CUPS has accepted it. System settings are never
// changed: the printer of a job is chosen for that job alone.
//
// Asking CUPS costs connections, requests and a download of the printer's PPD each time, so a device
// asks once and reuses the answer for every later job: the default printer, each printer's raster, and
// the QPrinter itself between jobs without a dialog on the same printer. A job through the print
// dialog, and one the printing system refuses, forget all of it, so that the jobs after them see the
// system as it is now.
class QtPrintDevice : public PrintDevice {
public:
    explicit QtPrintDevice(QWidget* parent = nullptr);
    ~QtPrintDevice() override;

    // The window the print dialog is modal to.
    void setParentWidget(QWidget* parent) { parent_ = parent; }
    // Where each job finds the calibration of its printer, by queue name; without it nothing is
    // corrected. The page is then drawn in the calibrated grid (see jobRaster) and moved by the offsets
    // in whole dots, so no dot of it is resampled on the way.
    using CalibrationLookup = std::function<PrinterCalibration(const QString& printer)>;
    void setCalibrations(CalibrationLookup lookup) { calibrations_ = std::move(lookup); }

    // One job of many pages: until finishPageRun, every job begun without a print dialog is the next
    // page of one job titled title, on the printer of its first page, and ending it keeps the page in
    // that job. The printer gets the whole run at once and prints it at its own speed, instead of
    // waiting for the print system to start each label's job anew.
    void startPageRun(const QString& title);
    // Hands the pages so far to CUPS as one job and ends the run of pages: Done once CUPS accepted
    // it; Done with nothing sent when no page was drawn.
    PrintResult finishPageRun();
    // The pages of the run so far.
    int pageRunPages() const { return runPages_; }

    PrintResult beginPrintJob(bool showDialog, std::int32_t pageWidth, std::int32_t pageHeight,
                              const QString& printerName, JobCopies copies) override;
    QString jobPrinterName() const override;
    PrinterRaster jobRaster() const override;
    // Asked of CUPS once a run: a panel asks at every OK.
    std::optional<int> defaultPrinterDotsPerInch() override;
    PrinterCalibration jobCalibration() const override { return calibration_; }
    void setJobCalibration(const PrinterCalibration& calibration) override;
    // In a run of pages only the page under way is dropped, before anything of it is drawn.
    void abandonPrintJob() override;
    void drawPrintPicture(const QImage& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height) override;
    PrintResult endPrintJob() override;

private:
    // The printer of the job: the one named, else the default one, or the dialog's choice.
    PrintResult choosePrinter(bool showDialog, const QString& printerName, JobCopies copies);
    void discardJob();
    // The page is opened at its first drawing, so that a job dropped before it sends nothing: the
    // print system takes whatever an opened page ends with, even an aborted one.
    bool startPainting();
    // The answers of earlier jobs where there are any, else CUPS's.
    QString defaultPrinter();
    std::optional<PrinterRaster> printerRaster(const QString& name);
    void forgetAnswers();
    void forgetPrinters();

    QPointer<QWidget> parent_;
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    PrinterRaster raster_;
    QString jobPrinter_;
    bool jobOpen_ = false;
    CalibrationLookup calibrations_;
    PrinterCalibration calibration_;
    // Whether printer_ was set up without a dialog and so may serve the next such job as it is: a
    // dialog's choices belong to its own job.
    bool printerReusable_ = false;
    std::optional<QString> defaultPrinter_;
    std::map<QString, PrinterRaster> rasters_;
    std::optional<std::optional<int>> defaultDotsPerInch_;
    // The run of pages under way (see startPageRun): its title, the pages ended in it, and whether
    // the page under way still waits for its start in the job.
    std::optional<QString> runTitle_;
    int runPages_ = 0;
    bool runPageFresh_ = false;
};
