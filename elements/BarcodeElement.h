#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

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

struct BarcodeResult {
    QImage picture;
    BarcodeFailure failure = BarcodeFailure::None;
    // TooNarrow: the smallest width in whole millimetres that holds this content; TooLow: the smallest
    // height.
    std::int32_t neededMm = 0;

    bool ok() const { return failure == BarcodeFailure::None; }
};

// The error box text for a failure; empty for none.
QString barcodeFailureText(const BarcodeResult& result);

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

// How start-up reaches the renderer, so that a test can put a broken one in its place.
using BarcodeRenderer =
    std::function<BarcodeResult(const QString& content, double widthMm, double heightMm, bool enlarged)>;
