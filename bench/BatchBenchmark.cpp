// SPDX-License-Identifier: GPL-3.0-or-later
// The headless batch over a table file: BM_Batch/pictures/<rows> opens the price-tag example and
// writes one PNG per line of a CSV of <rows> products (a name, a price, a product page for the QR code
// and an article number for the CODE-128 barcode), as `pinvaro --batch ... --pictures` does. Reported:
// labels per second, and the most memory the process has held, which must not grow with the rows.
#include "Benchmarks.h"

#include "app/HeadlessBatch.h"
#include "designer/LabelSession.h"
#include "printing/BatchRun.h"
#include "printing/TableFile.h"
#include "printing/TableRows.h"
#include "qr/QrGenerator.h"
#include "support/PeakMemory.h"
#include "support/ScriptedDialogs.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

constexpr int RowCounts[] = {100, 1000};

class NoQuestions : public BatchControls {
public:
    bool printFirst() const override { return false; }
    bool autoPrint() const override { return true; }
    int printDelaySeconds() const override { return 0; }
    double blankGapMm() const override { return 0; }
};

// Products with numbers of thirteen digits, each line different, so that every QR code and barcode is
// made anew.
QByteArray productTable(int rows) {
    QByteArray csv;
    for (int row = 1; row <= rows; ++row) {
        const QByteArray article = QByteArray::number(6901234000000LL + row * 7);
        csv += "\"商品 " + QByteArray::number(row) + "\",¥ " + QByteArray::number(row % 100) +
               ".90,https://pinvaro.example/p/" + article + ',' + article + "\r\n";
    }
    return csv;
}

void batchPictures(benchmark::State& state, int rows) {
    QTemporaryDir work;
    const QString table = work.filePath(QStringLiteral("products.csv"));
    QFile file(table);
    if (!file.open(QIODevice::WriteOnly) || file.write(productTable(rows)) < 0) {
        state.SkipWithError("cannot write the table");
        return;
    }
    file.close();
    LabelSession session;
    const std::optional<std::vector<std::int32_t>> elements =
        openBatchDocument(QStringLiteral(PINVARO_EXAMPLES "/price-tag.hdat"), session);
    if (!elements) {
        state.SkipWithError("the price-tag example does not open");
        return;
    }
    const std::vector<TableColumnKind> kinds = batchColumnKinds(session, *elements);
    QrGenerator generator;
    ScriptedDialogs dialogs;
    const NoQuestions controls;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = work.filePath(QStringLiteral("run-%1").arg(++run));
        QDir().mkpath(folder);
        state.ResumeTiming();
        QString error;
        const std::unique_ptr<TableFileRows> tableRows = TableFileRows::open(table, kinds, false, &error);
        if (!tableRows) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        BatchContext context{session, dialogs, generator};
        const BatchOutcome outcome = runBatchPictures(context, controls, *tableRows, folder);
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
    state.counters["peak_MiB"] = static_cast<double>(peakMemoryMb());
}

} // namespace

void registerBatchBenchmarks() {
    for (const int rows : RowCounts) {
        benchmark::RegisterBenchmark(("BM_Batch/pictures/" + std::to_string(rows)).c_str(),
                                     [rows](benchmark::State& state) { batchPictures(state, rows); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}
