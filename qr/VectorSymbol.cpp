// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/VectorSymbol.h"

#include <cstdint>

namespace {

// The number of modules on a side of the drawing, quiet zone included.
std::int64_t modulesPerSide(const ModuleMatrix& symbol, int margin) {
    return std::int64_t(symbol.symbolSize()) + 2 * std::int64_t(margin);
}

bool drawable(const ModuleMatrix& symbol, const VectorLayout& layout) {
    return symbol.symbolSize() > 0 && layout.margin >= 0 && (!layout.side || *layout.side > 0);
}

} // namespace

std::vector<DarkRun> darkRuns(const ModuleMatrix& symbol) {
    std::vector<DarkRun> runs;
    const int size = symbol.symbolSize();
    for (int row = 0; row < size; ++row) {
        int column = 0;
        while (column < size) {
            if (symbol.at(row, column) == 0) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < size && symbol.at(row, column) != 0)
                ++column;
            runs.push_back({row, start, column - start});
        }
    }
    return runs;
}

// The viewBox counts modules, so the width and height given scale every module alike, whatever
// fraction of a pixel that makes; crispEdges asks renderers not to blur the edges between modules.
std::string symbolAsSvg(const ModuleMatrix& symbol, const VectorLayout& layout) {
    if (!drawable(symbol, layout))
        return {};
    const std::int64_t modules = modulesPerSide(symbol, layout.margin);
    const std::string side = std::to_string(layout.side ? std::int64_t(*layout.side) : modules);
    const std::string extent = std::to_string(modules);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      side + "\" height=\"" + side + "\" viewBox=\"0 0 " + extent + " " + extent +
                      "\" shape-rendering=\"crispEdges\">\n"
                      "<rect x=\"0\" y=\"0\" width=\"" +
                      extent + "\" height=\"" + extent + "\" fill=\"#FFFFFF\"/>\n<path fill=\"#000000\" d=\"";
    bool first = true;
    for (const DarkRun& run : darkRuns(symbol)) {
        if (!first)
            svg += ' ';
        first = false;
        svg += 'M' + std::to_string(run.column + layout.margin) + ',' +
               std::to_string(run.row + layout.margin) + 'h' + std::to_string(run.length) + "v1h-" +
               std::to_string(run.length) + 'z';
    }
    svg += "\"/>\n</svg>\n";
    return svg;
}

// PostScript counts y upwards, so row r of the symbol is the band from modules - margin - r - 1 to
// modules - margin - r. One procedure draws a run so that the path stays small; it lives in a
// dictionary of its own, and save and restore leave the including document's state as it was.
std::string symbolAsEps(const ModuleMatrix& symbol, const VectorLayout& layout) {
    if (!drawable(symbol, layout))
        return {};
    const std::int64_t modules = modulesPerSide(symbol, layout.margin);
    const std::string side = std::to_string(layout.side ? std::int64_t(*layout.side) : modules);
    const std::string extent = std::to_string(modules);
    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n"
                      "%%BoundingBox: 0 0 " +
                      side + " " + side +
                      "\n"
                      "%%Creator: pinvaro-qr\n"
                      "%%Title: QR code\n"
                      "%%Pages: 1\n"
                      "%%EndComments\n"
                      "save\n"
                      "2 dict begin\n"
                      "/R { moveto dup 0 rlineto 0 1 rlineto neg 0 rlineto closepath } bind def\n" +
                      side + " " + extent + " div dup scale\n" + "1 setgray 0 0 moveto " + extent +
                      " 0 rlineto 0 " + extent + " rlineto " + extent +
                      " neg 0 rlineto closepath fill\n"
                      "0 setgray newpath\n";
    for (const DarkRun& run : darkRuns(symbol)) {
        const std::int64_t y = modules - layout.margin - run.row - 1;
        eps += std::to_string(run.length) + ' ' + std::to_string(run.column + layout.margin) + ' ' +
               std::to_string(y) + " R\n";
    }
    eps += "fill\nend\nrestore\nshowpage\n%%EOF\n";
    return eps;
}
