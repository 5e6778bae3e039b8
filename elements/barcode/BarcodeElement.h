// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// Why a barcode could not be drawn. The program never draws a barcode that a scanner cannot read:
// whatever does not give one is refused, and the panel says why.
enum class BarcodeFailure {
    None,
    EmptyContent,
    UnencodableContent, // a character outside what CODE-128 carries (a Chinese character, for one)
    ContentTooLong,
    SizeRefused, // no size, or beyond the picture bound
    TooNarrow,   // not one pixel per module with the quiet zones, or no room for the text
    TooLow,      // no room for bars above the text
    RenderingFailed,
};

// What a barcode picture is made of, kept with it so that the code can be drawn again from its modules
// rather than from its pixels: one entry per module of the symbol (true for a bar), each modulePixels
// wide from column barsLeft of the picture on, bars from row barsTop down for barHeight rows, and the
// light quiet zone of quietZoneModules modules the symbol needs on either side.
struct BarcodeModules {
    std::vector<bool> modules;
    std::int32_t barsLeft = 0;
    std::int32_t barsTop = 0;
    std::int32_t modulePixels = 0;
    std::int32_t barHeight = 0;
    std::int32_t quietZoneModules = 0;
};

struct BarcodeResult {
    QImage picture;
    BarcodeFailure failure = BarcodeFailure::None;
    // TooNarrow: the smallest width in whole millimetres that holds this content; TooLow: the smallest
    // height.
    std::int32_t neededMm = 0;
    // The symbol as the picture shows it; empty when there is no picture.
    BarcodeModules symbol = {};

    bool ok() const { return failure == BarcodeFailure::None; }
};

// The error box text for a failure; empty for none.
QString barcodeFailureText(const BarcodeResult& result);
// Why a barcode was not drawn, in one line for a script to read; empty for none.
QString barcodeSkipReason(const BarcodeResult& result);

// The symbol drawn into a window of the given size, as a barcode control draws itself: black bars on
// pure white, modules a whole number of pixels wide (the most that fits with a quiet zone of at least
// ten modules on either side), the symbol centred, the content as human-readable text centred under the
// bars in hard-edged pixels. modules and modulePixels tell where the bars lie.
struct BarcodeCapture {
    BarcodeResult drawing; // the W x H window on success
    std::int32_t modules = 0;
    std::int32_t modulePixels = 0;
};
BarcodeCapture drawBarcodeWindow(const QString& content, QSize window);
// The narrowest window in which the drawing gives each of the symbol's modules that many pixels.
std::int64_t barcodeWindowWidth(std::int32_t modules, std::int32_t modulePixels);

// The picture of a barcode element in a window of W x H design pixels: the window's drawing with its
// white border trimmed away and, with "条形码放大", enlarged to fill the window in one direction.
BarcodeResult renderBarcodeInWindow(const QString& content, QSize window, bool enlarged);
// The same for sizes in millimetres (W = mmToPixels(widthMm), H = mmToPixels(heightMm)), as descriptors
// hold them.
BarcodeResult renderBarcode(const QString& content, double widthMm, double heightMm, bool enlarged = false);

// The bars of a barcode drawn anew for the dots.width() x dots.height() printer dots its picture covers:
// every module the same whole number of dots, the most that fit the dots the bars span, centred in that
// span, over white. The rest is transparent, so that the text under the bars, sampled from the picture,
// shows through. Sampling the bars instead would give modules of uneven widths (a 0.2 mm module is 1.6
// dots at 203 dpi), which scanners misread. Null when a module would be narrower than one dot.
QImage barcodeBarsInDots(const BarcodeResult& barcode, QSize dots);

// How start-up reaches the renderer, so that a test can put a broken one in its place.
using BarcodeRenderer =
    std::function<BarcodeResult(const QString& content, double widthMm, double heightMm, bool enlarged)>;
