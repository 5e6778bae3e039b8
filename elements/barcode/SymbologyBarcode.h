// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// The barcode in a window of W x H design pixels. A linear code fills the window's width as closely as
// whole modules allow, quiet zones included, and keeps its height; a 2-D code takes the window's width
// as its side (with its quiet zone), its height following from its rows. A module narrower than the
// symbology's minimum X-dimension, or than one that prints as two dots of a 203-dpi printer, is
// refused with the width that holds one.
SymbologyBarcode renderSymbologyBarcode(Symbology symbology, const QString& content, QSize window,
                                        bool enlarged);
SymbologyBarcode renderSymbologyBarcode(Symbology symbology, const QString& content, double widthMm,
                                        double heightMm, bool enlarged = false);
