// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/LabelGeometry.h"
#include "designer/LabelOptions.h"
#include "designer/SurfaceState.h"
#include "printing/BatchRun.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class DesignSurface;

// Everything a worker needs to make the labels of a run exactly as the run's own session would: the
// label's geometry and rendering options, the surface's size, the design as the run found it and the
// elements that get a column.
struct LabelDesign {
    LabelGeometry geometry;
    LabelOptions options;
    QSize surfaceSize;
    SurfaceContent content;
    std::vector<std::int32_t> elements;
    // Of each element holding a date or time field, its designed content filled for the run: the
    // designed label shows those filled too. Empty, or std::nullopt for an element: as designed.
    std::vector<std::optional<BatchCell>> designedFields = {};
};

// Where the names of a run's pictures come from (see batchPictureName). Empty functions: the local
// clock and the system's random numbers.
struct PictureNaming {
    std::function<QDateTime()> clock;
    std::function<int()> random;
};

// An element of a row that could not be drawn: its column (from 1), why in one line, and the error box
// a run with a window shows once.
struct SkippedElement {
    int column = 0;
    QString reason;
    QString failureBox;
};

// What became of one label handed to the workers.
struct PictureResult {
    std::vector<SkippedElement> skipped;
    QString path;  // the picture written
    QString error; // or why there is none
};

// A fixed set of worker threads, each with a label session, a canvas and a QR engine of its own, that
// fill rows into the design, capture the label and write its PNG. Labels are handed over and their
// results taken back in the same order, whatever order the workers finish them in, and at most
// capacity() labels are on their way at once, so memory does not grow with the rows. Widgets never
// come near the workers: they paint on pictures only.
//
// Waking a sleeping thread costs tens of microseconds, a tenth of a label, and more on a virtual
// machine; a thread that hands labels over and takes results one at a time in step with the workers
// would pay it twice a label and become the run's limit. So the taking thread sleeps until a round of
// results is ready at the front (one for every two workers), and the rest of the queue holds enough
// labels that the workers still have some to start while that round is taken and the next handed over.
//
// A worker's first label costs fifteen to thirty of its later ones: Qt keeps font engines per thread, and
// each worker loads its own under the font database's one process-wide lock, which every text
// measured or drawn on any thread takes too. So a worker started for a short run stalls the others
// for longer than it helps. Asked for no particular count, the set starts as many workers as the
// labels the run expects are worth (see workersWorth), and adds more only should the run turn out
// longer, up to one per core; a count given is started at once and kept.
class PictureWorkers {
public:
    // workers: how many threads, at least one, all started at once; 0: up to one per core, as many as
    // expectedLabels (0 when not known) are worth, more as the labels handed over pass that.
    PictureWorkers(LabelDesign design, QString folder, PictureNaming naming, int workers,
                   std::uint64_t expectedLabels = 0);
    // Labels not yet started are dropped; those under way are finished first.
    ~PictureWorkers();
    PictureWorkers(const PictureWorkers&) = delete;
    PictureWorkers& operator=(const PictureWorkers&) = delete;

    // The workers started so far.
    int workerCount() const { return static_cast<int>(threads_.size()); }
    // The most workers this set starts.
    int mostWorkers() const { return mostWorkers_; }
    // Labels on their way at most: two for each worker, so none waits while its next label is taken.
    std::size_t capacity() const { return 2 * threads_.size(); }

    bool full() const;
    bool empty() const;
    // Hands over a label: a row's contents, or std::nullopt for the label as designed. Only when not
    // full().
    void submit(std::optional<BatchRow> row);
    // The result of the oldest label handed over, once it is done; idle is called every few
    // milliseconds meanwhile (a window keeps painting). When the oldest is not done yet, this waits
    // for a round of results (see above) or every label on its way, whichever is fewer, unless idle
    // is due first. Only when not empty().
    PictureResult takeOldest(const std::function<void()>& idle);
    // Labels handed over but not yet started are given up: they make no picture and no result.
    // Returns how many labels are still on their way.
    std::size_t dropUnstarted();

    // One per core, as many as the system says it has.
    static int coreCount();
    // How many workers a run of this many labels is worth, before the cap of the cores. A run
    // gains from n workers in proportion to its labels, and their start costs grow with n, so the
    // best count grows with the root of the labels: the n-th worker after the first is worth
    // StartStep times n squared labels (2 workers from 16 labels, 3 from 64, 8 from 784, 15 from
    // 3 136).
    static int workersWorth(std::uint64_t labels);
    static constexpr std::uint64_t StartStep = 16;

private:
    struct Label {
        std::optional<BatchRow> row;
        std::uint64_t number = 0; // from 1, in the order handed over
        bool started = false;
        bool done = false;
        PictureResult result;
    };

    void work();
    void startWorker();
    // The results the taking thread waits for at once while the oldest is not done.
    std::size_t round() const;
    Label* nextUnstarted();
    // How many labels from the oldest on are done, counted up to limit.
    std::size_t doneAtFront(std::size_t limit) const;

    const LabelDesign design_;
    const QString folder_;
    const PictureNaming naming_;
    const bool startWhenNeeded_;
    int mostWorkers_ = 1;

    mutable std::mutex mutex_;
    std::condition_variable workWaiting_; // a label to start, or the end
    std::condition_variable labelDone_;
    std::deque<Label> labels_; // oldest first
    std::uint64_t firstNumber_ = 1;
    std::uint64_t nextNumber_ = 1;
    // While the taking thread sleeps: how many labels at the front it waits to see done; 0 when awake.
    std::size_t resultsAwaited_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The label of a session's surface as a run writes it: the selection marker left out.
QImage batchLabelPicture(DesignSurface& surface);
