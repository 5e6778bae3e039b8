// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/CodeSymbol.h"

#include <QImage>
#include <QPainter>

#include <numeric>

// A code's modules drawn as plainly as can be, without its text: each module a square of
// pixelsPerModule pixels (a stacked code's rows their height in modules), bars of a linear code
// barModules high, the quiet zones white and a margin of as many modules again around them, and ITF-14's
// bearer bars. What the encoders give is judged by a reader on this, apart from any drawing of labels.
inline QImage plainCodePicture(const CodeSymbol& symbol, int pixelsPerModule = 4, int barModules = 60) {
    const int p = pixelsPerModule;
    std::vector<int> rowTops;
    int gridRows = 0;
    for (int r = 0; r < symbol.rows; ++r) {
        rowTops.push_back(gridRows);
        if (symbol.linear)
            gridRows += barModules;
        else
            gridRows += symbol.rowHeights.empty() ? 1 : symbol.rowHeights[static_cast<std::size_t>(r)];
    }
    const int bearer = symbol.bearerModules;
    const int left = 2 * symbol.quiet.left + bearer + 2;
    const int top = 2 * std::max(symbol.quiet.top, bearer) + 2;
    const int width = left + symbol.columns + 2 * symbol.quiet.right + bearer + 2;
    const int height = top + gridRows + 2 * std::max(symbol.quiet.bottom, bearer) + 2;
    QImage picture(width * p, height * p, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int r = 0; r < symbol.rows; ++r) {
        const int rowHeight = (r + 1 < symbol.rows ? rowTops[static_cast<std::size_t>(r) + 1] : gridRows) -
                              rowTops[static_cast<std::size_t>(r)];
        for (int x = 0; x < symbol.columns; ++x) {
            if (symbol.isDark(r, x))
                painter.fillRect((left + x) * p, (top + rowTops[static_cast<std::size_t>(r)]) * p, p,
                                 rowHeight * p, Qt::black);
        }
    }
    if (bearer > 0) {
        // A frame around the bars and their quiet zones.
        const int frameLeft = left - symbol.quiet.left - bearer;
        const int frameRight = left + symbol.columns + symbol.quiet.right + bearer;
        const int frameTop = top - bearer;
        const int frameBottom = top + gridRows + bearer;
        painter.fillRect(frameLeft * p, frameTop * p, (frameRight - frameLeft) * p, bearer * p, Qt::black);
        painter.fillRect(frameLeft * p, (frameBottom - bearer) * p, (frameRight - frameLeft) * p, bearer * p,
                         Qt::black);
        painter.fillRect(frameLeft * p, frameTop * p, bearer * p, (frameBottom - frameTop) * p, Qt::black);
        painter.fillRect((frameRight - bearer) * p, frameTop * p, bearer * p, (frameBottom - frameTop) * p,
                         Qt::black);
    }
    return picture;
}
