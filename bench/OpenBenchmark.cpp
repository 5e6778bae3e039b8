// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a document: BM_OpenDocument/<elements> reads and checks a label file whose surface holds the
// selection marker and <elements> small pictures of 40 x 20 pixels, each of its own pattern, as the
// designer does when a document is opened (the file read whole, every picture's PNG walked and decoded).
#include "designer/DesignSurface.h"
#include "designer/SelectionMarker.h"
#include "documents/CheckedLabelFile.h"
#include "documents/LabelFileFormat.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>

namespace {

constexpr int SurfaceWidth = 470;
constexpr int SurfaceHeight = 300;

// A grey picture of bars and dots that differs from one element to the next, so that every PNG is
// encoded and inflated for itself.
QImage elementPicture(std::uint32_t number) {
    QImage picture(40, 20, QImage::Format_RGB32);
    std::uint32_t seed = number * 2654435761u + 1u;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const bool dark = ((x / 3 + number) % 2 == 0) || (seed >> 28) == 0;
            picture.setPixel(x, y, dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return picture;
}

void BM_OpenDocument(benchmark::State& state) {
    DesignSurface surface;
    surface.setSize(QSize(SurfaceWidth, SurfaceHeight));
    surface.createObject(selectionMarkerPicture(), 0, 0, true, SelectionMarkerTag);
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        const auto number = static_cast<std::uint32_t>(i);
        surface.createObject(elementPicture(number), static_cast<std::int32_t>(number * 7 % 430),
                             static_cast<std::int32_t>(number * 13 % 280), true, QString());
    }
    LabelGeometry paper;
    paper.paperWidth = 47;
    paper.paperHeight = 30;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("many.hdat"));
    QFile file(path);
    const QByteArray bytes = formatLabelFile(paper, surface.saveState());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the document");
        return;
    }
    file.close();
    for (auto _ : state) {
        const std::optional<CheckedLabelFile> opened = readCheckedLabelFile(path, LabelGeometry{});
        if (!opened) {
            state.SkipWithError("the document does not open");
            return;
        }
        benchmark::DoNotOptimize(&opened->surface);
    }
    state.counters["file_MiB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
}

BENCHMARK(BM_OpenDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
