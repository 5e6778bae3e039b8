// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/VectorPainting.h"

#include <QPainter>

#include <map>
#include <utility>
#include <vector>

namespace {

using Run = std::pair<int, int>; // first column, one past the last

// Reads the row as 32-bit pixels, so the picture must already be in such a format, and y, from and
// to must lie within it. Dark pixels at columns 2, 3, 4 and 7 give the runs (2, 5) and (7, 8).
std::vector<Run> darkRuns(const QImage& picture, int y, int from, int to) {
    std::vector<Run> runs;
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    int x = from;
    while (x < to) {
        while (x < to && qGray(line[x]) >= 128)
            ++x;
        const int start = x;
        while (x < to && qGray(line[x]) < 128)
            ++x;
        // Light pixels at the end of the row leave start equal to to, which is no run.
        if (x > start)
            runs.emplace_back(start, x);
    }
    return runs;
}

} // namespace

void paintDarkPixels(QPainter& painter, const QImage& picture, const QRectF& box, const QRect& region) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return;
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    // Clipping to the picture keeps the row reads below inside its pixels.
    const QRect area = region.intersected(pixels.rect());
    // The scale comes from the whole picture, not the region, so a part is painted where it lies
    // in the full box.
    const double scaleX = box.width() / pixels.width();
    const double scaleY = box.height() / pixels.height();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const auto fill = [&](const Run& run, int top, int bottom) {
        painter.drawRect(QRectF(box.left() + run.first * scaleX, box.top() + top * scaleY,
                                (run.second - run.first) * scaleX, (bottom - top) * scaleY));
    };
    std::map<Run, int> open; // runs still growing down, by their top row
    // One step past the last row, with no runs, closes what is still open; without it, runs
    // reaching the bottom would not be painted.
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        const std::vector<Run> runs =
            y <= area.bottom() ? darkRuns(pixels, y, area.left(), area.right() + 1) : std::vector<Run>{};
        std::map<Run, int> next;
        for (const Run& run : runs) {
            const auto found = open.find(run);
            // A run with the same two ends as one in the row above keeps that one's top row; if
            // either end differs, it starts anew here.
            next.emplace(run, found == open.end() ? y : found->second);
        }
        for (const auto& [run, top] : open) {
            // A run that does not go on ends above this row: (3, 6) on rows 2 to 4 is filled at y
            // = 5 as one rectangle three rows high.
            if (next.find(run) == next.end())
                fill(run, top, y);
        }
        open = std::move(next);
    }
    painter.restore();
}

namespace {

// A module's rectangle in the picture's pixels.
QRect moduleRect(const ModuleGrid& grid, std::int32_t row, std::int32_t first, std::int32_t end) {
    return QRect(grid.topLeft.x() + first * grid.moduleWidth, grid.topLeft.y() + row * grid.rowHeight,
                 (end - first) * grid.moduleWidth, grid.rowHeight);
}

// Calls paint with the row, the first dark column and the column after the last, so neighbouring
// dark modules become one rectangle without seams between them.
template <typename Paint> void forEachDarkRun(const CodeSymbol& symbol, Paint paint) {
    for (std::int32_t row = 0; row < symbol.rows; ++row) {
        std::int32_t column = 0;
        while (column < symbol.columns) {
            while (column < symbol.columns && !symbol.isDark(row, column))
                ++column;
            const std::int32_t first = column;
            while (column < symbol.columns && symbol.isDark(row, column))
                ++column;
            if (column > first)
                paint(row, first, column);
        }
    }
}

} // namespace

// Works in two passes: the modules are first drawn into a scratch picture and compared with the
// real one, and the output is touched just when they agree. A caller that gets false can therefore
// still paint another way.
bool paintCodeModules(QPainter& painter, const CodeSymbol& symbol, const ModuleGrid& grid,
                      const QImage& picture, const QRect& region, const QRectF& box) {
    // The dark list must hold one entry for each module of the grid. The product is taken in
    // size_t so that it does not overflow 32 bits.
    if (symbol.empty() || picture.isNull() || grid.moduleWidth <= 0 || grid.rowHeight <= 0 ||
        static_cast<std::size_t>(symbol.rows) * static_cast<std::size_t>(symbol.columns) !=
            symbol.dark.size())
        return false;
    // The modules drawn into the picture's pixels must be the picture itself.
    QImage check(picture.size(), QImage::Format_RGB32);
    check.fill(Qt::white);
    {
        // This painter ends with its block, before the scratch picture's pixels are read.
        QPainter modules(&check);
        forEachDarkRun(symbol, [&](std::int32_t row, std::int32_t first, std::int32_t end) {
            modules.fillRect(moduleRect(grid, row, first, end), Qt::black);
        });
    }
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    // Pixels outside the region are not compared, so whatever is drawn there, such as a text line,
    // does not prevent a match.
    const QRect area = region.intersected(pixels.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* drawn = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        const auto* expected = reinterpret_cast<const QRgb*>(check.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // Both sides are split at the same threshold, so shades of grey do not matter, but a
            // single pixel on the wrong side refuses the whole symbol.
            if ((qGray(drawn[x]) < 128) != (qGray(expected[x]) < 128))
                return false;
        }
    }
    const double scaleX = box.width() / pixels.width();
    const double scaleY = box.height() / pixels.height();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The modules below are drawn for the whole symbol, so the clip holds them to the region.
    // Intersecting keeps any clip the caller has already set.
    painter.setClipRect(QRectF(box.left() + area.left() * scaleX, box.top() + area.top() * scaleY,
                               area.width() * scaleX, area.height() * scaleY),
                        Qt::IntersectClip);
    forEachDarkRun(symbol, [&](std::int32_t row, std::int32_t first, std::int32_t end) {
        const QRect r = moduleRect(grid, row, first, end);
        painter.drawRect(QRectF(box.left() + r.left() * scaleX, box.top() + r.top() * scaleY,
                                r.width() * scaleX, r.height() * scaleY));
    });
    painter.restore();
    return true;
}
