#pragma once

#include "platform/PrintDevice.h"
#include "platform/PrintRaster.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <memory>

class QPrinter;

// Print jobs on CUPS printers through QPrinter: a custom page of exactly the size asked for, without
// margins, drawn from its corner in the printer's own dots (see printerDots), handed to CUPS as a PDF
// that holds them losslessly; the system print dialog when asked, whose count of copies CUPS prints
// where the job takes it. A job counts as printed once CUPS has accepted it. System settings are never
// changed: the printer of a job is chosen for that job alone.
class QtPrintDevice : public PrintDevice {
public:
    explicit QtPrintDevice(QWidget* parent = nullptr);
    ~QtPrintDevice() override;

    // The window the print dialog is modal to.
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    PrintResult beginPrintJob(bool showDialog, std::int32_t pageWidth, std::int32_t pageHeight,
                              const QString& printerName, JobCopies copies) override;
    QString jobPrinterName() const override;
    PrinterRaster jobRaster() const override { return raster_; }
    void drawPrintPicture(const QImage& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height) override;
    PrintResult endPrintJob() override;

private:
    // The printer of the job: the one named, else the default one, or the dialog's choice.
    PrintResult choosePrinter(bool showDialog, const QString& printerName, JobCopies copies);
    void discardJob();

    QPointer<QWidget> parent_;
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    PrinterRaster raster_;
    QString jobPrinter_;
};
