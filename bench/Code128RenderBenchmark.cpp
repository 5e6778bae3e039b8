// SPDX-License-Identifier: GPL-3.0-or-later
// A CODE-128 barcode from its content to a picture with its human-readable text, Pinvaro's renderer
// against libzint's own raster (ZBarcode_Encode_and_Buffer), in the same process and with the same
// module width in pixels, bar height and quiet zones: a 60 x 15 mm box at the design's 10 pixels a
// millimetre. Run a Release build and compare the two times of each content.
#include "elements/barcode/BarcodeElement.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <QImage>
#include <QString>

#include <cstring>
#include <memory>

namespace {

constexpr double BoxWidthMm = 60;
constexpr double BoxHeightMm = 15;
constexpr int BoxWidthPixels = 600;
constexpr int BoxHeightPixels = 150;
constexpr int QuietZoneModules = 10;

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPointer = std::unique_ptr<zint_symbol, SymbolDeleter>;

void renderWithPinvaro(benchmark::State& state, const char* content) {
    const QString text = QString::fromLatin1(content);
    for (auto _ : state) {
        const BarcodeResult barcode = renderBarcode(text, BoxWidthMm, BoxHeightMm);
        if (barcode.picture.isNull()) {
            state.SkipWithError("the barcode was not drawn");
            return;
        }
        benchmark::DoNotOptimize(barcode.picture.constBits());
    }
}

// zint draws an X-dimension of two pixels at scale 1 (below scale 1 it leaves the text out, so the box
// is wide enough for two pixels a module); the scale gives the whole pixels a module that
// Pinvaro gives the same box, and the bars the box's height less a quarter for the text.
void renderWithZint(benchmark::State& state, const char* content) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(content);
    const int length = static_cast<int>(std::strlen(content));
    int modules = 0;
    {
        const SymbolPointer probe(ZBarcode_Create());
        probe->symbology = BARCODE_CODE128;
        if (ZBarcode_Encode(probe.get(), bytes, length) >= ZINT_ERROR) {
            state.SkipWithError("zint did not encode the content");
            return;
        }
        modules = probe->width;
    }
    const int modulePixels = BoxWidthPixels / (modules + 2 * QuietZoneModules);
    for (auto _ : state) {
        const SymbolPointer symbol(ZBarcode_Create());
        symbol->symbology = BARCODE_CODE128;
        symbol->scale = static_cast<float>(modulePixels) / 2.0f;
        symbol->height = static_cast<float>(BoxHeightPixels * 3 / 4) / static_cast<float>(modulePixels);
        symbol->whitespace_width = QuietZoneModules;
        if (ZBarcode_Encode_and_Buffer(symbol.get(), bytes, length, 0) >= ZINT_ERROR) {
            state.SkipWithError("zint did not draw the barcode");
            return;
        }
        benchmark::DoNotOptimize(symbol->bitmap);
    }
}

} // namespace

// An article number, a GTIN's thirteen digits (the encoder's double-density digits) and a longer mixed
// text.
BENCHMARK_CAPTURE(renderWithPinvaro, article, "ART-0001")->Name("BM_Code128/pinvaro/article");
BENCHMARK_CAPTURE(renderWithZint, article, "ART-0001")->Name("BM_Code128/zint/article");
BENCHMARK_CAPTURE(renderWithPinvaro, gtin, "4006381333931")->Name("BM_Code128/pinvaro/gtin");
BENCHMARK_CAPTURE(renderWithZint, gtin, "4006381333931")->Name("BM_Code128/zint/gtin");
BENCHMARK_CAPTURE(renderWithPinvaro, mixed, "LOT 2026-12/B7 exp 2027")->Name("BM_Code128/pinvaro/mixed");
BENCHMARK_CAPTURE(renderWithZint, mixed, "LOT 2026-12/B7 exp 2027")->Name("BM_Code128/zint/mixed");
