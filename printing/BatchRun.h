// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"
#include "elements/ElementType.h"
#include "platform/PrintDevice.h"
#include "printing/ColumnSerial.h"
#include "printing/LabelPrinting.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class DesignSurface;
class Dialogs;
class ElementPanelOpener;
class LabelPdf;
class QrGenerator;
struct LabelSession;

// The contents of one label: one cell per element of batchElements, in that order.
using BatchRow = std::vector<BatchCell>;

// The elements that get a column, in the surface's index order: every tagged object except the
// selection marker and the elements of kinds that take no column (shapes).
std::vector<std::int32_t> batchElements(const LabelSession& session);

// Hides every object of the surface that is not one of elements or another element (the selection
// marker, untagged helpers), so that no label of a run shows it. Returns the objects it hid that were
// visible, in the surface's index order, so that they can be shown again as they were.
std::vector<std::int32_t> hideAllButElements(DesignSurface& surface,
                                             const std::vector<std::int32_t>& elements);

// What the window's controls say while a run goes on, read each time it is needed, so a change made
// during a run takes effect at the next label.
class BatchControls {
public:
    virtual ~BatchControls() = default;
    virtual bool printFirst() const = 0;       // "打印首张", read once at the start
    virtual bool autoPrint() const = 0;        // "自动打印": no question between labels
    virtual int printDelaySeconds() const = 0; // "打印延时", after each printed label
    virtual double blankGapMm() const = 0;     // "空白间隙"
};

// The labels of a run: the window's table, or a table file read as it goes (the run holds one row
// at a time).
class BatchRows {
public:
    virtual ~BatchRows() = default;
    // How many rows the run will visit, empty ones included; for the progress only.
    virtual int count() const = 0;
    // The next row; std::nullopt at the end, or error() when it cannot be read.
    virtual std::optional<BatchRow> next() = 0;
    // What went wrong reading the rows, one line; empty while nothing did.
    virtual QString error() const { return QString(); }
    // The line of the table the row last given came from, as a spreadsheet numbers it (from 1, a
    // header line counted); 0 when the rows have no numbering of their own (then they count from 1).
    virtual int line() const { return 0; }
    // How many labels the row last given prints ("份数"); below 1, none (the rows have told why).
    virtual int quantity() const { return 1; }
};

// Told before every label; answering false ends the run after the label before (the design is put
// back as at every end).
class BatchProgress {
public:
    virtual ~BatchProgress() = default;
    virtual bool labelStarting(int label, int labels) = 0;
    // A picture of the run is written, in the order of the rows. True when the progress has told the
    // path itself, so that the outcome need not keep it: a long run then holds no list of paths.
    virtual bool pictureWritten(const QString& path) {
        (void)path;
        return false;
    }
    // The run waits on a dialog of its own (the question between labels, a print dialog) from
    // awaitingAnswer() until answered(): the progress must not stand over it meanwhile, or the dialog
    // the run waits on takes no input.
    virtual void awaitingAnswer() {}
    virtual void answered() {}
    // The label about to be made comes from this line of the table (see BatchRows::line).
    virtual void rowStarting(int line) { (void)line; }
    // What became of the label of this table line is told next (its skipped elements, its picture),
    // after everything of the lines before it. Labels are made ahead of what is told, so anything a
    // progress has to say about a line it read waits for this.
    virtual void rowOutcomeFollows(int line) { (void)line; }
    // An element of that row could not be drawn, and its label goes out without it: the element of
    // column (from 1), and why, in one line.
    virtual void elementSkipped(int line, int column, const QString& reason) {
        (void)line;
        (void)column;
        (void)reason;
    }
};

// Tells the progress (which may be null) that the run waits on a dialog, for as long as it lives.
class AwaitingAnswer {
public:
    explicit AwaitingAnswer(BatchProgress* progress) : progress_(progress) {
        if (progress_)
            progress_->awaitingAnswer();
    }
    ~AwaitingAnswer() {
        if (progress_)
            progress_->answered();
    }
    AwaitingAnswer(const AwaitingAnswer&) = delete;
    AwaitingAnswer& operator=(const AwaitingAnswer&) = delete;

private:
    BatchProgress* progress_;
};

// What a run works on. panels may be null (no window); the session's surface is the label.
struct BatchContext {
    LabelSession& session;
    Dialogs& dialogs;
    QrGenerator& generator;
    ElementPanelOpener* panels = nullptr;
    // Each failure box is shown once per run, not once per row; a run without a window tells every
    // skipped element through its progress instead and shows none.
    QSet<QString> failuresShown = {};
    bool failureBoxes = true;
    // Where picture names come from: the moment and the random part of batchPictureName. Empty: the
    // local clock and the system's random numbers; tests put fixed ones in.
    std::function<QDateTime()> clock = {};
    std::function<int()> random = {};
    // The contents of the row on the surface, by element id, so its codes print in whole dots.
    QHash<std::int32_t, QString> rowContents = {};
    // The moment the date and time fields of the run's contents are filled from, taken from the
    // session's clock when the run starts: the labels of one run never disagree on the date, not even
    // across midnight. Empty outside a run: the clock at each substitution.
    std::optional<QDateTime> fieldsMoment = {};
    // The progress of the run under way, which steps aside for its failure boxes; may be null.
    BatchProgress* progress = nullptr;
    // Whether a calibration that cuts the label may print, asked once a run that shows boxes; a run
    // without boxes tells it through calibrationCut.tell, if set, and prints as calibrated.
    CalibrationCutCheck calibrationCut = {};
    // Columns whose cells are numbers that count up label by label (--serial): every label of the run
    // takes the next number, each copy of a row's quantity one of its own.
    std::vector<ColumnSerial> serials = {};
    // How many threads make a picture run's labels side by side; 0: one for each core.
    int workers = 0;
};

// Renders element id anew with content in place of its designed one; its tag, position rules and
// sizes come from its descriptor, and the tag itself stays as designed. The runs fill the date and time
// fields of text and code cells (see ContentFields.h) before. An empty code cell gives no code. Returns why
// the element could not be drawn (one line, English), empty when it was.
QString substituteElement(BatchContext& context, std::int32_t id, const BatchCell& content);

// Prints what the surface shows as one job at yOffsetMm from the page's top. With showDialog the
// print dialog chooses the printer; otherwise the job goes to printerName (empty: the default).
PrintResult printBatchPage(BatchContext& context, PrintDevice& device, double yOffsetMm, bool showDialog,
                           const QString& printerName = QString());

// How a run ended. The design on the surface is the one it started with, in every case.
struct BatchOutcome {
    int labels = 0;         // labels printed or pictures written, the designed first one included
    QStringList written;    // the pictures' paths, in order, unless the progress took them
    bool cancelled = false; // by the question between labels, a print dialog or the progress
    QString error;          // a job that was not printed, a picture not written, rows not read
    // Elements of the rows that could not be drawn (their labels went out without them), and the
    // first of them: its table line, column (from 1) and why.
    int skipped = 0;
    int firstSkippedLine = 0;
    int firstSkippedColumn = 0;
    QString firstSkippedReason;
};

// "开始打印": the designed label first when printFirst, then one label per non-empty row.
BatchOutcome runBatchPrint(BatchContext& context, PrintDevice& device, const BatchControls& controls,
                           BatchRows& rows, BatchProgress* progress = nullptr);

// The first labels of "开始打印" as the printer of that raster would get them (see previewPageDots):
// the designed one first when printFirst, then up to count labels in all from the filled rows. No
// failure box is shown and nothing is asked; the design is put back as at the end of every run.
std::vector<QImage> previewBatchLabels(BatchContext& context, const BatchControls& controls, BatchRows& rows,
                                       int count, const PrinterRaster& raster);

// One page of the PDF per label, as "生成图片" makes one picture per label: the designed label first
// when printFirst, then one page per non-empty row, codes and texts drawn as vectors from the row.
BatchOutcome runBatchPdf(BatchContext& context, const BatchControls& controls, BatchRows& rows, LabelPdf& pdf,
                         BatchProgress* progress = nullptr);

// "生成图片" into folder (already chosen): one PNG per label, never replacing a file. The labels are
// made by context.workers threads side by side and told in the order of the rows.
BatchOutcome runBatchPictures(BatchContext& context, const BatchControls& controls, BatchRows& rows,
                              const QString& folder, BatchProgress* progress = nullptr);

// Eighteen digits, the year, month, day, hour, minute and second of the moment (two digits each
// after the year) and a random number from 1000 to 9999, then a dash and the picture's number in its
// run (from 1, at least six digits). The number keeps the names of one run apart however many are
// written in a second; the random part keeps them apart from another run's.
QString batchPictureName(const QDateTime& moment, int random, std::uint64_t number);
