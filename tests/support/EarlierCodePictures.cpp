// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/EarlierCodePictures.h"

#include "elements/CodeDrawing.h"

#include <QPainter>

#include <cmath>

namespace {

int roundedEdge(double start, double modulePixels, int column) {
    return static_cast<int>(std::lround(start + modulePixels * column));
}

QString humanReadableText(const CodeSymbol& symbol) {
    QString text;
    for (const CodeSymbol::HumanReadable& run : symbol.humanReadable)
        text += run.text;
    return text;
}

} // namespace

QImage trimmedBarcodePicture(const CodeSymbol& symbol, double modulePixels, int barHeight, int textPixels,
                             bool enlarged, int width) {
    const double start = enlarged ? 0.0 : 1.0;
    if (enlarged)
        modulePixels = static_cast<double>(width) / symbol.columns;
    else
        width = roundedEdge(start, modulePixels, symbol.columns) + 1;
    const int textHeight = textPixels > 0 ? textPixels + 2 : 0;
    QImage picture(width, 1 + barHeight + textHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int column = 0; column < symbol.columns; ++column) {
        if (!symbol.isDark(0, column))
            continue;
        const int left = roundedEdge(start, modulePixels, column);
        const int right = roundedEdge(start, modulePixels, column + 1);
        painter.fillRect(left, 1, right - left, barHeight, Qt::black);
    }
    if (textPixels > 0) {
        painter.setFont(codeTextFont(textPixels));
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 1 + barHeight, width, textHeight), Qt::AlignHCenter | Qt::AlignTop,
                         humanReadableText(symbol));
    }
    return picture;
}

QImage stretchedQrPicture(const CodeSymbol& symbol, int side) {
    constexpr int Margin = 2;
    const double modulePixels = static_cast<double>(side) / (symbol.columns + 2 * Margin);
    const double start = Margin * modulePixels;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int row = 0; row < symbol.rows; ++row) {
        const int top = roundedEdge(start, modulePixels, row);
        const int bottom = roundedEdge(start, modulePixels, row + 1);
        for (int column = 0; column < symbol.columns; ++column) {
            if (!symbol.isDark(row, column))
                continue;
            const int left = roundedEdge(start, modulePixels, column);
            const int right = roundedEdge(start, modulePixels, column + 1);
            painter.fillRect(left, top, right - left, bottom - top, Qt::black);
        }
    }
    return picture;
}
