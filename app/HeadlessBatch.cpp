// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HeadlessBatch.h"

#include "app/CommandLine.h"
#include "app/ConsoleLines.h"
#include "app/DocumentPrinting.h"
#include "base/PrintableLine.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelSession.h"
#include "documents/CheckedLabelFile.h"
#include "documents/LabelGeometryCheck.h"
#include "elements/ElementTypes.h"
#include "platform/CupsPrinters.h"
#include "platform/Dialogs.h"
#include "platform/PrinterCalibration.h"
#include "platform/ProgramDirectory.h"
#include "platform/QtPrintDevice.h"
#include "platform/SettingsFile.h"
#include "printing/BatchRun.h"
#include "printing/LabelPdf.h"
#include "printing/LabelQuantity.h"
#include "printing/TableColumnLayout.h"
#include "printing/TableRows.h"
#include "qr/QrGenerator.h"

#include <QFileInfo>
#include <QSet>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <limits>
#include <memory>
#include <optional>

namespace {

volatile std::sig_atomic_t interrupted = 0;

void noteInterrupt(int signal) {
    interrupted = 1;
    // A second one ends the program at once, as it would have without the run.
    std::signal(signal, SIG_DFL);
}

// While a run lasts, Ctrl+C (or a SIGTERM) ends it after the label under way instead of killing it:
// the labels made so far are still printed as their job, or stay written, and are told.
class InterruptEndsTheRun {
public:
    InterruptEndsTheRun() {
        interrupted = 0;
        struct sigaction action = {};
        action.sa_handler = noteInterrupt;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a read that waits on a pipe is woken, and the run looks at the note.
        sigaction(SIGINT, &action, &savedInterrupt_);
        sigaction(SIGTERM, &action, &savedTerminate_);
    }
    ~InterruptEndsTheRun() {
        sigaction(SIGINT, &savedInterrupt_, nullptr);
        sigaction(SIGTERM, &savedTerminate_, nullptr);
    }
    InterruptEndsTheRun(const InterruptEndsTheRun&) = delete;
    InterruptEndsTheRun& operator=(const InterruptEndsTheRun&) = delete;

    static bool happened() { return interrupted != 0; }

private:
    struct sigaction savedInterrupt_ = {};
    struct sigaction savedTerminate_ = {};
};

// "第 i / n 张" on standard error while the run lasts, overwriting itself, but only for a person at a
// terminal: a script reading standard error gets nothing but the failures.
class ConsoleProgress : public BatchProgress {
public:
    ConsoleProgress() : terminal_(isatty(STDERR_FILENO) == 1) {}
    ~ConsoleProgress() override { endLine(); }

    // A run whose results can no longer be told ends: a script could not know what it did. So does
    // an interrupted one.
    bool labelStarting(int label, int labels) override {
        if (outputLost_ || InterruptEndsTheRun::happened())
            return false;
        if (terminal_) {
            // A table coming through a pipe cannot be counted ahead.
            if (labels > 0)
                std::fprintf(stderr, "\r第 %d / %d 张", label, labels);
            else
                std::fprintf(stderr, "\r第 %d 张", label);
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

    void rowStarting(int line) override { line_ = line; }

    // Each element that cannot be drawn is a line of its own: the label goes out without it.
    void elementSkipped(int line, int column, const QString& reason) override {
        warn(QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(reason));
    }

    // A line of the table that the run made something of, but not all it asked for.
    void warn(const QString& message) {
        ++warnings_;
        endLine();
        printLine(stderr, QStringLiteral("pinvaro: ") + message);
    }

    // The same about a line just read, told with what became of its label: rows are read ahead of
    // the labels told, and standard error keeps the order of the table's lines.
    void warnAtLine(int line, const QString& message) {
        ++warnings_;
        pending_.push_back({line, message});
    }
    void rowOutcomeFollows(int line) override {
        madeLine_ = line;
        tellPendingUpTo(line);
    }
    // Whatever waits is told at the end of the run, lines that gave no label among it.
    void tellPending() { tellPendingUpTo(std::numeric_limits<int>::max()); }

    // A result line on standard output, or on standard error when that cannot be written.
    void tell(const QString& line) {
        endLine();
        if (!printResultLines({line}))
            outputLost_ = true;
    }

    // The table line of the label under way; 0 before the first.
    int line() const { return line_; }
    // The table line of the last label made and told; labels are started ahead of it.
    int madeLine() const { return madeLine_; }
    int warnings() const { return warnings_; }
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
    void tellPendingUpTo(int line) {
        while (!pending_.empty() && pending_.front().first <= line) {
            endLine();
            printLine(stderr, QStringLiteral("pinvaro: ") + pending_.front().second);
            pending_.pop_front();
        }
    }

    bool terminal_;
    std::deque<std::pair<int, QString>> pending_; // line and message, in the order read
    bool lineOpen_ = false;
    bool outputLost_ = false;
    int line_ = 0;
    int madeLine_ = 0;
    int warnings_ = 0;
};

// The table's rows as the run reads them, each line whose fields do not fit the columns told as it is
// read: its label is still made, of what fits.
class ReportedTableRows : public BatchRows {
public:
    ReportedTableRows(TableFileRows& rows, ConsoleProgress& progress, int columns)
        : rows_(rows), progress_(progress), columns_(columns) {}

    int count() const override { return rows_.count(); }
    QString error() const override { return rows_.error(); }
    int line() const override { return rows_.line(); }
    int quantity() const override { return rows_.quantity(); }
    std::optional<BatchRow> next() override {
        std::optional<BatchRow> row = rows_.next();
        if (!row)
            return row;
        // A quantity that is no count prints nothing of the line rather than a guess.
        if (rows_.quantity() < 1)
            progress_.warnAtLine(rows_.line(), QStringLiteral("line %1: %2; the line is left out")
                                                   .arg(rows_.line())
                                                   .arg(badQuantityText(rows_.quantityText())));
        const int fields = rows_.lastFieldCount();
        if (fields < columns_)
            progress_.warnAtLine(
                rows_.line(), QStringLiteral("line %1: %2 fields for %3 columns; the missing cells are empty")
                                  .arg(rows_.line())
                                  .arg(fields)
                                  .arg(columns_));
        else if (fields > columns_)
            progress_.warnAtLine(
                rows_.line(),
                QStringLiteral("line %1: %2 fields for %3 columns; the extra fields are left out")
                    .arg(rows_.line())
                    .arg(fields)
                    .arg(columns_));
        return row;
    }

private:
    TableFileRows& rows_;
    ConsoleProgress& progress_;
    int columns_;
};

// Elements that cannot be rendered are told by the progress, one line each, and show no box here. Any
// other message becomes one line on standard error, once per run, naming the table line it came on.
// Nothing is ever asked: every question is answered as the run's settings already decided.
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
    std::optional<QStringList> inputForm(const QString&, const QList<FormField>&) override {
        return std::nullopt;
    }

private:
    void report(const QString& text) {
        if (shown_.contains(text))
            return;
        shown_.insert(text);
        progress_.endLine();
        failLine(progress_.line() > 0 ? QStringLiteral("line %1: %2").arg(progress_.line()).arg(text) : text);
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

// The whole run goes to the one printer decided before the first label, without a print dialog, as
// one job of a page per label: the printer takes the run at its own speed instead of waiting for the
// print system to start a job for each label. Each label is told on standard output once CUPS has
// accepted the job, and the first failure is kept to be said.
class NamedPrinterDevice : public PrintDevice {
public:
    NamedPrinterDevice(QString printer, ConsoleProgress& progress, const SettingsFile& settings,
                       const QString& jobTitle)
        : printer_(std::move(printer)), progress_(progress) {
        device_.setCalibrations(calibrationsIn(settings));
        device_.startPageRun(jobTitle);
    }

    PrintResult beginPrintJob(bool, std::int32_t pageWidth, std::int32_t pageHeight, const QString&,
                              JobCopies) override {
        return keep(device_.beginPrintJob(false, pageWidth, pageHeight, printer_, JobCopies::One));
    }
    QString jobPrinterName() const override { return device_.jobPrinterName(); }
    PrinterRaster jobRaster() const override { return device_.jobRaster(); }
    PrinterCalibration jobCalibration() const override { return device_.jobCalibration(); }
    void setJobCalibration(const PrinterCalibration& calibration) override {
        device_.setJobCalibration(calibration);
    }
    void abandonPrintJob() override { device_.abandonPrintJob(); }
    void drawPrintPicture(const QImage& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height) override {
        device_.drawPrintPicture(picture, x, y, width, height);
    }
    // The page is in the job; it is printed once the job is.
    PrintResult endPrintJob() override {
        const PrintResult result = keep(device_.endPrintJob());
        if (result.done())
            lines_.push_back(progress_.line());
        return result;
    }

    // Hands the job to CUPS, the labels made so far in it, and tells each label; false with failure()
    // set when CUPS did not take it.
    bool finish() {
        if (failure_)
            return false;
        const PrintResult sent = keep(device_.finishPageRun());
        if (!sent.done())
            return false;
        for (const int line : lines_)
            progress_.tell(QStringLiteral("line %1 printed on %2").arg(line).arg(printer_));
        return true;
    }

    // The first failure, said with what became of the labels of the run: none of them is printed.
    std::optional<QString> failureLine() const {
        if (!failure_)
            return std::nullopt;
        const QString why = printFailureLine(*failure_);
        if (failure_->status != PrintResult::Status::Refused || lines_.empty())
            return why;
        return why + QStringLiteral(" (the job of %1 labels; none of them is printed)").arg(lines_.size());
    }

private:
    PrintResult keep(const PrintResult& result) {
        if (!result.done() && !failure_)
            failure_ = result;
        return result;
    }

    QtPrintDevice device_;
    QString printer_;
    ConsoleProgress& progress_;
    std::optional<PrintResult> failure_;
    std::vector<int> lines_; // the table line of each label in the job, in order
};

// The job's title in the printer's queue: the document and the label rows it prints.
QString printJobTitle(const CommandLine& command, const TableFileRows& rows) {
    RowRange printed = command.rows;
    const int count = rows.count();
    if (printed.last == RowRange().last && count > 0)
        printed.last = printed.first + count - 1;
    return QStringLiteral("%1, rows %2").arg(QFileInfo(command.document).fileName(), printed.text());
}

// Rows 0 and 1 of the batch table, each cell spelled out on its own so that tabs and line breaks in a
// designed text cannot be taken for the line's separators, then the columns' kinds by their machine
// names (a barcode's by its symbology), which a script can rely on.
// False when standard output cannot take them.
bool printColumns(const LabelSession& session, const std::vector<std::int32_t>& elements) {
    std::string kinds = "类型";
    std::string contents = "原始数据";
    std::string machineKinds = "kind";
    for (const std::int32_t id : elements) {
        const ElementDescriptor descriptor = parseDescriptor(session.surface.getTag(id));
        const ElementType* type = elementType(descriptor.kind);
        // A picture column names the file the picture came from, which a script can put into its table.
        kinds += '\t' + printableLine(type ? type->batchColumnName().toStdString() : std::string());
        contents +=
            '\t' + printableLine(type ? type->designedContent(descriptor).toStdString() : std::string());
        machineKinds += '\t' + (type ? type->machineKindName(descriptor).toStdString() : std::string());
    }
    return printSpelledResultLines({kinds, contents, machineKinds});
}

// The label's columns by the names --columns lists, for --map.
std::vector<LabelColumnName> labelColumnNames(const LabelSession& session,
                                              const std::vector<std::int32_t>& elements) {
    std::vector<LabelColumnName> names;
    for (const std::int32_t id : elements) {
        const ElementDescriptor descriptor = parseDescriptor(session.surface.getTag(id));
        const ElementType* type = elementType(descriptor.kind);
        names.push_back({type ? type->batchColumnName() : QString(),
                         type ? type->designedContent(descriptor) : QString()});
    }
    return names;
}

// The table of the command: a file, or standard input for "-", its columns laid out as the options
// say and only the rows asked for. Null with *error (one line) when it cannot be read or the options
// name columns it lacks.
std::unique_ptr<TableFileRows> openCommandTable(const CommandLine& command, const LabelSession& session,
                                                const std::vector<std::int32_t>& elements, QString* error) {
    std::vector<TableColumnKind> kinds = batchColumnKinds(session, elements);
    std::unique_ptr<TableFileRows> rows =
        command.table == QLatin1String("-")
            ? TableFileRows::openStandardInput(std::move(kinds), command.header, error)
            : TableFileRows::open(command.table, std::move(kinds), command.header, error);
    if (!rows)
        return nullptr;
    if (!command.mappings.empty() || !command.quantityColumn.isEmpty()) {
        const std::optional<QStringList> header = command.header ? rows->header() : std::nullopt;
        if (command.header && !header && !rows->error().isEmpty()) {
            *error = rows->error();
            return nullptr;
        }
        const std::optional<TableColumnLayout> layout = resolveTableColumns(
            labelColumnNames(session, elements), header, command.mappings, command.quantityColumn, error);
        if (!layout)
            return nullptr;
        rows->setLayout(*layout);
    }
    rows->setRowRange(command.rows);
    return rows;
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

// --pdf: one page a label in one PDF, written whole at the end (an old file of that name stays as it
// was until then), and its path told as the one result line.
int runPdfBatch(const CommandLine& command, LabelSession& session, TableFileRows& rows, int columns) {
    ConsoleProgress progress;
    ConsoleDialogs dialogs(progress, command.output);
    QrGenerator generator;
    BatchContext context{session, dialogs, generator};
    context.failureBoxes = false;
    const HeadlessControls controls;
    ReportedTableRows reported(rows, progress, columns);
    LabelPdf pdf(command.output, QFileInfo(command.document).completeBaseName());
    const BatchOutcome outcome = runBatchPdf(context, controls, reported, pdf, &progress);
    progress.endLine();
    if (!outcome.error.isEmpty())
        return failLine(outcome.error);
    if (progress.outputLost())
        return 1;
    if (outcome.labels == 0)
        return failLine(QStringLiteral("%1: no line of the table gives a label").arg(command.table));
    if (const QString error = pdf.finish(); !error.isEmpty())
        return failLine(QStringLiteral("%1: cannot be written: %2").arg(command.output, error));
    if (!printResultLines({command.output}))
        return 1;
    return progress.warnings() > 0 ? DoneWithSkippedExitStatus : 0;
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
    for (const std::int32_t id : elements) {
        const ElementType* type = elementTypeOfTag(session.surface.getTag(id));
        kinds.push_back(type && type->takesPictureCells() ? TableColumnKind::Picture : TableColumnKind::Text);
    }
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

    const std::vector<TableColumnKind> kinds = batchColumnKinds(session, elements);
    for (const ColumnSerial& serial : command.serials)
        if (serial.column > static_cast<int>(kinds.size()) ||
            kinds[static_cast<std::size_t>(serial.column - 1)] != TableColumnKind::Text)
            return failLine(QStringLiteral("--serial: column %1 is no text, QR code or barcode column of the "
                                           "label (pinvaro --batch DOCUMENT --columns lists them)")
                                .arg(serial.column));
    QString tableError;
    const std::unique_ptr<TableFileRows> rows = openCommandTable(command, session, elements, &tableError);
    if (!rows)
        return failLine(tableError);

    if (command.batchOutput == CommandLine::BatchOutput::Pdf)
        return runPdfBatch(command, session, *rows, static_cast<int>(elements.size()));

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
            return failLine(printFailureLine({missingDefaultPrinter(), QString(), QString()}));
    }

    const InterruptEndsTheRun interrupts;
    ConsoleDialogs dialogs(progress, command.output);
    QrGenerator generator;
    BatchContext context{session, dialogs, generator};
    context.failureBoxes = false;
    context.calibrationCut.tell = [&progress](const QString& queue, const CalibrationCut& cut) {
        progress.endLine();
        printLine(stderr, QStringLiteral("pinvaro: ") + calibrationCutLine(queue, cut));
    };
    context.serials = command.serials;
    context.workers = command.jobs;
    const HeadlessControls controls;
    ReportedTableRows reported(*rows, progress, static_cast<int>(elements.size()));
    BatchOutcome outcome;
    std::optional<QString> failure;
    if (pictures) {
        outcome = runBatchPictures(context, controls, reported, command.output, &progress);
        progress.endLine();
    } else {
        NamedPrinterDevice device(printer, progress, SettingsFile(ProgramDirectory::settingsFilePath()),
                                  printJobTitle(command, *rows));
        outcome = runBatchPrint(context, device, controls, reported, &progress);
        progress.endLine();
        // The labels made go out as one job even when the run ended early (rows that could not be
        // read, a cancel): what was made is printed, as a run of single jobs would have printed it.
        device.finish();
        failure = device.failureLine();
    }
    progress.tellPending();
    progress.endLine();
    if (!failure && !outcome.error.isEmpty())
        failure = outcome.error;
    if (!failure && InterruptEndsTheRun::happened() && outcome.cancelled)
        failure = QStringLiteral("interrupted: %1 labels made, the last of them from line %2")
                      .arg(outcome.labels)
                      .arg(progress.madeLine());
    if (failure)
        return failLine(*failure);
    if (progress.outputLost())
        return 1;
    // Done, but some labels lack what their lines asked for: each was told above.
    return progress.warnings() > 0 ? DoneWithSkippedExitStatus : 0;
}
