// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/ShownSymbol.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The picture's lightness over a white label, one byte a pixel.
QImage lightness(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_Grayscale8);
    QImage onWhite(picture.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, picture);
    return onWhite.convertToFormat(QImage::Format_Grayscale8);
}

// Dark as a black-only printer burns it: anything at least half black.
bool isDarkPixel(const QImage& grey, int x, int y) {
    return grey.constScanLine(y)[x] < 128;
}

// The columns at which a linear symbol's row changes colour, from its first bar's left edge to its
// last bar's right edge.
std::vector<int> moduleEdges(const CodeSymbol& symbol) {
    std::vector<int> edges;
    for (int column = 0; column < symbol.columns; ++column) {
        const bool dark = symbol.isDark(0, column);
        const bool before = column > 0 && symbol.isDark(0, column - 1);
        if (dark != before)
            edges.push_back(column);
    }
    if (symbol.columns > 0 && symbol.isDark(0, symbol.columns - 1))
        edges.push_back(symbol.columns);
    return edges;
}

// The pixel columns at which one row of the picture changes colour, from its first dark pixel's left
// edge to its last dark pixel's right edge.
std::vector<int> pixelEdges(const QImage& picture, int y) {
    std::vector<int> edges;
    bool before = false;
    for (int x = 0; x < picture.width(); ++x) {
        const bool dark = isDarkPixel(picture, x, y);
        if (dark != before)
            edges.push_back(x);
        before = dark;
    }
    if (before)
        edges.push_back(picture.width());
    return edges;
}

struct RowFit {
    double firstEdge = 0; // the first bar's left edge, in pixels
    double modulePixels = 0;
};

// Whether a row's edges are the symbol's edges at one module width: the width and offset fitted to all
// edges by least squares, each edge within a pixel of the fit (less for modules under two pixels, so
// that a bar one module wider or narrower never passes).
std::optional<RowFit> fitRow(const std::vector<int>& pixels, const std::vector<int>& modules) {
    if (pixels.size() != modules.size() || modules.size() < 2)
        return std::nullopt;
    const double n = static_cast<double>(modules.size());
    double sumM = 0, sumP = 0, sumMM = 0, sumMP = 0;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        sumM += modules[i];
        sumP += pixels[i];
        sumMM += static_cast<double>(modules[i]) * modules[i];
        sumMP += static_cast<double>(modules[i]) * pixels[i];
    }
    const double spread = n * sumMM - sumM * sumM;
    if (spread <= 0)
        return std::nullopt;
    const double width = (n * sumMP - sumM * sumP) / spread;
    const double offset = (sumP - width * sumM) / n;
    if (width < 1.0)
        return std::nullopt;
    const double tolerance = std::clamp(width * 0.45, 0.5, 1.0);
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (std::abs(offset + width * modules[i] - pixels[i]) > tolerance)
            return std::nullopt;
    }
    return RowFit{offset + width * modules.front(), width};
}

// The fit of the rows that show the symbol, when at least a third of the picture's rows do.
std::optional<RowFit> fitLinearSymbol(const QImage& picture, const CodeSymbol& symbol) {
    if (picture.isNull() || symbol.empty() || !symbol.linear)
        return std::nullopt;
    const std::vector<int> modules = moduleEdges(symbol);
    const QImage grey = lightness(picture);
    const int needed = (grey.height() + 2) / 3;
    std::optional<RowFit> first;
    int matching = 0;
    for (int y = 0; y < grey.height() && matching < needed; ++y) {
        if (matching + (grey.height() - y) < needed)
            return std::nullopt;
        if (const std::optional<RowFit> fit = fitRow(pixelEdges(grey, y), modules)) {
            ++matching;
            if (!first)
                first = fit;
        }
    }
    if (matching < needed)
        return std::nullopt;
    return first;
}

// The bounding box of the picture's dark pixels; empty when there are none.
QRect darkBounds(const QImage& picture) {
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (isDarkPixel(picture, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

bool showsLinearSymbol(const QImage& picture, const CodeSymbol& symbol) {
    return fitLinearSymbol(picture, symbol).has_value();
}

bool showsLinearSymbolWithoutQuietZones(const QImage& picture, const CodeSymbol& symbol) {
    const std::optional<RowFit> fit = fitLinearSymbol(picture, symbol);
    if (!fit)
        return false;
    const std::vector<int> modules = moduleEdges(symbol);
    // The light pixels before the first bar and after the last, against the quiet zones' half.
    const double before = fit->firstEdge;
    const double after =
        picture.width() - (fit->firstEdge + fit->modulePixels * (modules.back() - modules.front()));
    return before < 0.5 * fit->modulePixels * symbol.quiet.left &&
           after < 0.5 * fit->modulePixels * symbol.quiet.right;
}

bool showsGridSymbol(const QImage& picture, const CodeSymbol& symbol) {
    if (picture.isNull() || symbol.empty() || symbol.linear || symbol.rows != symbol.columns ||
        !symbol.rowHeights.empty())
        return false;
    // The finder patterns are dark at the grid's top-left, top-right and bottom-left corners: the dark
    // pixels span the grid exactly.
    const QImage grey = lightness(picture);
    const QRect grid = darkBounds(grey);
    if (grid.isEmpty())
        return false;
    const double across = static_cast<double>(grid.width()) / symbol.columns;
    const double down = static_cast<double>(grid.height()) / symbol.rows;
    if (across < 1.0 || down < 1.0)
        return false;
    for (int row = 0; row < symbol.rows; ++row) {
        const int y = grid.top() + static_cast<int>((row + 0.5) * down);
        for (int column = 0; column < symbol.columns; ++column) {
            const int x = grid.left() + static_cast<int>((column + 0.5) * across);
            if (isDarkPixel(grey, x, y) != symbol.isDark(row, column))
                return false;
        }
    }
    return true;
}
