// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PictureWorkers.h"

#include "base/FileOutput.h"
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "elements/ElementTypes.h"
#include "platform/PictureEncoding.h"
#include "qr/QrGenerator.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>

namespace {

// However unlucky the random part, a run never spins on one name: a folder where this many draws all
// clash is full of batch pictures of this second, and the run says so rather than replace one.
constexpr int NameAttempts = 100;

// A machine with a great many cores gains nothing from more threads than this: writing the files
// and reading the rows set the pace long before.
constexpr int MostWorkers = 64;

// How often a thread waiting for a result lets its window paint.
constexpr std::chrono::milliseconds IdleInterval{15};

QString pictureName(const PictureNaming& naming, std::uint64_t number) {
    // The clock and random source a test sets are plain functions, so they are called one at a time.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> one(oneAtATime);
    const QDateTime moment = naming.clock ? naming.clock() : QDateTime::currentDateTime();
    const int random = naming.random ? naming.random() : QRandomGenerator::global()->bounded(1000, 10000);
    return batchPictureName(moment, random, number);
}

// The row's contents in place of the designed ones, on the design as the run found it: nothing of the
// row before survives. Every column is substituted, an empty cell too, so no designed content shows
// on a row's label; a row shorter than the columns counts as empty cells.
std::vector<SkippedElement> fillRow(LabelSession& session, QrGenerator& generator, const LabelDesign& design,
                                    const BatchRow& row) {
    std::vector<SkippedElement> skipped;
    ElementServices services{session, generator};
    for (std::size_t k = 0; k < design.elements.size(); ++k) {
        const std::int32_t id = design.elements[k];
        const ElementDescriptor descriptor = parseDescriptor(session.surface.getTag(id));
        const ElementType* type = elementType(descriptor.kind);
        if (type == nullptr)
            continue;
        const ElementSubstitution substituted =
            type->substitute(services, id, descriptor, k < row.size() ? row[k] : BatchCell{});
        if (!substituted.reason.isEmpty() || !substituted.failureBox.isEmpty())
            skipped.push_back({static_cast<int>(k) + 1, substituted.reason, substituted.failureBox});
    }
    return skipped;
}

// The designed label with its date and time fields filled: only the elements that hold one are drawn
// anew.
void fillDesignedFields(LabelSession& session, QrGenerator& generator, const LabelDesign& design) {
    ElementServices services{session, generator};
    for (std::size_t k = 0; k < design.designedFields.size() && k < design.elements.size(); ++k) {
        if (!design.designedFields[k])
            continue;
        const std::int32_t id = design.elements[k];
        const ElementDescriptor descriptor = parseDescriptor(session.surface.getTag(id));
        if (const ElementType* type = elementType(descriptor.kind))
            type->substitute(services, id, descriptor, *design.designedFields[k]);
    }
}

// The label's PNG written into the folder under a name of its own, never over another file.
PictureResult writePicture(const QImage& label, const QString& folder, const PictureNaming& naming,
                           std::uint64_t number) {
    const QByteArray bytes = encodeLabelPicture(label, ExportFormat::Png);
    if (bytes.isEmpty())
        return {{}, QString(), QStringLiteral("图片无法生成")};
    const QDir directory(folder);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QString path = directory.filePath(pictureName(naming, number) + QStringLiteral(".png"));
        // Not even over one written in the same second by another run.
        QString error;
        switch (writeNewOutputFile(path, bytes, &error)) {
        case NewFileOutcome::Written:
            return {{}, path, QString()};
        case NewFileOutcome::Exists:
            continue;
        case NewFileOutcome::Failed:
            return {{}, QString(), QStringLiteral("图片无法写入 %1:%2").arg(path, error)};
        }
    }
    return {{}, QString(), QStringLiteral("图片无法写入 %1:找不到未用的文件名").arg(folder)};
}

} // namespace

QImage batchLabelPicture(DesignSurface& surface) {
    const bool markerShown = surface.isVisible(SelectionMarkerId);
    hideSelectionMarker(surface);
    const QSize size = surface.size();
    const QImage capture = surface.captureRegion(0, 0, size.width(), size.height());
    surface.setVisible(SelectionMarkerId, markerShown);
    return capture;
}

int PictureWorkers::coreCount() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int PictureWorkers::workersWorth(std::uint64_t labels) {
    int workers = 1;
    while (workers < MostWorkers &&
           StartStep * static_cast<std::uint64_t>(workers) * static_cast<std::uint64_t>(workers) <= labels)
        ++workers;
    return workers;
}

PictureWorkers::PictureWorkers(LabelDesign design, QString folder, PictureNaming naming, int workers,
                               std::uint64_t expectedLabels)
    : design_(std::move(design)), folder_(std::move(folder)), naming_(std::move(naming)),
      startWhenNeeded_(workers <= 0),
      mostWorkers_(std::clamp(workers > 0 ? workers : coreCount(), 1, MostWorkers)) {
    threads_.reserve(static_cast<std::size_t>(mostWorkers_));
    const int first = startWhenNeeded_ ? std::min(workersWorth(expectedLabels), mostWorkers_) : mostWorkers_;
    for (int k = 0; k < first; ++k)
        startWorker();
}

void PictureWorkers::startWorker() {
    threads_.emplace_back([this] { work(); });
}

PictureWorkers::~PictureWorkers() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    workWaiting_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

bool PictureWorkers::full() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return labels_.size() >= capacity();
}

bool PictureWorkers::empty() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return labels_.empty();
}

void PictureWorkers::submit(std::optional<BatchRow> row) {
    std::uint64_t handedOver = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        Label label;
        label.row = std::move(row);
        label.number = nextNumber_++;
        handedOver = label.number;
        labels_.push_back(std::move(label));
    }
    workWaiting_.notify_one();
    // Only this thread starts workers, so the count cannot change under it.
    if (startWhenNeeded_ && workerCount() < mostWorkers_ && workersWorth(handedOver) > workerCount())
        startWorker();
}

std::size_t PictureWorkers::round() const {
    // Half the workers: while that many results are taken and as many labels handed over, the other
    // half of the queue keeps every worker busy.
    return std::max<std::size_t>(1, threads_.size() / 2);
}

std::size_t PictureWorkers::doneAtFront(std::size_t limit) const {
    std::size_t done = 0;
    while (done < limit && done < labels_.size() && labels_[done].done)
        ++done;
    return done;
}

PictureResult PictureWorkers::takeOldest(const std::function<void()>& idle) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!labels_.front().done) {
        const std::size_t awaited = std::min(round(), labels_.size());
        resultsAwaited_ = awaited;
        const bool ready = labelDone_.wait_for(lock, IdleInterval,
                                               [this, awaited] { return doneAtFront(awaited) == awaited; });
        resultsAwaited_ = 0;
        if (ready || labels_.front().done)
            break;
        if (idle) {
            lock.unlock();
            idle();
            lock.lock();
        }
    }
    PictureResult result = std::move(labels_.front().result);
    labels_.pop_front();
    ++firstNumber_;
    return result;
}

std::size_t PictureWorkers::dropUnstarted() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The labels under way stay, in order; everything after the last of them goes.
    while (!labels_.empty() && !labels_.back().started)
        labels_.pop_back();
    nextNumber_ = firstNumber_ + labels_.size();
    return labels_.size();
}

PictureWorkers::Label* PictureWorkers::nextUnstarted() {
    for (Label& label : labels_)
        if (!label.started)
            return &label;
    return nullptr;
}

void PictureWorkers::work() {
    // Made on this thread and used only here: the surface and canvas of a session are no objects to
    // share between threads.
    LabelSession session;
    session.geometry = design_.geometry;
    session.options = design_.options;
    session.surface.setSize(design_.surfaceSize);
    QrGenerator generator;
    for (;;) {
        std::uint64_t number = 0;
        std::optional<BatchRow> row;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            workWaiting_.wait(lock, [this] { return stopping_ || nextUnstarted() != nullptr; });
            if (stopping_)
                return;
            Label* label = nextUnstarted();
            label->started = true;
            number = label->number;
            row = std::move(label->row);
        }
        session.surface.loadContent(SurfaceContent(design_.content), DesignSurface::ContentSource::SameLabel);
        std::vector<SkippedElement> skipped;
        if (row)
            skipped = fillRow(session, generator, design_, *row);
        else
            fillDesignedFields(session, generator, design_);
        row.reset();
        PictureResult result = writePicture(batchLabelPicture(session.surface), folder_, naming_, number);
        result.skipped = std::move(skipped);
        bool roundReady = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            Label& label = labels_[static_cast<std::size_t>(number - firstNumber_)];
            label.result = std::move(result);
            label.done = true;
            roundReady = resultsAwaited_ > 0 && doneAtFront(resultsAwaited_) == resultsAwaited_;
        }
        // The taking thread is woken once a round, not for every label.
        if (roundReady)
            labelDone_.notify_one();
    }
}
