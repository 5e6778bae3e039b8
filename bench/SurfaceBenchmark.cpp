// SPDX-License-Identifier: GPL-3.0-or-later
// The design surface with many small objects: painting the whole label and a click that hits nothing,
// the two paths that look up every object of the stacking order. Both should grow in step with the
// object count; the complexity line of each family shows whether they do.
#include "designer/DesignSurface.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <vector>

namespace {

constexpr int SurfaceWidth = 470;
constexpr int SurfaceHeight = 300;
constexpr int PictureSide = 8;

// A few 8 x 8 pictures in different colours, shared between the objects as any copied QImage is.
std::vector<QImage> smallPictures() {
    std::vector<QImage> pictures;
    const QRgb colours[] = {0xFF000000, 0xFFC00000, 0xFF00A000, 0xFF0000C0, 0xFF808080};
    for (QRgb colour : colours) {
        QImage picture(PictureSide, PictureSide, QImage::Format_RGB32);
        picture.fill(colour);
        pictures.push_back(picture);
    }
    return pictures;
}

// count objects spread over the whole surface by a fixed pseudo-random sequence, so every run places
// them alike; many overlap at the larger counts, as they would on a crowded label.
void fill(DesignSurface& surface, std::int64_t count) {
    surface.setSize(QSize(SurfaceWidth, SurfaceHeight));
    const std::vector<QImage> pictures = smallPictures();
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::int32_t>((seed >> 8) % bound);
    };
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int32_t left = next(SurfaceWidth - PictureSide + 1);
        const std::int32_t top = next(SurfaceHeight - PictureSide + 1);
        surface.createObject(pictures[static_cast<std::size_t>(i) % pictures.size()], left, top, true,
                             QString());
    }
}

void BM_SurfacePaint(benchmark::State& state) {
    DesignSurface surface;
    fill(surface, state.range(0));
    for (auto _ : state) {
        QImage capture = surface.captureRegion(0, 0, SurfaceWidth, SurfaceHeight);
        benchmark::DoNotOptimize(capture.constBits());
    }
    state.SetComplexityN(state.range(0));
}

// A click beside the label hits nothing, so every object of the stacking order is tried.
void BM_SurfaceHitTestMiss(benchmark::State& state) {
    DesignSurface surface;
    fill(surface, state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(surface.objectAtPoint(-1, -1));
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_SurfacePaint)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SurfaceHitTestMiss)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

} // namespace
