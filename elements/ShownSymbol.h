// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/CodeSymbol.h"

#include <QImage>

// Whether a picture shows a symbol's modules, whatever pitch, layout or stretch it was drawn with.
// Labels saved by earlier versions hold code pictures laid out differently from today's drawing (a
// barcode trimmed to its bars and text, a QR code trimmed and stretched to a fractional module): they
// still show their tag's symbol, so a print may draw that symbol anew in whole dots a module instead of
// sampling pixels that give uneven bars. A picture that shows anything else (an edited file) is not
// recognised, and prints as it is shown.

// A linear symbol: some rows of the picture, at least a third of them, cross its bars and spaces in its
// order, each edge within a pixel of where one module width (whole or fractional, one pixel at least)
// puts it. Text, quiet zones and margins may lie around the bars, or none at all.
bool showsLinearSymbol(const QImage& picture, const CodeSymbol& symbol);

// Whether a picture that shows the linear symbol leaves its quiet zones to the label around it: the
// bars come nearer the picture's edges than half a quiet zone, as a barcode trimmed to its bars or
// stretched to fill its box ("条形码放大") has them. Drawn anew the same way, the bars stay where they
// were shown.
bool showsLinearSymbolWithoutQuietZones(const QImage& picture, const CodeSymbol& symbol);

// A 2-D symbol of square grid (a QR code): the picture's dark pixels span exactly its grid, which its
// corner finder patterns mark, and every module sampled at its centre on that grid, square or
// stretched one way, has the symbol's colour.
bool showsGridSymbol(const QImage& picture, const CodeSymbol& symbol);
