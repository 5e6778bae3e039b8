// SPDX-License-Identifier: GPL-3.0-or-later
// The headless batch over a table file: BM_Batch/pictures/<rows>/jobs:<n> opens the price-tag example
// and writes one PNG per line of a CSV of <rows> products (a name, a price, a product page for the QR
// code and an article number for the CODE-128 barcode) with n worker threads (all: one per core), as
// `pinvaro --batch ... --pictures --jobs n` does. Reported: labels per second, the CPU time a label
// costs, and the most memory the process has held, which must not grow with the rows.
// BM_LabelStage/<stage> times one stage of one label on one thread: filling a row into the design
// (its text, QR code and barcode drawn anew), capturing the label, and encoding the capture as the
// batch writes it (one bit a pixel) and as 8-bit grey.
#include "Benchmarks.h"
#include "PriceTagBatch.h"

#include "app/HeadlessBatch.h"
#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "platform/PictureEncoding.h"
#include "printing/BatchRun.h"
#include "printing/PictureWorkers.h"
#include "printing/TableFile.h"
#include "printing/TableRows.h"
#include "qr/QrGenerator.h"
#include "support/PeakMemory.h"
#include "support/ScriptedDialogs.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr int RowCounts[] = {100, 1000, 20000};
// 0: one worker per core.
constexpr int WorkerCounts[] = {1, 2, 4, 8, 0};

// CPU time of the whole process, every thread's, in seconds.
double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void batchPictures(benchmark::State& state, int rows, int workers) {
    QTemporaryDir work;
    PriceTagBatch batch;
    if (!preparePriceTagBatch(state, work, rows, batch))
        return;
    QrGenerator generator;
    ScriptedDialogs dialogs;
    const NoQuestions controls;
    int run = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = work.filePath(QStringLiteral("run-%1").arg(++run));
        QDir().mkpath(folder);
        state.ResumeTiming();
        QString error;
        const std::unique_ptr<TableFileRows> tableRows =
            TableFileRows::open(batch.table, batch.kinds, false, &error);
        if (!tableRows) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        BatchContext context{batch.session, dialogs, generator};
        context.workers = workers;
        const double cpuBefore = processCpuSeconds();
        const BatchOutcome outcome = runBatchPictures(context, controls, *tableRows, folder);
        cpu += processCpuSeconds() - cpuBefore;
        state.PauseTiming();
        if (outcome.labels != rows || !outcome.error.isEmpty()) {
            state.SkipWithError(
                ("the run did not write every label: " + outcome.error.toStdString()).c_str());
            return;
        }
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["labels_per_second"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cpu_ms_per_label"] =
        1000.0 * cpu / (static_cast<double>(rows) * static_cast<double>(state.iterations()));
    state.counters["peak_MiB"] = static_cast<double>(peakMemoryMb());
}

// One row of the price tag: a name, a price, a product page and an article number.
BatchRow productRow(int number) {
    const QString article = QString::number(6901234000000LL + number * 7);
    return {BatchCell{QStringLiteral("商品 %1").arg(number), {}, false},
            BatchCell{QStringLiteral("¥ %1.90").arg(number % 100), {}, false},
            BatchCell{QStringLiteral("https://pinvaro.example/p/") + article, {}, false},
            BatchCell{article, {}, false}};
}

enum class Stage { Fill, Capture, EncodeOneBit, EncodeGrey };

void labelStage(benchmark::State& state, Stage stage) {
    LabelSession session;
    const std::optional<std::vector<std::int32_t>> elements =
        openBatchDocument(QStringLiteral(PINVARO_EXAMPLES "/price-tag.hdat"), session);
    if (!elements) {
        state.SkipWithError("the price-tag example does not open");
        return;
    }
    QrGenerator generator;
    ScriptedDialogs dialogs;
    BatchContext context{session, dialogs, generator};
    context.failureBoxes = false;
    const auto fill = [&](int number) {
        const BatchRow row = productRow(number);
        for (std::size_t k = 0; k < elements->size(); ++k)
            substituteElement(context, (*elements)[k], row[k]);
    };
    fill(1);
    const QImage label = batchLabelPicture(session.surface);
    int number = 1;
    for (auto _ : state) {
        switch (stage) {
        case Stage::Fill:
            fill(++number);
            break;
        case Stage::Capture:
            benchmark::DoNotOptimize(batchLabelPicture(session.surface));
            break;
        case Stage::EncodeOneBit:
            benchmark::DoNotOptimize(encodeLabelPicture(label, ExportFormat::Png));
            break;
        case Stage::EncodeGrey:
            benchmark::DoNotOptimize(encodePicture(label, ExportFormat::Png));
            break;
        }
    }
}

} // namespace

void registerBatchBenchmarks() {
    for (const int rows : RowCounts) {
        for (const int workers : WorkerCounts) {
            const std::string jobs = workers > 0 ? std::to_string(workers) : std::string("all");
            benchmark::RegisterBenchmark(
                ("BM_Batch/pictures/" + std::to_string(rows) + "/jobs:" + jobs).c_str(),
                [rows, workers](benchmark::State& state) { batchPictures(state, rows, workers); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    const std::pair<const char*, Stage> stages[] = {{"BM_LabelStage/fill", Stage::Fill},
                                                    {"BM_LabelStage/capture", Stage::Capture},
                                                    {"BM_LabelStage/encode_one_bit", Stage::EncodeOneBit},
                                                    {"BM_LabelStage/encode_grey", Stage::EncodeGrey}};
    for (const auto& [name, stage] : stages) {
        benchmark::RegisterBenchmark(name, [stage = stage](benchmark::State& state) {
            labelStage(state, stage);
        })->Unit(benchmark::kMicrosecond);
    }
}
