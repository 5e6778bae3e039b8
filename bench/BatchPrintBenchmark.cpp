// SPDX-License-Identifier: GPL-3.0-or-later
// A batch printed on a 203 dpi ZPL label printer (CUPS's own Zebra driver on a private scheduler of the
// benchmark's own; the printer is a socket of 127.0.0.1 that the benchmark reads as a printer would):
//   BM_BatchPrint/oneJob/<rows>        the run as `pinvaro --batch ... --print` sends it: one job of a
//                                      page per label;
//   BM_BatchPrint/perLabelJobs/<rows>  the same rows with one job per label, as the batch window prints
//                                      them (and as the headless run did before).
// The time runs from the start of the run to the last page received by the printer; reported as
// labels per second. The table is the price tag's: a name, a price, a product page as the QR code and
// an article number as the barcode, every line different.
#include "PriceTagBatch.h"

#include "app/HeadlessBatch.h"
#include "designer/LabelSession.h"
#include "platform/QtPrintDevice.h"
#include "printing/BatchRun.h"
#include "printing/TableRows.h"
#include "qr/QrGenerator.h"
#include "support/PrivateCupsServer.h"
#include "support/ScriptedDialogs.h"
#include "support/SocketPrinter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

// Every label to the queue, without a dialog; one job each, or the pages of one job.
class QueueDevice : public PrintDevice {
public:
    QueueDevice(QtPrintDevice& device, QString queue) : device_(device), queue_(std::move(queue)) {}

    PrintResult beginPrintJob(bool, std::int32_t pageWidth, std::int32_t pageHeight, const QString&,
                              JobCopies) override {
        return device_.beginPrintJob(false, pageWidth, pageHeight, queue_, JobCopies::One);
    }
    QString jobPrinterName() const override { return device_.jobPrinterName(); }
    PrinterRaster jobRaster() const override { return device_.jobRaster(); }
    void drawPrintPicture(const QImage& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height) override {
        device_.drawPrintPicture(picture, x, y, width, height);
    }
    PrintResult endPrintJob() override { return device_.endPrintJob(); }

private:
    QtPrintDevice& device_;
    QString queue_;
};

// The printer: on a thread of its own, so that the print system never waits for it, it takes jobs
// until it has received pages graphics, and tells when the last arrived.
class ReceivingPrinter {
public:
    explicit ReceivingPrinter(int pages) {
        std::promise<QString> uri;
        deviceUri_ = uri.get_future();
        done_ = std::async(std::launch::async, [this, pages, uri = std::move(uri)]() mutable {
            SocketPrinter printer;
            if (!printer.listen()) {
                uri.set_value(QString());
                return std::optional<Clock::time_point>();
            }
            uri.set_value(printer.deviceUri());
            int received = 0;
            while (received < pages) {
                const std::optional<QByteArray> job = printer.nextJob(600000);
                if (!job)
                    return std::optional<Clock::time_point>();
                received += static_cast<int>(job->count("~DG"));
            }
            return std::optional(Clock::now());
        });
    }
    using Clock = std::chrono::steady_clock;

    QString deviceUri() { return deviceUri_.get(); }
    // When the last page arrived; std::nullopt when not all of them did.
    std::optional<Clock::time_point> lastPage() { return done_.get(); }

private:
    std::future<QString> deviceUri_;
    std::future<std::optional<Clock::time_point>> done_;
};

void batchPrint(benchmark::State& state, bool oneJob) {
    const int rows = static_cast<int>(state.range(0));
    if (!QFileInfo(CupsScheduler).isExecutable()) {
        state.SkipWithError("the CUPS scheduler is not installed");
        return;
    }
    QTemporaryDir work;
    PriceTagBatch batch;
    if (!preparePriceTagBatch(state, work, rows, batch))
        return;
    QrGenerator generator;
    ScriptedDialogs dialogs;
    const NoQuestions controls;
    for (auto _ : state) {
        state.PauseTiming();
        auto server = std::make_unique<PrivateCupsServer>();
        const QString failure = server->start();
        ReceivingPrinter printer(rows);
        const QString added = failure.isEmpty()
                                  ? server->addQueue(QStringLiteral("Zebra"), printer.deviceUri(),
                                                     QStringLiteral("drv:///sample.drv/zebra.ppd"))
                                  : failure;
        if (!added.isEmpty()) {
            state.SkipWithError(added.toStdString().c_str());
            return;
        }
        QString error;
        const std::unique_ptr<TableFileRows> tableRows =
            TableFileRows::open(batch.table, batch.kinds, false, &error);
        if (!tableRows) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        state.ResumeTiming();
        const auto start = ReceivingPrinter::Clock::now();
        QtPrintDevice device;
        if (oneJob)
            device.startPageRun(QStringLiteral("price-tag.hdat, rows 1-%1").arg(rows));
        QueueDevice queue(device, QStringLiteral("Zebra"));
        BatchContext context{batch.session, dialogs, generator};
        context.failureBoxes = false;
        const BatchOutcome outcome = runBatchPrint(context, queue, controls, *tableRows);
        const PrintResult sent = oneJob ? device.finishPageRun() : PrintResult{};
        const std::optional<ReceivingPrinter::Clock::time_point> last = printer.lastPage();
        state.PauseTiming();
        if (outcome.labels != rows || !outcome.error.isEmpty() || !sent.done() || !last) {
            state.SkipWithError(
                ("not every label was printed: " + outcome.error.toStdString() + sent.detail.toStdString())
                    .c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*last - start).count());
        server.reset();
        // The client follows the environment again, as before the scheduler of this run.
        cupsSetServer(nullptr);
        state.ResumeTiming();
    }
    state.counters["labels_per_second"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BatchPrintOneJob(benchmark::State& state) {
    batchPrint(state, true);
}
void BM_BatchPrintPerLabelJobs(benchmark::State& state) {
    batchPrint(state, false);
}

} // namespace

BENCHMARK(BM_BatchPrintOneJob)
    ->Name("BM_BatchPrint/oneJob")
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// A job per label is timed on 200 rows: with more, the jobs queue up faster than the printer's filters
// take them, and past CUPS's 500 active jobs (MaxJobs) the print system refuses the rest of the run.
BENCHMARK(BM_BatchPrintPerLabelJobs)
    ->Name("BM_BatchPrint/perLabelJobs")
    ->Arg(200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
