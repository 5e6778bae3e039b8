// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/VectorPainting.h"

#include <QPainter>

#include <map>
#include <utility>
#include <vector>

namespace {

using Run = std::pair<int, int>; // first column, one past the last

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
    const QRect area = region.intersected(pixels.rect());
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
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        const std::vector<Run> runs =
            y <= area.bottom() ? darkRuns(pixels, y, area.left(), area.right() + 1) : std::vector<Run>{};
        std::map<Run, int> next;
        for (const Run& run : runs) {
            const auto found = open.find(run);
            next.emplace(run, found == open.end() ? y : found->second);
        }
        for (const auto& [run, top] : open) {
            if (next.find(run) == next.end())
                fill(run, top, y);
        }
        open = std::move(next);
    }
    painter.restore();
}
