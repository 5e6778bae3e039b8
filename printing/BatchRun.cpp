// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/BatchRun.h"

#include "base/PictureDecoder.h"
#include "designer/ContentFields.h"
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/ElementPanelOpener.h"
#include "designer/LabelSession.h"
#include "designer/QuarterTurn.h"
#include "designer/SelectionMarker.h"
#include "designer/SurfaceState.h"
#include "elements/ElementTypes.h"
#include "platform/Dialogs.h"
#include "printing/LabelPdf.h"
#include "printing/LabelPrinting.h"
#include "printing/PictureWorkers.h"
#include "printing/PrintPreview.h"
#include "qr/PictureCodec.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <limits>

namespace {

const QString NextLabelQuestion = QStringLiteral("是否继续打印下一张");

// The window keeps painting while a run goes on; input waits for the end, so no second run starts
// inside the first.
void letWindowPaint() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The pause after a printed label: a printer that takes labels slowly gets time, and the window keeps
// painting meanwhile instead of freezing.
void waitPainting(int seconds) {
    if (seconds <= 0)
        return;
    // The timer counts milliseconds in an int; a longer pause than that is no pause anyone means.
    const int milliseconds = std::min(seconds, std::numeric_limits<int>::max() / 1000) * 1000;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// One box per failure and run: a column of a hundred rows that does not render would otherwise ask
// for a hundred clicks.
void showFailureOnce(BatchContext& context, const QString& text) {
    if (!context.failureBoxes || text.isEmpty() || context.failuresShown.contains(text))
        return;
    context.failuresShown.insert(text);
    const AwaitingAnswer waiting(context.progress);
    context.dialogs.error(text);
}

bool isEmptyRow(const BatchRow& row) {
    return std::all_of(row.begin(), row.end(), [](const BatchCell& cell) { return cell.isEmpty(); });
}

// The row's contents in place of the designed ones, on the design as saved: nothing of the row before
// survives. Every column is substituted, an empty cell too, so no designed content shows on a row's
// label; a row shorter than the columns counts as empty cells. Each element that could not be drawn is
// told with its column (from 1).
void fillRow(BatchContext& context, const SurfaceContent& design, const std::vector<std::int32_t>& elements,
             const BatchRow& row, const std::function<void(int, const QString&)>& skipped) {
    context.rowContents.clear();
    // The design as it was when the run began, its pictures shared rather than encoded and decoded
    // again for every row.
    context.session.surface.loadContent(SurfaceContent(design), DesignSurface::ContentSource::SameLabel);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const QString reason = substituteElement(context, elements[k], k < row.size() ? row[k] : BatchCell{});
        if (!reason.isEmpty())
            skipped(static_cast<int>(k) + 1, reason);
    }
}

// What a run shares between its two kinds of output: the saved design, the columns, the rows read one
// at a time (empty ones passed over), the progress and the question between labels.
class RunState {
public:
    RunState(BatchContext& context, const BatchControls& controls, BatchRows& rows, BatchProgress* progress)
        : context_(context), controls_(controls), rows_(rows), progress_(progress),
          design_(context.session.surface.content()), elements_(batchElements(context.session)),
          firstLabel_(controls.printFirst()), labels_(rows.count() + (firstLabel_ ? 1 : 0)) {
        context_.failuresShown.clear();
        context_.rowContents.clear();
        context_.progress = progress;
        context_.fieldsMoment = fieldMoment(context.session.fieldClock);
        const DesignSurface& surface = context.session.surface;
        for (const std::int32_t id : elements_) {
            const ElementDescriptor descriptor = parseDescriptor(surface.getTag(id));
            const ElementType* type = elementType(descriptor.kind);
            const bool text = type != nullptr && !type->takesPictureCells();
            textColumns_.push_back(text);
            std::optional<BatchCell> designed;
            if (text && holdsContentFields(type->designedContent(descriptor)))
                designed = BatchCell{
                    fillContentFields(type->designedContent(descriptor), *context_.fieldsMoment), {}, false};
            designedFields_.push_back(std::move(designed));
        }
    }
    // However the run ends, the design is the one it started with, its very pictures: they stay
    // shared with the undo history, which holds them once.
    ~RunState() {
        context_.progress = nullptr;
        context_.fieldsMoment.reset();
        context_.rowContents.clear();
        context_.session.surface.loadContent(SurfaceContent(design_),
                                             DesignSurface::ContentSource::SameLabel);
    }
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    bool printFirst() const { return firstLabel_; }
    // Whether "自动打印" is off, so that the question between labels will be asked.
    bool asksBetweenLabels() const { return !controls_.autoPrint(); }

    // The first label as designed, its date and time fields filled for the run.
    bool startDesigned(BatchOutcome& outcome) {
        if (progress_ && !progress_->labelStarting(1, labels_)) {
            outcome.cancelled = true;
            return false;
        }
        for (std::size_t k = 0; k < elements_.size(); ++k)
            if (designedFields_[k])
                substituteElement(context_, elements_[k], *designedFields_[k]);
        return true;
    }

    // Moves to the next row with something in it; false at the end or when the rows cannot be read.
    bool nextRow(BatchOutcome& outcome) {
        for (;;) {
            std::optional<BatchRow> row = rows_.next();
            if (!row) {
                if (const QString error = rows_.error(); !error.isEmpty())
                    outcome.error = error;
                return false;
            }
            ++position_;
            // A row with nothing in it gives no label and no question; a picture alone is something.
            // A row of no valid quantity gives none either: its rows have said why.
            copiesLeft_ = rows_.quantity();
            if (!isEmptyRow(*row) && copiesLeft_ >= 1) {
                row_ = std::move(*row);
                const int line = rows_.line();
                rowLine_ = line > 0 ? line : position_;
                return true;
            }
        }
    }

    // The current row's label is about to be made; false when the progress ends the run first.
    bool startCurrent(BatchOutcome& outcome) {
        if (progress_ && !progress_->labelStarting(position_ + (firstLabel_ ? 1 : 0), labels_)) {
            outcome.cancelled = true;
            return false;
        }
        if (progress_)
            progress_->rowStarting(rowLine_);
        // The label's cells: the row's, the numbers of the run's serial columns in their place, and
        // the date and time fields of text and code cells filled, once.
        label_ = row_;
        if (!context_.serials.empty()) {
            if (QString error = putSerialNumbers(label_, context_.serials, serialsGiven_++);
                !error.isEmpty()) {
                outcome.error = std::move(error);
                return false;
            }
        }
        for (std::size_t k = 0; k < label_.size() && k < textColumns_.size(); ++k)
            if (textColumns_[k] && !label_[k].isPicture)
                label_[k].text = fillContentFields(label_[k].text, *context_.fieldsMoment);
        return true;
    }

    // The current row's label on the surface; false when the progress ends the run first.
    bool fillCurrent(BatchOutcome& outcome) {
        if (!startCurrent(outcome))
            return false;
        if (progress_)
            progress_->rowOutcomeFollows(rowLine_);
        letWindowPaint();
        fillRow(context_, design_, elements_, label_, [&](int column, const QString& reason) {
            elementSkipped(outcome, rowLine_, column, reason);
        });
        return true;
    }

    // An element of the label of table line could not be drawn; the label goes out without it.
    void elementSkipped(BatchOutcome& outcome, int line, int column, const QString& reason) {
        if (outcome.skipped++ == 0) {
            outcome.firstSkippedLine = line;
            outcome.firstSkippedColumn = column;
            outcome.firstSkippedReason = reason;
        }
        if (progress_)
            progress_->elementSkipped(line, column, reason);
    }

    // The labels the run is to make, the designed one included; 0 when the rows cannot be counted
    // ahead.
    int expectedLabels() const { return labels_; }
    // What the workers need to make the labels of this run as the session would.
    LabelDesign workerDesign() const {
        const LabelSession& session = context_.session;
        return {session.geometry, session.options, session.surface.size(),
                design_,          elements_,       designedFields_};
    }

    // The current label's cells (see startCurrent).
    const BatchRow& currentRow() const { return label_; }
    int currentLine() const { return rowLine_; }

    // After a label: the next row, and unless "自动打印" the question whether to go on to it. False
    // when the run ends here.
    bool goOn(BatchOutcome& outcome) {
        // A row of a quantity prints that many labels, each one asked for like any other.
        if (--copiesLeft_ > 0) {
            if (!controls_.autoPrint() && !askToGoOn()) {
                outcome.cancelled = true;
                return false;
            }
            return true;
        }
        if (!nextRow(outcome))
            return false;
        if (!controls_.autoPrint() && !askToGoOn()) {
            outcome.cancelled = true;
            return false;
        }
        return true;
    }

private:
    bool askToGoOn() {
        const AwaitingAnswer waiting(progress_);
        return context_.dialogs.question(NextLabelQuestion, Dialogs::QuestionIcon::Information);
    }

    BatchContext& context_;
    const BatchControls& controls_;
    BatchRows& rows_;
    BatchProgress* progress_;
    const SurfaceContent design_;
    const std::vector<std::int32_t> elements_;
    const bool firstLabel_;
    const int labels_;
    int position_ = 0;              // rows read so far, empty ones included
    int rowLine_ = 0;               // the table line of row_
    std::int64_t serialsGiven_ = 0; // labels numbered by the context's serials
    int copiesLeft_ = 0;            // labels of row_ still to make, the one under way included
    BatchRow row_;
    BatchRow label_;                // row_ as its label shows it (see startCurrent)
    std::vector<bool> textColumns_; // of each element: whether its cells are texts, so fields count
    // Of each element holding a date or time field: its designed content filled, for the designed label.
    std::vector<std::optional<BatchCell>> designedFields_;
};

// One printed label; false with the outcome told when the job was cancelled or not printed.
bool printLabelJob(BatchContext& context, PrintDevice& device, double yOffsetMm, bool showDialog,
                   const QString& printerName, BatchProgress* progress, BatchOutcome& outcome,
                   QString* printer = nullptr) {
    // The print dialog is one the run waits on; a job without one goes on under the progress.
    const AwaitingAnswer waiting(showDialog ? progress : nullptr);
    const PrintResult result = printBatchPage(context, device, yOffsetMm, showDialog, printerName);
    if (result.status == PrintResult::Status::Cancelled) {
        outcome.cancelled = true;
        return false;
    }
    if (!result.done()) {
        outcome.error = printFailureText(result);
        return false;
    }
    if (printer)
        *printer = result.printer;
    ++outcome.labels;
    return true;
}

} // namespace

std::vector<QImage> previewBatchLabels(BatchContext& context, const BatchControls& controls, BatchRows& rows,
                                       int count, const PrinterRaster& raster) {
    const bool boxes = context.failureBoxes;
    context.failureBoxes = false;
    std::vector<QImage> pages;
    {
        RunState state(context, controls, rows, nullptr);
        DesignSurface& surface = context.session.surface;
        const auto addPage = [&] {
            const bool markerShown = surface.isVisible(SelectionMarkerId);
            hideSelectionMarker(surface);
            const LabelPage page{surface, context.session.geometry, context.generator, &context.rowContents};
            pages.push_back(previewPageDots(page, 0, raster));
            surface.setVisible(SelectionMarkerId, markerShown);
        };
        BatchOutcome outcome;
        if (state.printFirst() && count > 0)
            addPage();
        while (static_cast<int>(pages.size()) < count && state.nextRow(outcome) && state.fillCurrent(outcome))
            addPage();
    }
    context.failureBoxes = boxes;
    return pages;
}

std::vector<std::int32_t> batchElements(const LabelSession& session) {
    const DesignSurface& surface = session.surface;
    std::vector<std::int32_t> elements;
    for (std::int32_t index = 0; index < surface.objectCount(); ++index) {
        const std::int32_t id = surface.objectAt(index);
        if (id == SelectionMarkerId || surface.getTag(id).isEmpty())
            continue;
        const ElementType* type = elementTypeOfTag(surface.getTag(id));
        if (type == nullptr || type->isBatchColumn())
            elements.push_back(id);
    }
    return elements;
}

std::vector<std::int32_t> hideAllButElements(DesignSurface& surface,
                                             const std::vector<std::int32_t>& elements) {
    std::vector<std::int32_t> hidden;
    for (std::int32_t index = 0; index < surface.objectCount(); ++index) {
        const std::int32_t id = surface.objectAt(index);
        if (std::find(elements.begin(), elements.end(), id) != elements.end() || !surface.isVisible(id))
            continue;
        // Elements without a column (shapes) are on every label as designed.
        if (id != SelectionMarkerId && !surface.getTag(id).isEmpty())
            continue;
        surface.setVisible(id, false);
        hidden.push_back(id);
    }
    return hidden;
}

namespace {

// Turns the element's picture (and its scales) by degrees about its top-left corner's box, without the
// history: a turned element's kind draws it upright.
void turnPictureBack(DesignSurface& surface, std::int32_t id, int degrees) {
    surface.setPicture(id, turnedPicture(surface.picture(id), degrees));
    if (degrees % 180 != 0)
        surface.setScale(id, surface.objectScaleY(id), surface.objectScaleX(id));
}

} // namespace

QString substituteElement(BatchContext& context, std::int32_t id, const BatchCell& content) {
    const ElementDescriptor descriptor = parseDescriptor(context.session.surface.getTag(id));
    const ElementType* type = elementType(descriptor.kind);
    if (type == nullptr)
        return QString();
    ElementServices services{context.session, context.generator};
    // A turned element is drawn upright with the row's content and turned again.
    DesignSurface& surface = context.session.surface;
    const int turn = quarterTurnOf(descriptor);
    if (turn != 0)
        turnPictureBack(surface, id, turn);
    const ElementSubstitution substituted = type->substitute(services, id, descriptor, content);
    if (turn != 0)
        turnPictureBack(surface, id, -turn);
    showFailureOnce(context, substituted.failureBox);
    // Printing draws the element anew in the printer's dots from the row's content.
    context.rowContents.insert(id, content.text);
    return substituted.reason;
}

PrintResult printBatchPage(BatchContext& context, PrintDevice& device, double yOffsetMm, bool showDialog,
                           const QString& printerName) {
    LabelSession& session = context.session;
    if (context.panels)
        context.panels->hideAll();
    const bool markerShown = session.surface.isVisible(SelectionMarkerId);
    hideSelectionMarker(session.surface);
    // With boxes the run asks about a calibration that cuts; without, it tells whoever set tell.
    context.calibrationCut.dialogs = context.failureBoxes ? &context.dialogs : nullptr;
    context.calibrationCut.progress = context.progress;
    const LabelPage page{session.surface, session.geometry, context.generator, &context.rowContents,
                         &context.calibrationCut};
    const PrintResult result = printLabelPage(device, page, mmToPrinter(yOffsetMm), showDialog, printerName);
    session.surface.setVisible(SelectionMarkerId, markerShown);
    return result;
}

BatchOutcome runBatchPrint(BatchContext& context, PrintDevice& device, const BatchControls& controls,
                           BatchRows& rows, BatchProgress* progress) {
    BatchOutcome outcome;
    RunState run(context, controls, rows, progress);
    const LabelGeometry& geometry = context.session.geometry;
    context.calibrationCut.answer.reset();
    // After the designed first label every job goes to the printer chosen for it, without a dialog;
    // the system's default printer is never touched.
    std::optional<QString> firstPrinter;
    if (run.printFirst()) {
        if (!run.startDesigned(outcome))
            return outcome;
        letWindowPaint();
        QString printer;
        if (!printLabelJob(context, device, geometry.firstMargin, true, QString(), progress, outcome,
                           &printer))
            return outcome;
        firstPrinter = printer;
        waitPainting(controls.printDelaySeconds());
    }
    if (!run.nextRow(outcome))
        return outcome;
    for (;;) {
        if (!run.fillCurrent(outcome))
            return outcome;
        const bool printed = firstPrinter ? printLabelJob(context, device, geometry.firstMargin, false,
                                                          *firstPrinter, progress, outcome)
                                          : printLabelJob(context, device, geometry.paperSpacing, true,
                                                          QString(), progress, outcome);
        if (!printed)
            return outcome;
        waitPainting(controls.printDelaySeconds());
        if (!run.goOn(outcome))
            return outcome;
    }
}

namespace {

// The labels of a picture run on their way through the workers: handed over in the order of the
// rows, their results told in that order, and never more on the way than the workers hold. A picture
// that could not be written ends the run; those after it that were written are still told, since they
// are on disk.
class PictureRun {
public:
    PictureRun(BatchContext& context, RunState& run, const QString& folder, BatchProgress* progress)
        : context_(context), run_(run), progress_(progress),
          workers_(run.workerDesign(), folder, PictureNaming{context.clock, context.random}, context.workers,
                   static_cast<std::uint64_t>(std::max(run.expectedLabels(), 0))) {}

    // The designed label (no row) or the current row's label on its way; false when a picture before
    // it failed.
    bool hand(BatchOutcome& outcome, bool designed) {
        while (workers_.full())
            if (!tellOldest(outcome))
                return false;
        lines_.push_back(designed ? 0 : run_.currentLine());
        workers_.submit(designed ? std::nullopt : std::optional<BatchRow>(run_.currentRow()));
        return true;
    }

    // Waits for every label on its way and tells it; false when one failed.
    bool finish(BatchOutcome& outcome) {
        while (!workers_.empty())
            tellOldest(outcome);
        return !failed_;
    }

    // Whether a picture could not be written.
    bool failed() const { return failed_; }

    // The run ends early: labels not yet started make no picture.
    void stop() {
        lines_.resize(workers_.dropUnstarted()); // the labels still under way stay, in order
    }

private:
    bool tellOldest(BatchOutcome& outcome) {
        const PictureResult result = workers_.takeOldest(letWindowPaint);
        const int line = lines_.front();
        lines_.pop_front();
        if (progress_ && line > 0)
            progress_->rowOutcomeFollows(line);
        for (const SkippedElement& skipped : result.skipped) {
            showFailureOnce(context_, skipped.failureBox);
            if (!skipped.reason.isEmpty())
                run_.elementSkipped(outcome, line, skipped.column, skipped.reason);
        }
        if (!result.error.isEmpty()) {
            // The first failed picture is what the run tells, before anything found after its label.
            if (!failed_)
                outcome.error = result.error;
            failed_ = true;
            return false;
        }
        if (progress_ == nullptr || !progress_->pictureWritten(result.path))
            outcome.written << result.path;
        ++outcome.labels;
        return !failed_;
    }

    BatchContext& context_;
    RunState& run_;
    BatchProgress* progress_;
    PictureWorkers workers_;
    std::deque<int> lines_; // the table line of each label on its way, oldest first
    bool failed_ = false;
};

void writeLabels(RunState& run, PictureRun& pictures, BatchOutcome& outcome) {
    if (run.printFirst()) {
        if (!run.startDesigned(outcome))
            return;
        letWindowPaint();
        if (!pictures.hand(outcome, true))
            return;
    }
    if (!run.nextRow(outcome))
        return;
    for (;;) {
        if (!run.startCurrent(outcome))
            return;
        if (!pictures.hand(outcome, false))
            return;
        // The label is out, and a picture that could not be written told, before the question.
        if (run.asksBetweenLabels() && !pictures.finish(outcome))
            return;
        if (!run.goOn(outcome))
            return;
    }
}

} // namespace

BatchOutcome runBatchPictures(BatchContext& context, const BatchControls& controls, BatchRows& rows,
                              const QString& folder, BatchProgress* progress) {
    BatchOutcome outcome;
    RunState run(context, controls, rows, progress);
    PictureRun pictures(context, run, folder, progress);
    writeLabels(run, pictures, outcome);
    // Rows that cannot be read end the run after the labels before them, as a table that ends would;
    // a cancelled run, or one whose picture could not be written, makes no label it has not begun.
    if (outcome.cancelled || pictures.failed())
        pictures.stop();
    pictures.finish(outcome);
    return outcome;
}

BatchOutcome runBatchPdf(BatchContext& context, const BatchControls& controls, BatchRows& rows, LabelPdf& pdf,
                         BatchProgress* progress) {
    BatchOutcome outcome;
    RunState run(context, controls, rows, progress);
    DesignSurface& surface = context.session.surface;
    const auto addPage = [&] {
        const bool markerShown = surface.isVisible(SelectionMarkerId);
        hideSelectionMarker(surface);
        pdf.addPage(context.session, context.generator, &context.rowContents);
        surface.setVisible(SelectionMarkerId, markerShown);
        ++outcome.labels;
    };
    if (run.printFirst()) {
        if (!run.startDesigned(outcome))
            return outcome;
        addPage();
    }
    if (!run.nextRow(outcome))
        return outcome;
    do {
        if (!run.fillCurrent(outcome))
            break;
        addPage();
    } while (run.goOn(outcome));
    return outcome;
}

QString batchPictureName(const QDateTime& moment, int random, std::uint64_t number) {
    return moment.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(random) + u'-' +
           QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}
