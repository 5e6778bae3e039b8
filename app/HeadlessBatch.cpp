#include "app/HeadlessBatch.h"

#include "app/CommandLine.h"
#include "app/ConsoleLines.h"
#include "app/DocumentPrinting.h"
#include "base/PrintableLine.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelSession.h"
#include "documents/CheckedLabelFile.h"
#include "documents/LabelGeometryCheck.h"
#include "platform/CupsPrinters.h"
#include "platform/Dialogs.h"
#include "platform/ProgramDirectory.h"
#include "platform/QtPrintDevice.h"
#include "platform/SettingsFile.h"
#include "printing/BatchRun.h"
#include "printing/TableRows.h"
#include "qr/QrGenerator.h"

#include <QFileInfo>
#include <QSet>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// "第 i / n 张" on standard error while the run lasts, overwriting itself, but only for a person at a
// terminal: a script reading standard error gets nothing but the failures.
class ConsoleProgress : public BatchProgress {
public:
    ConsoleProgress() : terminal_(isatty(STDERR_FILENO) == 1) {}
    ~ConsoleProgress() override { endLine(); }

    // A run whose results can no longer be told ends: a script could not know what it did.
    bool labelStarting(int label, int labels) override {
        if (outputLost_)
            return false;
        label_ = label;
        if (terminal_) {
            std::fprintf(stderr, "\r第 %d / %d 张", label, labels);
            std::fflush(stderr);
            lineOpen_ = true;
        }
        return true;
    }

    // Each path as soon as its picture is written, so a script can follow the run and the run keeps
    // no list of them.
    bool pictureWritten(const QString& path) override {
        tell(path);
        return true;
    }

    // A result line on standard output, or on standard error when that cannot be written.
    void tell(const QString& line) {
        endLine();
        if (!printResultLines({line}))
            outputLost_ = true;
    }

    int label() const { return label_; }
    bool outputLost() const { return outputLost_; }

    // Before any other line on standard error, so that it does not run into the progress.
    void endLine() {
        if (lineOpen_) {
            std::fputc('\n', stderr);
            std::fflush(stderr);
            lineOpen_ = false;
        }
    }

private:
    bool terminal_;
    bool lineOpen_ = false;
    bool outputLost_ = false;
    int label_ = 0;
};

// The boxes an element shows when it cannot be rendered become one line on standard error each, once
// per run, naming the first label it happened on; the run goes on as it does in the window. Nothing is
// ever asked: every question is answered as the run's settings already decided.
class ConsoleDialogs : public Dialogs {
public:
    ConsoleDialogs(ConsoleProgress& progress, const QString& folder) : progress_(progress), folder_(folder) {}

    void information(const QString& text) override { report(text); }
    void plainMessage(const QString& text) override { report(text); }
    void error(const QString& text) override { report(text); }
    bool question(const QString&, QuestionIcon) override { return true; }
    std::optional<QString> inputText(const QString&, const QString&) override { return std::nullopt; }
    std::optional<double> inputNumber(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> inputWholeNumber(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> folderName(const QString&) override {
        return folder_.isEmpty() ? std::nullopt : std::optional(folder_);
    }
    SaveChoice askToSave(const QString&) override { return SaveChoice::Cancel; }
    std::optional<QColor> chooseColour(const QColor&) override { return std::nullopt; }

private:
    void report(const QString& text) {
        if (shown_.contains(text))
            return;
        shown_.insert(text);
        progress_.endLine();
        failLine(progress_.label() > 0 ? QStringLiteral("label %1: %2").arg(progress_.label()).arg(text)
                                       : text);
    }

    ConsoleProgress& progress_;
    QString folder_;
    QSet<QString> shown_;
};

// The run's settings without a window: every label printed without a question or a pause, no designed
// label before the rows.
class HeadlessControls : public BatchControls {
public:
    bool printFirst() const override { return false; }
    bool autoPrint() const override { return true; }
    int printDelaySeconds() const override { return 0; }
    double blankGapMm() const override { return 0; }
};

// Every job of the run goes to the one printer decided before the first, without a print dialog; each
// accepted job is told on standard output as it happens, and the first failure is kept to be said.
class NamedPrinterDevice : public PrintDevice {
public:
    NamedPrinterDevice(QString printer, ConsoleProgress& progress)
        : printer_(std::move(printer)), progress_(progress) {}

    PrintResult beginPrintJob(bool, std::int32_t pageWidth, std::int32_t pageHeight,
                              const QString&) override {
        return keep(device_.beginPrintJob(false, pageWidth, pageHeight, printer_));
    }
    QString jobPrinterName() const override { return device_.jobPrinterName(); }
    PrinterRaster jobRaster() const override { return device_.jobRaster(); }
    void drawPrintPicture(const QImage& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height) override {
        device_.drawPrintPicture(picture, x, y, width, height);
    }
    PrintResult endPrintJob() override {
        const PrintResult result = keep(device_.endPrintJob());
        if (result.done()) {
            ++printed_;
            progress_.tell(QStringLiteral("label %1 printed on %2").arg(printed_).arg(printer_));
        }
        return result;
    }

    const std::optional<PrintResult>& failure() const { return failure_; }

private:
    PrintResult keep(const PrintResult& result) {
        if (!result.done() && !failure_)
            failure_ = result;
        return result;
    }

    QtPrintDevice device_;
    QString printer_;
    ConsoleProgress& progress_;
    int printed_ = 0;
    std::optional<PrintResult> failure_;
};

// The designed content of row 1; a picture column names the file the picture came from, which a
// script can put into its table.
QString designedContent(const ElementDescriptor& descriptor) {
    switch (descriptor.kind) {
    case ElementKind::Text:
        return descriptor.text;
    case ElementKind::Qr:
        return descriptor.qr().content;
    case ElementKind::Barcode:
        return descriptor.barcode().content;
    case ElementKind::Picture:
        return descriptor.picture().path;
    case ElementKind::None:
        break;
    }
    return QString();
}

// Rows 0 and 1 of the batch table, each cell spelled out on its own so that tabs and line breaks in a
// designed text cannot be taken for the line's separators.
// False when standard output cannot take them.
bool printColumns(const LabelSession& session, const std::vector<std::int32_t>& elements) {
    std::string kinds = "类型";
    std::string contents = "原始数据";
    for (const std::int32_t id : elements) {
        const ElementDescriptor descriptor = parseDescriptor(session.surface.getTag(id));
        kinds += '\t' + printableLine(batchKindName(descriptor.kind).toStdString());
        contents += '\t' + printableLine(designedContent(descriptor).toStdString());
    }
    return printSpelledResultLines({kinds, contents});
}

// The folder must be there and take files before the first label is made.
std::optional<QString> folderProblem(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir())
        return QStringLiteral("%1: no such folder").arg(folder);
    if (!info.isWritable())
        return QStringLiteral("%1: the folder cannot be written").arg(folder);
    return std::nullopt;
}

} // namespace

std::optional<std::vector<std::int32_t>> openBatchDocument(const QString& path, LabelSession& session) {
    std::optional<CheckedLabelFile> checked = readCheckedLabelFile(path, LabelGeometry{});
    if (!checked)
        return std::nullopt;
    session.geometry = checked->geometry;
    // Text sizes are calibrated on this system's canvas, as the designer does at start-up; without it
    // every text would be drawn at size 0.
    session.geometry.fontCalibration = measureFontCalibration(session.canvas);
    const SettingsFile settings(ProgramDirectory::settingsFilePath());
    session.geometry.paperSpacing = paperSpacingSetting(settings);
    session.surface.setSize(
        QSize(surfaceWidthPixels(session.geometry), surfaceHeightPixels(session.geometry)));
    session.surface.loadContent(std::move(checked->surface));
    // As the batch window does when it opens: the selection marker and untagged objects get no column
    // and stay out of every label.
    const std::vector<std::int32_t> elements = batchElements(session);
    hideAllButElements(session.surface, elements);
    return elements;
}

std::vector<TableColumnKind> batchColumnKinds(const LabelSession& session,
                                              const std::vector<std::int32_t>& elements) {
    std::vector<TableColumnKind> kinds;
    for (const std::int32_t id : elements)
        kinds.push_back(parseDescriptor(session.surface.getTag(id)).kind == ElementKind::Picture
                            ? TableColumnKind::Picture
                            : TableColumnKind::Text);
    return kinds;
}

int runHeadlessBatch(const CommandLine& command) {
    LabelSession session;
    const std::optional<std::vector<std::int32_t>> opened = openBatchDocument(command.document, session);
    if (!opened)
        return failLine(QStringLiteral("%1: not a label document that can be opened").arg(command.document));
    const std::vector<std::int32_t>& elements = *opened;
    if (command.batchOutput == CommandLine::BatchOutput::Columns) {
        return printColumns(session, elements) ? 0 : 1;
    }

    QString tableError;
    const std::unique_ptr<TableFileRows> rows =
        TableFileRows::open(command.table, batchColumnKinds(session, elements), command.header, &tableError);
    if (!rows)
        return failLine(tableError);

    ConsoleProgress progress;
    const bool pictures = command.batchOutput == CommandLine::BatchOutput::Pictures;
    if (pictures) {
        if (const std::optional<QString> problem = folderProblem(command.output))
            return failLine(*problem);
    }
    QString printer = command.printer;
    if (!pictures && printer.isEmpty()) {
        printer = cupsDefaultPrinter();
        if (printer.isEmpty())
            return failLine(printFailureLine({PrintResult::Status::NoDefaultPrinter, QString(), QString()}));
    }

    ConsoleDialogs dialogs(progress, command.output);
    QrGenerator generator;
    BatchContext context{session, dialogs, generator};
    const HeadlessControls controls;
    BatchOutcome outcome;
    std::optional<QString> failure;
    if (pictures) {
        outcome = runBatchPictures(context, controls, *rows, command.output, &progress);
        progress.endLine();
    } else {
        NamedPrinterDevice device(printer, progress);
        outcome = runBatchPrint(context, device, controls, *rows, &progress);
        if (device.failure())
            failure = printFailureLine(*device.failure());
    }
    progress.endLine();
    if (!failure && !outcome.error.isEmpty())
        failure = outcome.error;
    if (failure)
        return failLine(*failure);
    return progress.outputLost() ? 1 : 0;
}
