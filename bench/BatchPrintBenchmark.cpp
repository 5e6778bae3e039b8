// SPDX-License-Identifier: GPL-3.0-or-later
// A batch printed on a 203 dpi ZPL label printer (CUPS's own Zebra driver on a private scheduler of the
// benchmark's own; the printer is a socket of 127.0.0.1 that the benchmark reads as a printer would):
//   BM_BatchPrint/oneJob/<rows>        the run as `pinvaro --batch ... --print` sends it: one job of a
//                                      page per label;
//   BM_BatchPrint/perLabelJobs/<rows>  the same rows with one job per label, as the batch window prints
//                                      them (and as the headless run did before);
//   BM_BatchPrint/glabelsPdfOneJob/<rows>  the peer: gLabels 3's batch tool merges the same rows into
//                                      the same design (bench/price-tag.glabels) as one PDF, which goes
//                                      to the same queue as one job.
// The time runs from the start of the run (of glabels-3-batch for the peer) to the last page received
// by the printer; reported as labels per second. The printer must receive exactly a page per row. The
// table is the price tag's: a name, a price, a product page as the QR code and an article number as
// the barcode, every line different.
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
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <cups/cups.h>

#include <atomic>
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
// until it has received as many as expected, counts their pages and tells when the last arrived. A run
// that fails before then gives the printer up instead of leaving it to wait for jobs that never come.
class ReceivingPrinter {
public:
    using Clock = std::chrono::steady_clock;
    struct Received {
        int pages = 0;
        Clock::time_point last;
    };

    explicit ReceivingPrinter(int jobs) {
        std::promise<QString> uri;
        deviceUri_ = uri.get_future();
        done_ = std::async(std::launch::async, [this, jobs, uri = std::move(uri)]() mutable {
            SocketPrinter printer;
            if (!printer.listen()) {
                uri.set_value(QString());
                return std::optional<Received>();
            }
            uri.set_value(printer.deviceUri());
            Received received;
            for (int job = 0; job < jobs; ++job) {
                const std::optional<QByteArray> bytes = printer.nextJob(600000);
                if (!bytes || givenUp_)
                    return std::optional<Received>();
                // The Zebra driver downloads each page as one graphic.
                received.pages += static_cast<int>(bytes->count("~DG"));
            }
            received.last = Clock::now();
            return std::optional(received);
        });
    }

    ~ReceivingPrinter() {
        if (!done_.valid())
            return;
        givenUp_ = true;
        // A connection that closes at once is an empty job, after which the printer stops.
        const QUrl uri(deviceUri());
        QTcpSocket poke;
        poke.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(uri.port()));
        if (poke.waitForConnected(5000))
            poke.disconnectFromHost();
        done_.wait();
    }
    ReceivingPrinter(const ReceivingPrinter&) = delete;
    ReceivingPrinter& operator=(const ReceivingPrinter&) = delete;

    QString deviceUri() {
        if (deviceUri_.valid())
            uri_ = deviceUri_.get();
        return uri_;
    }
    // The pages of every job and when the last job arrived; std::nullopt when not all jobs did.
    std::optional<Received> received() { return done_.get(); }

private:
    std::atomic<bool> givenUp_ = false;
    QString uri_;
    std::future<QString> deviceUri_;
    std::future<std::optional<Received>> done_;
};

// A private scheduler with the Zebra queue whose printer is a ReceivingPrinter of the given jobs.
struct ZebraQueue {
    std::unique_ptr<PrivateCupsServer> server = std::make_unique<PrivateCupsServer>();
    std::unique_ptr<ReceivingPrinter> printer;

    // Empty once the queue takes jobs, else why not.
    QString start(int jobs) {
        const QString failure = server->start();
        printer = std::make_unique<ReceivingPrinter>(jobs);
        return failure.isEmpty() ? server->addQueue(QStringLiteral("Zebra"), printer->deviceUri(),
                                                    QStringLiteral("drv:///sample.drv/zebra.ppd"))
                                 : failure;
    }
    void stop() {
        server.reset();
        // The client follows the environment again, as before the scheduler of this run.
        cupsSetServer(nullptr);
    }
};

// Why the printer did not get a page per row, or empty when it did.
std::string pagesProblem(const std::optional<ReceivingPrinter::Received>& received, int rows) {
    if (!received)
        return "the printer did not receive every job";
    if (received->pages != rows)
        return "the printer received " + std::to_string(received->pages) + " pages for " +
               std::to_string(rows) + " rows";
    return {};
}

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
        ZebraQueue zebra;
        const QString added = zebra.start(oneJob ? 1 : rows);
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
        const std::optional<ReceivingPrinter::Received> received = zebra.printer->received();
        state.PauseTiming();
        if (outcome.labels != rows || !outcome.error.isEmpty() || !sent.done()) {
            state.SkipWithError(
                ("not every label was printed: " + outcome.error.toStdString() + sent.detail.toStdString())
                    .c_str());
            return;
        }
        if (const std::string problem = pagesProblem(received, rows); !problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(received->last - start).count());
        zebra.stop();
        state.ResumeTiming();
    }
    state.counters["labels_per_second"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

// gLabels 3's batch tool makes one PDF of the rows, and the PDF goes to the queue as one job, at the
// label's own size as pinvaro's job asks for it, so that neither page is scaled to a larger form.
void glabelsPdfOneJob(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    if (!QFileInfo(CupsScheduler).isExecutable()) {
        state.SkipWithError("the CUPS scheduler is not installed");
        return;
    }
    const QString glabels = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));
    if (glabels.isEmpty()) {
        state.SkipWithError("glabels-3-batch is not installed (Debian package glabels)");
        return;
    }
    QTemporaryDir work;
    const QString design = work.filePath(QStringLiteral("price-tag.glabels"));
    QFile table(work.filePath(QStringLiteral("products.csv")));
    if (!QFile::copy(QStringLiteral(PINVARO_BENCH_DIR "/price-tag.glabels"), design) ||
        !table.open(QIODevice::WriteOnly) || table.write(productTable(rows)) < 0) {
        state.SkipWithError("cannot write the gLabels design and its table");
        return;
    }
    table.close();
    const QString pdf = work.filePath(QStringLiteral("labels.pdf"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The batch tool draws without a display, as a print server runs it.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    cups_option_t* options = nullptr;
    const int optionCount = cupsAddOption("PageSize", "Custom.57x30mm", 0, &options);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pdf);
        ZebraQueue zebra;
        const QString added = zebra.start(1);
        if (!added.isEmpty()) {
            state.SkipWithError(added.toStdString().c_str());
            break;
        }
        state.ResumeTiming();
        const auto start = ReceivingPrinter::Clock::now();
        QProcess batch;
        batch.setProcessEnvironment(environment);
        batch.setWorkingDirectory(work.path());
        batch.setProcessChannelMode(QProcess::MergedChannels);
        batch.start(glabels, {QStringLiteral("-i"), table.fileName(), QStringLiteral("-o"), pdf, design});
        const bool made = batch.waitForFinished(600000) && batch.exitStatus() == QProcess::NormalExit &&
                          batch.exitCode() == 0 && QFileInfo(pdf).size() > 0;
        const int job = made ? cupsPrintFile2(CUPS_HTTP_DEFAULT, "Zebra", pdf.toUtf8().constData(),
                                              "price-tag.glabels", optionCount, options)
                             : 0;
        const std::optional<ReceivingPrinter::Received> received =
            job > 0 ? zebra.printer->received() : std::nullopt;
        state.PauseTiming();
        if (!made) {
            state.SkipWithError(
                ("glabels-3-batch made no PDF: " + batch.readAll().trimmed().toStdString()).c_str());
            break;
        }
        if (job <= 0) {
            state.SkipWithError((std::string("the PDF was not accepted: ") + cupsLastErrorString()).c_str());
            break;
        }
        if (const std::string problem = pagesProblem(received, rows); !problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(received->last - start).count());
        zebra.stop();
        state.ResumeTiming();
    }
    cupsFreeOptions(optionCount, options);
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
BENCHMARK(glabelsPdfOneJob)
    ->Name("BM_BatchPrint/glabelsPdfOneJob")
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
