// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/CodeSymbol.h"
#include "elements/CodeTextLine.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <span>

// The drawing of a code at a pitch: the design's 10 pixels a millimetre, or a printer's dots. Every
// module is the same whole number of the output's pixels, so equal modules come out equally wide on
// any output and no bar is resampled; quiet zones are white, the modules pure black on pure white,
// which is what a black-only printer burns without dithering.

// Where a code lies in a box of whole pixels. The grid's top-left corner is at (left, top); a linear
// code's bars run barHeight pixels down from there, with the human-readable text from textTop on at
// textPixels a line (0: no text); a 2-D code's rows take their modules' height.
struct CodeFrame {
    std::int32_t modulePixels = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t barHeight = 0;
    std::int32_t textTop = 0;
    std::int32_t textPixels = 0;
};

// The symbol's width and height in modules, quiet zones included (a linear code's height counts its
// one row).
std::int64_t codeWidthModules(const CodeSymbol& symbol);
std::int64_t codeHeightModules(const CodeSymbol& symbol);

// The most whole pixels a module with which the symbol and its quiet zones fit the box, keeping margin
// light pixels inside each of the box's edges; only the width counts for a linear code, whose bars
// take the height they are given. 0 when not even one pixel a module fits.
std::int32_t fittingModulePixels(const CodeSymbol& symbol, QSize box, std::int32_t margin = 0);

// The grid's first column (and for a 2-D code its first row) that centres the symbol with its quiet
// zones in the box: where the whole-module symbol is narrower than the box by a fraction of a module,
// the leftover is shared on both sides.
std::int32_t centredGridLeft(const CodeSymbol& symbol, std::int32_t boxWidth, std::int32_t modulePixels);
std::int32_t centredGridTop(const CodeSymbol& symbol, std::int32_t boxHeight, std::int32_t modulePixels);

// The symbol drawn into a white box of the given size as the frame places it; a null image for an
// empty symbol, a frame of no module width or a box beyond the picture bound. Modules and text outside
// the box are cut off. shapedText, when given, holds the human-readable runs already shaped at the
// frame's text size, one line a run in the symbol's order (as the text fit measured them); runs
// without one are shaped here.
QImage drawCodeSymbol(const CodeSymbol& symbol, QSize box, const CodeFrame& frame,
                      std::span<const CodeTextLine> shapedText = {});

// The symbol's human-readable runs, to be shaped at the sizes a text fit tries.
CodeTextRuns codeTextRuns(const CodeSymbol& symbol);
