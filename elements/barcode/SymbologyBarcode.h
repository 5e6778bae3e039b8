// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/PrintableModule.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/ContentProblem.h"
#include "elements/barcode/Symbology.h"

#include <QSize>
#include <QString>

#include <optional>

// A barcode element's picture in any symbology: what the panel's OK, a batch row and a resize draw. A
// CODE-128 barcode is drawn exactly as it always was; the others from their module grid.
struct SymbologyBarcode {
    BarcodeResult drawing;
    // Set when the content breaks its symbology's rules; drawing.failure is then not None either.
    std::optional<ContentProblem> contentProblem;

    bool ok() const { return drawing.ok(); }
    // The panel's error box; empty for none.
    QString failureText() const;
    // Why the barcode was not drawn, in one line for scripts; empty for none.
    QString skipReason() const;
};

// The barcode drawn into a box of the output's pixels at a pitch (pixelsPerMm: the design's 10, a
// printer's dots a millimetre), the picture the box itself, the symbol centred in it, every module the
// same whole number of pixels, the most with which the symbol and its quiet zones fit. A linear code
// fits the box's width and takes its height for the bars above its text; a 2-D code fits the box both
// ways. At the design's pitch a module narrower than the symbology's minimum X-dimension, or than one
// that prints as two dots of a 203-dpi printer, is refused with the width that holds one. Not for
// CODE-128, which drawBarcode draws.
SymbologyBarcode drawSymbologyBarcode(Symbology symbology, const QString& content, QSize box,
                                      double pixelsPerMm);

// The barcode in a window of W x H design pixels, CODE-128 as renderBarcodeInWindow draws it.
SymbologyBarcode renderSymbologyBarcode(Symbology symbology, const QString& content, QSize window,
                                        bool enlarged);
SymbologyBarcode renderSymbologyBarcode(Symbology symbology, const QString& content, double widthMm,
                                        double heightMm, bool enlarged = false);

// The barcode as the panel takes it: drawn in the window, and with modules of at least the printable
// module on the label printer in the dots the window covers; a finer one is refused with the width
// (a 2-D code's side) in whole millimetres that prints. *moduleDots gets the module's dots on success.
SymbologyBarcode renderPrintableSymbologyBarcode(Symbology symbology, const QString& content, QSize window,
                                                 bool enlarged, const PrintableModule& printable,
                                                 std::int32_t* moduleDots = nullptr);
