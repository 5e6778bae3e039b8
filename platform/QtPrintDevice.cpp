// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPrintDevice.h"

#include "platform/CupsPrinters.h"

#include <QCheckBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QSpinBox>

#include <cups/cups.h>

#include <algorithm>

namespace {

const QString JobTitle = QStringLiteral("Pinvaro");

PrintResult result(PrintResult::Status status, const QString& printer, const QString& detail = QString()) {
    return PrintResult{status, printer, detail};
}

// The options QPrinter hands to CUPS with the job, as pairs of name and value.
const QPrintEngine::PrintEnginePropertyKey CupsJobOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// A label no form of the printer matches to the point goes out as a custom size. The scheduler
// would otherwise turn the job's custom media into the driver's nearest form when that lies within
// a few points (52.1 x 13.4 mm becomes its 2 x 0.5 inch form), and the page would be scaled to that
// form: a few per cent too small, codes and all. Naming the page size itself keeps it.
void keepCustomPageSize(QPrinter& printer, const QPageSize& asked) {
    QPrintEngine* engine = printer.printEngine();
    if (engine == nullptr || printer.outputFormat() != QPrinter::NativeFormat)
        return;
    const QStringList options = engine->property(CupsJobOptions).toStringList();
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i].compare(QLatin1String("PageSize"), Qt::CaseInsensitive) != 0)
            kept << options[i] << options[i + 1];
    }
    // A printer form that is the label to the point is named by Qt in place of the size asked for,
    // and CUPS takes it as it is.
    const bool printerForm = printer.pageLayout().pageSize().key() != asked.key();
    if (!printerForm) {
        // In the whole points of the PDF page Qt writes, so that CUPS neither scales nor moves it.
        const QSize points = printer.pageLayout().pageSize().sizePoints();
        kept << QStringLiteral("PageSize")
             << QStringLiteral("Custom.%1x%2").arg(points.width()).arg(points.height());
    }
    engine->setProperty(CupsJobOptions, kept);
}

// The page exactly as asked, in tenths of a millimetre, with no margin: the drawing starts at the
// page's corner, and the printer's unprintable border is the label's own business.
void setUpPage(QPrinter& printer, std::int32_t pageWidth, std::int32_t pageHeight, int dotsPerInch,
               int copies, const QString& title) {
    printer.setFullPage(true);
    const QPageSize size(QSizeF(pageWidth / 10.0, pageHeight / 10.0), QPageSize::Millimeter);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    keepCustomPageSize(printer, size);
    // Painter coordinates are then the printer's own dots.
    printer.setResolution(dotsPerInch);
    // CUPS prints the copies of one job: the page is drawn once.
    printer.setCopyCount(copies);
    printer.setDocName(title);
}

// The system print dialog for one label job. Where the job prints one copy, the dialog's count is
// fixed at 1 and cannot be changed: a count that did nothing would print fewer labels than asked for.
class LabelPrintDialog : public QPrintDialog {
public:
    LabelPrintDialog(QPrinter* printer, QWidget* parent, JobCopies copies)
        : QPrintDialog(printer, parent), copies_(copies) {
        // The page is the label: nothing to choose there, and no file.
        setOptions(QAbstractPrintDialog::PrintDialogOptions());
    }

    void setVisible(bool visible) override {
        // The dialog fills its fields from the printer as it shows.
        QPrintDialog::setVisible(visible);
        if (visible && copies_ == JobCopies::One)
            fixCopyCount();
    }

private:
    void fixCopyCount() {
        for (auto* count : findChildren<QSpinBox*>(QStringLiteral("copies"))) {
            count->setValue(1);
            count->setEnabled(false);
        }
        for (const char* name : {"collate", "reverse"})
            for (auto* box : findChildren<QCheckBox*>(QString::fromLatin1(name)))
                box->setEnabled(false);
    }

    const JobCopies copies_;
};

} // namespace

QtPrintDevice::QtPrintDevice(QWidget* parent) : parent_(parent) {}

QtPrintDevice::~QtPrintDevice() {
    discardJob();
}

void QtPrintDevice::discardJob() {
    if (painter_.isActive()) {
        printer_->abort();
        painter_.end();
        printer_.reset();
    }
    jobPrinter_.clear();
    jobOpen_ = false;
    calibration_ = {};
}

QString QtPrintDevice::defaultPrinter() {
    if (!defaultPrinter_) {
        const QString name = cupsDefaultPrinter();
        // No default is asked again: one may be set before the next job.
        if (name.isEmpty())
            return name;
        defaultPrinter_ = name;
    }
    return *defaultPrinter_;
}

std::optional<PrinterRaster> QtPrintDevice::printerRaster(const QString& name) {
    if (const auto known = rasters_.find(name); known != rasters_.end())
        return known->second;
    std::optional<PrinterRaster> raster = cupsPrinterRaster(name);
    if (raster)
        rasters_.emplace(name, *raster);
    return raster;
}

std::optional<int> QtPrintDevice::defaultPrinterDotsPerInch() {
    if (!defaultDotsPerInch_) {
        const QString name = cupsDefaultPrinter();
        const std::optional<PrinterRaster> raster = name.isEmpty() ? std::nullopt : cupsPrinterRaster(name);
        defaultDotsPerInch_ = raster ? std::optional<int>(raster->dotsPerInch) : std::nullopt;
    }
    return *defaultDotsPerInch_;
}

void QtPrintDevice::forgetAnswers() {
    defaultPrinter_.reset();
    rasters_.clear();
}

void QtPrintDevice::forgetPrinters() {
    forgetAnswers();
    printer_.reset();
}

PrintResult QtPrintDevice::choosePrinter(bool showDialog, const QString& printerName, JobCopies copies) {
    // A job through the dialog asks anew: printers or the default may have changed since the last job,
    // and the user takes far longer over the dialog than CUPS over the questions.
    if (showDialog)
        forgetAnswers();
    QString printer = printerName.isEmpty() ? defaultPrinter() : printerName;
    if (showDialog) {
        if (!printer.isEmpty() && printerRaster(printer))
            printer_->setPrinterName(printer);
        printer_->setCopyCount(1);
        LabelPrintDialog dialog(printer_.get(), parent_, copies);
        if (dialog.exec() != QDialog::Accepted)
            return result(PrintResult::Status::Cancelled, printer);
        printer = printer_->printerName();
    }
    // Neither a default nor a printer is found where the scheduler does not answer.
    if (printer.isEmpty())
        return result(cupsSchedulerReachable() ? PrintResult::Status::NoDefaultPrinter
                                               : PrintResult::Status::Unreachable,
                      QString());
    const std::optional<PrinterRaster> raster = printerRaster(printer);
    if (!raster)
        return result(cupsSchedulerReachable() ? PrintResult::Status::NoSuchPrinter
                                               : PrintResult::Status::Unreachable,
                      printer);
    // QPrinter keeps its previous printer when it does not know the name: the job would go elsewhere.
    // Naming the printer it already has would only list every printer of the system again.
    if (printer_->printerName() != printer)
        printer_->setPrinterName(printer);
    if (printer_->printerName() != printer || printer_->outputFormat() != QPrinter::NativeFormat)
        return result(PrintResult::Status::NoSuchPrinter, printer);
    raster_ = *raster;
    return result(PrintResult::Status::Done, printer);
}

void QtPrintDevice::startPageRun(const QString& title) {
    discardJob();
    runTitle_ = title;
    runPages_ = 0;
    runPageFresh_ = false;
}

PrintResult QtPrintDevice::finishPageRun() {
    const QString printer = jobPrinter_;
    runTitle_.reset();
    runPages_ = 0;
    runPageFresh_ = false;
    if (!painter_.isActive()) {
        jobOpen_ = false;
        return result(PrintResult::Status::Done, printer);
    }
    jobOpen_ = true;
    return endPrintJob();
}

PrintResult QtPrintDevice::beginPrintJob(bool showDialog, std::int32_t pageWidth, std::int32_t pageHeight,
                                         const QString& printerName, JobCopies copies) {
    // A further page of a run goes into the job of the first, on its printer.
    if (runTitle_ && !showDialog && painter_.isActive()) {
        jobOpen_ = true;
        runPageFresh_ = true;
        calibration_ = calibrations_ ? calibrations_(jobPrinter_) : PrinterCalibration();
        return result(PrintResult::Status::Done, jobPrinter_);
    }
    discardJob();
    if (showDialog || !printerReusable_ || !printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printerReusable_ = !showDialog;
    const PrintResult chosen = choosePrinter(showDialog, printerName, copies);
    if (!chosen.done()) {
        printer_.reset();
        return chosen;
    }
    const bool dialogCount = showDialog && copies == JobCopies::DialogChoice;
    setUpPage(*printer_, pageWidth, pageHeight, raster_.dotsPerInch,
              dialogCount ? std::max(1, printer_->copyCount()) : 1, runTitle_.value_or(JobTitle));
    jobPrinter_ = chosen.printer;
    jobOpen_ = true;
    calibration_ = calibrations_ ? calibrations_(chosen.printer) : PrinterCalibration();
    return chosen;
}

void QtPrintDevice::abandonPrintJob() {
    if (runTitle_ && painter_.isActive()) {
        jobOpen_ = false;
        runPageFresh_ = false;
        calibration_ = {};
        return;
    }
    discardJob();
}

bool QtPrintDevice::startPainting() {
    if (painter_.isActive()) {
        if (runPageFresh_) {
            runPageFresh_ = false;
            if (!printer_->newPage())
                return false;
        }
        return true;
    }
    if (!jobOpen_ || !printer_ || !painter_.begin(printer_.get()))
        return false;
    // Pictures go into the job as they are: the PDF writer would otherwise make JPEGs of them, whose
    // blur turns the edges of bars and modules grey.
    painter_.setRenderHint(QPainter::LosslessImageRendering);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    return true;
}

PrinterRaster QtPrintDevice::jobRaster() const {
    return {calibratedDotsPerInch(raster_.dotsPerInch, calibration_), raster_.monochrome};
}

void QtPrintDevice::setJobCalibration(const PrinterCalibration& calibration) {
    if (jobOpen_)
        calibration_ = calibration;
}

QString QtPrintDevice::jobPrinterName() const {
    return jobPrinter_;
}

void QtPrintDevice::drawPrintPicture(const QImage& picture, std::int32_t x, std::int32_t y,
                                     std::int32_t width, std::int32_t height) {
    if (!startPainting())
        return;
    const PrinterRaster grid = jobRaster();
    const PrinterDots dots = printerDots(picture, QRect(x, y, width, height), grid);
    if (dots.image.isNull())
        return;
    // One dot of the picture is one dot of the printer, unless the picture bound lowered its resolution.
    // A calibrated grid is laid dot for dot onto the printer's dots, which scales the page by the
    // correction, and the offsets move it by whole dots.
    const double resolution = printer_->resolution();
    const double scale = resolution * grid.dotsPerInch / raster_.dotsPerInch / dots.dotsPerInch;
    const QPointF shift(calibrationOffsetDots(calibration_.offsetXMm, printer_->resolution()),
                        calibrationOffsetDots(calibration_.offsetYMm, printer_->resolution()));
    painter_.drawImage(QRectF(QPointF(dots.topLeft) * scale + shift, QSizeF(dots.image.size()) * scale),
                       dots.image);
}

PrintResult QtPrintDevice::endPrintJob() {
    if (!jobOpen_)
        return result(PrintResult::Status::Refused, jobPrinter_, QStringLiteral("no print job was begun"));
    const QString printer = jobPrinter_;
    if (!startPainting()) {
        discardJob();
        printer_.reset();
        return result(PrintResult::Status::Refused, printer, QStringLiteral("the job cannot be started"));
    }
    // A page of a run stays in its job, which finishPageRun hands over.
    if (runTitle_) {
        ++runPages_;
        jobOpen_ = false;
        calibration_ = {};
        return result(PrintResult::Status::Done, printer);
    }
    const bool ended = painter_.end();
    jobPrinter_.clear();
    jobOpen_ = false;
    calibration_ = {};
    if (!ended) {
        forgetPrinters();
        return result(PrintResult::Status::Refused, printer, QStringLiteral("the job cannot be written"));
    }
    // Ending the page hands the job to CUPS as the last request of this thread; its answer tells
    // whether the job was taken (a queue that rejects jobs, or a printer deleted meanwhile, refuses).
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        const QString detail = QString::fromUtf8(cupsLastErrorString());
        forgetPrinters();
        return result(PrintResult::Status::Refused, printer, detail);
    }
    if (!printerReusable_)
        printer_.reset();
    return result(PrintResult::Status::Done, printer);
}
