// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qr/ModuleMatrix.h"

#include <optional>
#include <string>
#include <vector>

// A finished symbol drawn as vectors: SVG and EPS text that any size of print or screen draws
// exactly, since a module is a square of the drawing's own units rather than a set of pixels.
//
// The drawing is one light square for the symbol and its quiet zone, and one path of the dark
// modules over it, each row's run of dark modules one rectangle of that path. A light square of its
// own keeps the quiet zone light on a dark page, where a scanner would otherwise lose the symbol.

// A run of dark modules in one row of the symbol: columns [column, column + length).
struct DarkRun {
    int row = 0;
    int column = 0;
    int length = 0;
};

// The dark runs of a finished symbol, row by row from the top, left to right within a row.
std::vector<DarkRun> darkRuns(const ModuleMatrix& symbol);

// How the drawing is laid out: the quiet zone in modules on every side, and the side of the whole
// square in the format's units (SVG user units, which are CSS pixels; EPS points). Without a side,
// a module is one unit.
struct VectorLayout {
    int margin = 1;
    std::optional<int> side;
};

// The SVG document (UTF-8, with an XML declaration) and the EPS file (DSC 3.0 with a bounding box
// of the whole square) of the symbol; empty for an empty symbol or a negative margin.
std::string symbolAsSvg(const ModuleMatrix& symbol, const VectorLayout& layout);
std::string symbolAsEps(const ModuleMatrix& symbol, const VectorLayout& layout);
