// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/CodeDrawing.h"
#include "elements/CodeSymbol.h"
#include "elements/PrintableModule.h"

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
    // What the picture is made of, kept with it so that the code can be drawn again from its modules
    // rather than from its pixels: the symbol and where its grid lies; empty when there is no picture.
    CodeSymbol symbol = {};
    CodeFrame frame = {};

    bool ok() const { return failure == BarcodeFailure::None; }
};

// The error box text for a failure; empty for none.
QString barcodeFailureText(const BarcodeResult& result);
// Why a barcode was not drawn, in one line for a script to read; empty for none.
QString barcodeSkipReason(const BarcodeResult& result);

// The barcode drawn into a box of the output's pixels at a pitch (pixelsPerMm: the design's 10, a
// printer's dots a millimetre), the picture the box itself: black bars on pure white, every module the
// same whole number of pixels, the most with which the symbol and its quiet zones of ten modules fit the
// box's width, the symbol centred in it; the bars from the top margin down, as tall as the box leaves
// above the content's human-readable text, which stands centred under them in hard-edged pixels. The
// text is a quarter of the box's height, smaller only where the bars are narrower than it, so it never
// takes the bars' height. With "条形码放大" the bars take the quiet zones' width as well and fill the
// box from edge to edge, module by module: the label around the element then gives the quiet zones.
BarcodeResult drawBarcode(const QString& content, QSize box, double pixelsPerMm, bool enlarged);
// The same for a linear symbol already encoded (any symbology): every run of its human-readable text
// must fit between its own columns.
BarcodeResult drawLinearCode(const CodeSymbol& symbol, QSize box, double pixelsPerMm, bool enlarged);

// The picture of a barcode element in a window of W x H design pixels.
BarcodeResult renderBarcodeInWindow(const QString& content, QSize window, bool enlarged);
// The same for sizes in millimetres (W = mmToPixels(widthMm), H = mmToPixels(heightMm)), as descriptors
// hold them.
BarcodeResult renderBarcode(const QString& content, double widthMm, double heightMm, bool enlarged = false);

// The barcode a panel's OK places: drawn in the window as renderBarcodeInWindow draws it, where it also
// prints with modules of at least the printable module's dots on the label printer; otherwise TooNarrow
// (or TooLow) naming the smallest whole millimetres that give both. moduleDots, when given, receives
// the module's dots on that printer.
BarcodeResult renderPrintableBarcode(const QString& content, QSize window, bool enlarged,
                                     const PrintableModule& printable, std::int32_t* moduleDots = nullptr);
// The same for a linear symbol already encoded (any symbology, its minimum X-dimension in printable).
BarcodeResult renderPrintableLinearCode(const CodeSymbol& symbol, QSize window, bool enlarged,
                                        const PrintableModule& printable, std::int32_t* moduleDots = nullptr);

// How start-up reaches the renderer, so that a test can put a broken one in its place.
using BarcodeRenderer =
    std::function<BarcodeResult(const QString& content, double widthMm, double heightMm, bool enlarged)>;
