// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/BatchRun.h"

#include "base/FileOutput.h"
#include "base/PictureDecoder.h"
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/ElementPanelOpener.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "designer/SurfaceState.h"
#include "elements/ElementTypes.h"
#include "platform/Dialogs.h"
#include "platform/PictureEncoding.h"
#include "printing/LabelPrinting.h"
#include "qr/PictureCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <future>
#include <limits>
#include <mutex>

namespace {

const QString NextLabelQuestion = QStringLiteral("是否继续打印下一张");

// However unlucky the random part, a run never spins on one name: a folder where this many draws all
// clash is full of batch pictures of this second, and the run says so rather than replace one.
constexpr int NameAttempts = 100;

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

QString pictureName(BatchContext& context) {
    // Pictures are named on the writers' threads; the clock and random source a test sets are plain
    // functions, so they are called one at a time.
    static std::mutex naming;
    const std::lock_guard<std::mutex> one(naming);
    const QDateTime moment = context.clock ? context.clock() : QDateTime::currentDateTime();
    const int random = context.random ? context.random() : QRandomGenerator::global()->bounded(1000, 10000);
    return batchPictureName(moment, random);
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
    }
    // However the run ends, the design is the one it started with, its very pictures: they stay
    // shared with the undo history, which holds them once.
    ~RunState() {
        context_.progress = nullptr;
        context_.rowContents.clear();
        context_.session.surface.loadContent(SurfaceContent(design_),
                                             DesignSurface::ContentSource::SameLabel);
    }
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    bool printFirst() const { return firstLabel_; }
    // Whether "自动打印" is off, so that the question between labels will be asked.
    bool asksBetweenLabels() const { return !controls_.autoPrint(); }

    // The first label as designed.
    bool startDesigned(BatchOutcome& outcome) {
        if (progress_ && !progress_->labelStarting(1, labels_)) {
            outcome.cancelled = true;
            return false;
        }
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

    // The current row's label on the surface; false when the progress ends the run first.
    bool fillCurrent(BatchOutcome& outcome) {
        if (progress_ && !progress_->labelStarting(position_ + (firstLabel_ ? 1 : 0), labels_)) {
            outcome.cancelled = true;
            return false;
        }
        if (progress_)
            progress_->rowStarting(rowLine_);
        letWindowPaint();
        fillRow(context_, design_, elements_, row_, [&](int column, const QString& reason) {
            if (outcome.skipped++ == 0) {
                outcome.firstSkippedLine = rowLine_;
                outcome.firstSkippedColumn = column;
                outcome.firstSkippedReason = reason;
            }
            if (progress_)
                progress_->elementSkipped(rowLine_, column, reason);
        });
        return true;
    }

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
    int position_ = 0;   // rows read so far, empty ones included
    int rowLine_ = 0;    // the table line of row_
    int copiesLeft_ = 0; // labels of row_ still to make, the one under way included
    BatchRow row_;
};

// The label as the surface shows it, without the selection marker.
QImage labelPicture(DesignSurface& surface) {
    const bool markerShown = surface.isVisible(SelectionMarkerId);
    hideSelectionMarker(surface);
    const QSize size = surface.size();
    const QImage capture = surface.captureRegion(0, 0, size.width(), size.height());
    surface.setVisible(SelectionMarkerId, markerShown);
    return capture;
}

// What writing one label's picture came to: its path, or why there is none.
struct PictureWritten {
    QString path;
    QString error;
};

// Encodes the label as PNG and writes it into the folder under a new name.
PictureWritten writePictureFile(BatchContext& context, const QImage& label, const QString& folder) {
    const QByteArray bytes = encodePicture(label, ExportFormat::Png);
    if (bytes.isEmpty())
        return {QString(), QStringLiteral("图片无法生成")};
    const QDir directory(folder);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QString path = directory.filePath(pictureName(context) + QStringLiteral(".png"));
        // Never over another file, not even one written in the same second by another run.
        QString error;
        switch (writeNewOutputFile(path, bytes, &error)) {
        case NewFileOutcome::Written:
            return {path, QString()};
        case NewFileOutcome::Exists:
            continue;
        case NewFileOutcome::Failed:
            return {QString(), QStringLiteral("图片无法写入 %1:%2").arg(path, error)};
        }
    }
    return {QString(), QStringLiteral("图片无法写入 %1:找不到未用的文件名").arg(folder)};
}

// Each label's picture is encoded and written on a thread of its own while the next labels are filled.
// Encoding takes about as long as filling a label, so with two pictures on their way the run is bound
// by filling alone. The pictures are told in the order of the rows, a failure ends the run two labels
// later at the latest, and memory does not grow with the rows.
class PictureWriter {
public:
    static constexpr std::size_t PicturesOnTheirWay = 2;

    PictureWriter(BatchContext& context, QString folder, BatchProgress* progress)
        : context_(context), folder_(std::move(folder)), progress_(progress) {}
    ~PictureWriter() {
        for (std::future<PictureWritten>& picture : pending_)
            picture.wait();
    }
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // The surface's label on its way; false with outcome.error when a picture before it failed.
    bool write(BatchOutcome& outcome) {
        while (pending_.size() >= PicturesOnTheirWay)
            if (!finishOldest(outcome))
                return finish(outcome);
        const QImage label = labelPicture(context_.session.surface);
        pending_.push_back(std::async(std::launch::async,
                                      [this, label] { return writePictureFile(context_, label, folder_); }));
        return true;
    }

    // Waits for every picture on its way and tells them in the outcome; false when one failed. A
    // failure comes before anything the run found after that label; pictures written after it are
    // still told, since they are on disk.
    bool finish(BatchOutcome& outcome) {
        while (!pending_.empty())
            finishOldest(outcome);
        return !failed_;
    }

private:
    bool finishOldest(BatchOutcome& outcome) {
        const PictureWritten written = pending_.front().get();
        pending_.pop_front();
        if (!written.error.isEmpty()) {
            // The first failed picture is what the run tells, before anything found after its label
            // (rows that could not be read).
            if (!failed_)
                outcome.error = written.error;
            failed_ = true;
            return false;
        }
        if (progress_ == nullptr || !progress_->pictureWritten(written.path))
            outcome.written << written.path;
        ++outcome.labels;
        return true;
    }

    BatchContext& context_;
    const QString folder_;
    BatchProgress* progress_;
    std::deque<std::future<PictureWritten>> pending_; // oldest first
    bool failed_ = false;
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

std::vector<std::int32_t> batchElements(const LabelSession& session) {
    const DesignSurface& surface = session.surface;
    std::vector<std::int32_t> elements;
    for (std::int32_t index = 0; index < surface.objectCount(); ++index) {
        const std::int32_t id = surface.objectAt(index);
        if (id != SelectionMarkerId && !surface.getTag(id).isEmpty())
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
        surface.setVisible(id, false);
        hidden.push_back(id);
    }
    return hidden;
}

QString substituteElement(BatchContext& context, std::int32_t id, const BatchCell& content) {
    const ElementDescriptor descriptor = parseDescriptor(context.session.surface.getTag(id));
    const ElementType* type = elementType(descriptor.kind);
    if (type == nullptr)
        return QString();
    ElementServices services{context.session, context.generator};
    const ElementSubstitution substituted = type->substitute(services, id, descriptor, content);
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
    if (context.failureBoxes)
        context.calibrationCut.dialogs = &context.dialogs;
    const LabelPage page{session.surface, session.geometry, context.generator, &context.rowContents,
                         context.failureBoxes ? &context.calibrationCut : nullptr};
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

void writeLabels(RunState& run, PictureWriter& writer, BatchOutcome& outcome) {
    if (run.printFirst()) {
        if (!run.startDesigned(outcome))
            return;
        letWindowPaint();
        if (!writer.write(outcome))
            return;
    }
    if (!run.nextRow(outcome))
        return;
    for (;;) {
        if (!run.fillCurrent(outcome))
            return;
        if (!writer.write(outcome))
            return;
        // A picture that could not be written is told before the question, not after it.
        if (run.asksBetweenLabels() && !writer.finish(outcome))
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
    PictureWriter writer(context, folder, progress);
    writeLabels(run, writer, outcome);
    writer.finish(outcome);
    return outcome;
}

QString batchPictureName(const QDateTime& moment, int random) {
    return moment.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(random);
}
