// SPDX-License-Identifier: GPL-3.0-or-later
// Printing one label, from the label on the surface to the job, on printers of 203, 300 and 600 dpi:
//   BM_PrintRaster/<label>/<dpi>  the page drawn in the printer's dots, handed to a device that only
//                                 turns it into the dots it sends (no printing system);
//   BM_Print/<label>/<dpi>        the whole job handed to CUPS: a private scheduler of the benchmark's
//                                 own, started once, with a PDF queue whose device is /dev/null; the
//                                 time ends when CUPS has accepted the job. One print device serves
//                                 every job, as in a batch run;
//   BM_PrintZpl/<label>           the same to a ZPL label printer (203 dpi, CUPS's own Zebra driver);
//   BM_RenderExample/<file>/<dpi> the page of a sample document of the examples folder drawn in the
//                                 dots of a label printer of 203 and 300 dpi, every code redrawn by its
//                                 kind from its modules.
// The labels are those the printing tests scan.
#include "Benchmarks.h"

#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "platform/PrintDevice.h"
#include "platform/QtPrintDevice.h"
#include "printing/LabelPrinting.h"
#include "printing/PrintPage.h"
#include "qr/QrGenerator.h"
#include "support/ExampleLabels.h"
#include "support/PdfPrinterPpd.h"
#include "support/PrivateCupsServer.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <string>

namespace {

constexpr int Resolutions[] = {203, 300, 600};

// A device that draws the page as the printer's dots and keeps nothing else.
class RasterOnlyDevice : public PrintDevice {
public:
    explicit RasterOnlyDevice(PrinterRaster raster) : raster_(raster) {}

    PrintResult beginPrintJob(bool, std::int32_t, std::int32_t, const QString& printerName,
                              JobCopies) override {
        return {PrintResult::Status::Done, printerName, QString()};
    }
    QString jobPrinterName() const override { return QStringLiteral("raster"); }
    PrinterRaster jobRaster() const override { return raster_; }
    void drawPrintPicture(const QImage& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                          std::int32_t height) override {
        dots_ = printerDots(picture, QRect(x, y, width, height), raster_);
        benchmark::DoNotOptimize(dots_.image.constBits());
    }
    PrintResult endPrintJob() override { return {PrintResult::Status::Done, QString(), QString()}; }

private:
    PrinterRaster raster_;
    PrinterDots dots_;
};

struct Fixture {
    QrGenerator generator;
    std::vector<ExampleLabel> labels = composeExampleLabels(generator);
    std::vector<ExampleLabel> documents = exampleDocuments();
};

std::unique_ptr<Fixture>& fixtureSlot() {
    static std::unique_ptr<Fixture> slot;
    return slot;
}

Fixture& fixture() {
    if (!fixtureSlot())
        fixtureSlot() = std::make_unique<Fixture>();
    return *fixtureSlot();
}

// The scheduler and its queues for the whole run, or null when CUPS is not installed or won't start.
struct Spooler {
    PrivateCupsServer server;
    QString failure;
    Spooler() {
        if (!QFileInfo(CupsScheduler).isExecutable()) {
            failure = QStringLiteral("the CUPS scheduler is not installed");
            return;
        }
        failure = server.start();
        if (!failure.isEmpty())
            return;
        // A PDF printer at each resolution, so that the job is drawn in its dots.
        for (const int dpi : Resolutions) {
            QByteArray ppd = PdfPrinterPpd;
            ppd.replace("300dpi", QByteArray::number(dpi) + "dpi")
                .replace("[300 300]", "[" + QByteArray::number(dpi) + " " + QByteArray::number(dpi) + "]");
            const QString path = server.folder() + QStringLiteral("/pdf-%1.ppd").arg(dpi);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(ppd) != ppd.size()) {
                failure = QStringLiteral("cannot write a PPD");
                return;
            }
            file.close();
            failure =
                server.addQueue(QStringLiteral("Pdf%1").arg(dpi), QStringLiteral("file:///dev/null"), path);
            if (!failure.isEmpty())
                return;
        }
        // The ZPL label printer on the driver CUPS ships, whose filter turns each job into ZPL.
        failure = server.addQueue(QStringLiteral("Zebra"), QStringLiteral("file:///dev/null"),
                                  QStringLiteral("drv:///sample.drv/zebra.ppd"));
    }
};

std::unique_ptr<Spooler>& spoolerSlot() {
    static std::unique_ptr<Spooler> slot;
    return slot;
}

Spooler& spooler() {
    if (!spoolerSlot())
        spoolerSlot() = std::make_unique<Spooler>();
    return *spoolerSlot();
}

void printRaster(benchmark::State& state, const ExampleLabel& label, int dpi) {
    LabelSession session;
    putOnSurface(label, session);
    hideSelectionMarker(session.surface);
    RasterOnlyDevice device({dpi, true});
    const LabelPage page{session.surface, session.geometry, fixture().generator};
    for (auto _ : state) {
        const PrintResult result = printLabelPage(device, page, 0, false, QStringLiteral("raster"));
        benchmark::DoNotOptimize(result.status);
    }
}

void renderExample(benchmark::State& state, const ExampleLabel& label, int dpi) {
    LabelSession session;
    putOnSurface(label, session);
    hideSelectionMarker(session.surface);
    for (auto _ : state) {
        const QImage page = labelPageDots(session.surface, fixture().generator, 0, dpi);
        benchmark::DoNotOptimize(page.constBits());
    }
}

void printThroughCups(benchmark::State& state, const ExampleLabel& label, const QString& queue) {
    Spooler& cups = spooler();
    if (!cups.failure.isEmpty()) {
        state.SkipWithError(cups.failure.toStdString().c_str());
        return;
    }
    LabelSession session;
    putOnSurface(label, session);
    hideSelectionMarker(session.surface);
    QtPrintDevice device;
    const LabelPage page{session.surface, session.geometry, fixture().generator};
    for (auto _ : state) {
        const PrintResult result = printLabelPage(device, page, 0, false, queue);
        if (!result.done()) {
            state.SkipWithError(("the job was not accepted: " + result.detail.toStdString()).c_str());
            return;
        }
    }
    // Untimed, after the loop: the jobs the scheduler has not yet worked through are cancelled.
    cups.server.run(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
}

} // namespace

void registerPrintBenchmarks() {
    for (const ExampleLabel& label : fixture().documents) {
        for (const int dpi : {203, 300}) {
            const std::string name = "BM_RenderExample/" +
                                     label.name.section(QLatin1Char('/'), -1).toStdString() + "/" +
                                     std::to_string(dpi);
            benchmark::RegisterBenchmark(name.c_str(), [&label, dpi](benchmark::State& state) {
                renderExample(state, label, dpi);
            })->Unit(benchmark::kMicrosecond);
        }
    }
    for (const ExampleLabel& label : fixture().labels) {
        for (const int dpi : Resolutions) {
            const std::string suffix = label.name.toStdString() + "/" + std::to_string(dpi);
            benchmark::RegisterBenchmark(("BM_PrintRaster/" + suffix).c_str(), [&label, dpi](
                                                                                   benchmark::State& state) {
                printRaster(state, label, dpi);
            })->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("BM_Print/" + suffix).c_str(), [&label,
                                                                          dpi](benchmark::State& state) {
                printThroughCups(state, label, QStringLiteral("Pdf%1").arg(dpi));
            })->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(
            ("BM_PrintZpl/" + label.name.toStdString()).c_str(),
            [&label](benchmark::State& state) { printThroughCups(state, label, QStringLiteral("Zebra")); })
            ->Unit(benchmark::kMillisecond);
    }
}

void shutDownPrintBenchmarks() {
    spoolerSlot().reset();
    fixtureSlot().reset();
}
