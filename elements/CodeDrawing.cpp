// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/CodeDrawing.h"

#include "base/PictureBound.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>

namespace {

// Turns a symbol's grid of modules into pixels, with every module a whole number of pixels. A
// caller first asks for the pitch that fits the box and for the centred position, puts both into a
// frame, then has the symbol painted from that frame into a fresh white picture. Linear codes go
// through bar and text drawing, 2-D codes through row-by-row fills, and both clip to the picture.
// Text is measured and drawn with one font, so the measured extent places the drawn run, and
// recent measurements are remembered per thread.
constexpr QRgb Black = 0xFF000000;

const QString TextFamily = QStringLiteral("DejaVu Sans");

// Row heights count only when there is one for each row; with any other number each row is one
// module high. Three rows of heights 3, 3 and 3 give 9, three rows without heights give 3.
// drawMatrixModules makes the same test, so the measured height and the drawn height agree.
std::int64_t gridHeightModules(const CodeSymbol& symbol) {
    if (symbol.linear) {
        return 1;
    }
    if (symbol.rowHeights.size() == static_cast<std::size_t>(symbol.rows)) {
        return std::accumulate(symbol.rowHeights.begin(), symbol.rowHeights.end(), std::int64_t{0});
    }
    return symbol.rows;
}

// The pixel rows [top, bottom) of the box's columns [left, right) turned black, clipped to the box.
// The picture's bits are taken once: a scan line asked for row by row checks for sharing every time.
void fillBlack(QImage& image, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    // The edges stay 64-bit until they are clipped, so a frame far outside the box cannot wrap
    // into it. A rectangle with nothing left after clipping returns before the pixels are touched.
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, image.width());
    bottom = std::min<std::int64_t>(bottom, image.height());
    if (left >= right || top >= bottom)
        return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (std::int64_t y = top; y < bottom; ++y) {
        // The stride is in bytes, so the row offset is added before the cast to 4-byte pixels.
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(line + left, line + right, Black);
    }
}

// Copies the pixel row from of the columns [left, right) onto the rows [top, bottom), all clipped to
// the box.
void repeatRow(QImage& image, std::int64_t from, std::int64_t left, std::int64_t right, std::int64_t top,
               std::int64_t bottom) {
    // One clipped column range serves both the source and the target rows. The source row is not
    // clamped: outside the picture there is nothing to copy.
    left = std::max<std::int64_t>(left, 0);
    right = std::min<std::int64_t>(right, image.width());
    top = std::max<std::int64_t>(top, 0);
    bottom = std::min<std::int64_t>(bottom, image.height());
    if (left >= right || from < 0 || from >= image.height())
        return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto* source = reinterpret_cast<const QRgb*>(bits + from * stride) + left;
    for (std::int64_t y = top; y < bottom; ++y)
        std::copy(source, source + (right - left), reinterpret_cast<QRgb*>(bits + y * stride) + left);
}

void drawLinearBars(QImage& image, const CodeSymbol& symbol, const CodeFrame& frame) {
    const std::int64_t mp = frame.modulePixels;
    // A frame starting above the box has its first visible row at 0. Without the clamp the pattern
    // row would be clipped away and there would be nothing to repeat. The bottom still counts from
    // the unclamped top: top -5 with 100 pixels of bars fills rows 0 to 94.
    const std::int64_t top = std::max<std::int64_t>(frame.top, 0);
    const std::int64_t barsBottom = static_cast<std::int64_t>(frame.top) + frame.barHeight;
    // Guard bars reach down beside the text, to half its height.
    const std::int64_t guardBottom =
        frame.textPixels > 0 ? std::max<std::int64_t>(barsBottom, frame.textTop + frame.textPixels / 2)
                             : barsBottom;
    // Every pixel row of the bars is the same: the first is drawn bar by bar, the others are copies of
    // it, the guard bars' longer parts drawn after.
    const std::int64_t symbolLeft = frame.left;
    const std::int64_t symbolRight = frame.left + static_cast<std::int64_t>(symbol.columns) * mp;
    if (top < barsBottom) {
        for (std::int32_t column = 0; column < symbol.columns; ++column) {
            if (!symbol.isDark(0, column)) {
                continue;
            }
            const std::int64_t x = frame.left + column * mp;
            fillBlack(image, x, top, x + mp, top + 1);
        }
        repeatRow(image, top, symbolLeft, symbolRight, top + 1, barsBottom);
    }
    // isDark checks no bounds, so the column range is tested first; light columns are passed over.
    // With bars ending at 100 and 20-pixel text from 102, the guards run on to 112. Without text
    // the extension is empty.
    for (const std::int32_t column : symbol.guardColumns) {
        if (column < 0 || column >= symbol.columns || !symbol.isDark(0, column)) {
            continue;
        }
        const std::int64_t x = frame.left + column * mp;
        fillBlack(image, x, std::max(top, barsBottom), x + mp, guardBottom);
    }
    if (symbol.bearerModules > 0) {
        // Bearer bars above and below the bars, framing the quiet zones: a skewed scan line then meets
        // a bar of its own instead of reading a short symbol.
        const std::int64_t thickness = symbol.bearerModules * mp;
        // At 2 pixels a module, a grid at 40 with 100 columns, quiet zones of 10 and bearers of 4
        // modules has its light area from 20 to 260 and its frame from 12 to 268. The frame lies
        // outside the bars and quiet zones, so a box without that room cuts it off.
        const std::int64_t outerLeft = frame.left - symbol.quiet.left * mp;
        const std::int64_t outerRight = frame.left + (symbol.columns + symbol.quiet.right) * mp;
        fillBlack(image, outerLeft - thickness, frame.top - thickness, outerRight + thickness, frame.top);
        fillBlack(image, outerLeft - thickness, barsBottom, outerRight + thickness, barsBottom + thickness);
        // The side pieces span only the bars' height, as the horizontal ones already cover the
        // corners.
        fillBlack(image, outerLeft - thickness, frame.top, outerLeft, barsBottom);
        fillBlack(image, outerRight, frame.top, outerRight + thickness, barsBottom);
    }
}

void drawMatrixModules(QImage& image, const CodeSymbol& symbol, const CodeFrame& frame) {
    const std::int64_t mp = frame.modulePixels;
    const bool ownHeights = symbol.rowHeights.size() == static_cast<std::size_t>(symbol.rows);
    std::int64_t y = frame.top;
    for (std::int32_t row = 0; row < symbol.rows; ++row) {
        const std::int64_t height = mp * (ownHeights ? symbol.rowHeights[static_cast<std::size_t>(row)] : 1);
        for (std::int32_t column = 0; column < symbol.columns;) {
            if (!symbol.isDark(row, column)) {
                ++column;
                continue;
            }
            // A run of dark modules is one fill.
            std::int32_t end = column + 1;
            // With the grid at 10 and 4 pixels a module, dark columns 3 to 5 become one fill from
            // 22 up to, but not including, 34.
            while (end < symbol.columns && symbol.isDark(row, end)) {
                ++end;
            }
            fillBlack(image, frame.left + column * mp, y, frame.left + end * mp, y + height);
            column = end;
        }
        // Rows without dark modules move the position down too, or the rows after them would close
        // the gap.
        y += height;
    }
}

void drawHumanReadable(QImage& image, const CodeSymbol& symbol, const CodeFrame& frame) {
    if (frame.textPixels <= 0 || symbol.humanReadable.empty()) {
        return;
    }
    QPainter painter(&image);
    painter.setFont(codeTextFont(frame.textPixels));
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    for (const CodeSymbol::HumanReadable& run : symbol.humanReadable) {
        const CodeTextExtent extent = measureCodeText(run.text, frame.textPixels);
        // Dividing by 2.0 keeps half columns. A run between columns 3 and 45 in a grid at 20 with
        // 2 pixels a module is centred on 68; a width of 31 then starts at 52.5, floored to 52.
        const double centre = frame.left + (run.fromColumn + run.toColumn) / 2.0 * frame.modulePixels;
        const auto textLeft = static_cast<std::int32_t>(std::floor(centre - extent.width / 2.0));
        // drawText takes the pen position on the baseline. The extent's left is zero or negative,
        // so subtracting it moves the pen right until the ink starts at textLeft, and the ascent
        // leads from the line's top to its baseline.
        painter.drawText(QPoint(textLeft - extent.left, frame.textTop + extent.ascent), run.text);
    }
}

} // namespace

std::int64_t codeWidthModules(const CodeSymbol& symbol) {
    return static_cast<std::int64_t>(symbol.columns) + symbol.quiet.left + symbol.quiet.right;
}

std::int64_t codeHeightModules(const CodeSymbol& symbol) {
    return gridHeightModules(symbol) + symbol.quiet.top + symbol.quiet.bottom;
}

std::int32_t fittingModulePixels(const CodeSymbol& symbol, QSize box, std::int32_t margin) {
    if (symbol.empty()) {
        return 0;
    }
    // A box of 400 with margin 10 leaves 380, and a symbol of 120 modules with its quiet zones
    // gets 3 pixels a module. Margins wider than the box make this negative, which the clamp at
    // the end turns into 0.
    const std::int64_t width = static_cast<std::int64_t>(box.width()) - 2 * static_cast<std::int64_t>(margin);
    std::int64_t pixels = width / std::max<std::int64_t>(1, codeWidthModules(symbol));
    if (!symbol.linear) {
        const std::int64_t height =
            static_cast<std::int64_t>(box.height()) - 2 * static_cast<std::int64_t>(margin);
        pixels = std::min(pixels, height / std::max<std::int64_t>(1, codeHeightModules(symbol)));
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pixels, 0, MaxPictureSide));
}

// In a box of 400, 120 modules of 3 pixels leave 40 over: 20 go to the left, and a left quiet zone
// of 10 modules adds 30, so the grid starts at 50. An odd leftover pixel goes to the right. A
// symbol wider than the box can give a negative position.
std::int32_t centredGridLeft(const CodeSymbol& symbol, std::int32_t boxWidth, std::int32_t modulePixels) {
    const std::int64_t width = codeWidthModules(symbol) * modulePixels;
    return static_cast<std::int32_t>((boxWidth - width) / 2 +
                                     static_cast<std::int64_t>(symbol.quiet.left) * modulePixels);
}

// A linear code counts here as one module high, whatever its bar height, so the result does not
// centre its bars.
std::int32_t centredGridTop(const CodeSymbol& symbol, std::int32_t boxHeight, std::int32_t modulePixels) {
    const std::int64_t height = codeHeightModules(symbol) * modulePixels;
    return static_cast<std::int32_t>((boxHeight - height) / 2 +
                                     static_cast<std::int64_t>(symbol.quiet.top) * modulePixels);
}

QImage drawCodeSymbol(const CodeSymbol& symbol, QSize box, const CodeFrame& frame) {
    // The grid size must match exactly because isDark indexes without a check. The empty test
    // comes first, so columns and rows are positive before they are cast to unsigned and
    // multiplied.
    if (symbol.empty() || frame.modulePixels < 1 || box.isEmpty() ||
        !pictureSizeAllowed(box.width(), box.height()) ||
        symbol.dark.size() !=
            static_cast<std::size_t>(symbol.columns) * static_cast<std::size_t>(symbol.rows)) {
        return QImage();
    }
    // The fill helpers write whole 4-byte pixels, so the format must stay a 32-bit one. A new
    // QImage has undefined contents until it is filled, and it is null when its memory cannot be
    // had.
    QImage image(box, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::white);
    if (symbol.linear) {
        drawLinearBars(image, symbol, frame);
        drawHumanReadable(image, symbol, frame);
    } else {
        drawMatrixModules(image, symbol, frame);
    }
    return image;
}

// The size is in pixels, so it does not depend on the device's resolution. Qt refuses pixel sizes
// of zero or less, hence the minimum of 1.
QFont codeTextFont(std::int32_t pixels) {
    QFont font(TextFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(pixels, 1));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

namespace {

CodeTextExtent measuredCodeText(const QString& text, std::int32_t pixels) {
    // Metrics are taken against a picture of the drawing's own format, so they follow that
    // device's resolution rather than a screen's. The static is built once and only read
    // afterwards.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    const QFontMetrics metrics(codeTextFont(pixels), &device);
    const QRect ink = metrics.boundingRect(text);
    // The extent covers both the advance and the ink, which may overhang either end. QRect's right
    // edge is inclusive, hence the 1: ink from -1 to 40 with an advance of 40 gives left -1 and
    // width 42.
    const std::int32_t left = std::min(0, ink.left());
    const std::int32_t right = std::max(metrics.horizontalAdvance(text), ink.right() + 1);
    return {left, right - left, metrics.height(), metrics.ascent()};
}

// The last lines measured on this thread. Fitting a barcode's text measures the same line at the same
// size more than once (the smallest size and the target, then the search, then the size found), and
// every measurement takes Qt's process-wide font lock, which the other workers of a batch wait for.
class RecentCodeTexts {
public:
    std::optional<CodeTextExtent> find(const QString& text, std::int32_t pixels) const {
        // The filled flag keeps an unused entry from answering for an empty text at size 0, which
        // would equal its default values.
        for (const Entry& entry : entries_)
            if (entry.filled && entry.pixels == pixels && entry.text == text)
                return entry.extent;
        return std::nullopt;
    }
    // Entries are replaced in the order they were stored, not by last use: the ninth overwrites
    // the first. Duplicates are not looked for, so find must have missed before.
    void keep(const QString& text, std::int32_t pixels, CodeTextExtent extent) {
        entries_[next_] = {true, text, pixels, extent};
        next_ = (next_ + 1) % entries_.size();
    }

private:
    struct Entry {
        bool filled = false;
        QString text;
        std::int32_t pixels = 0;
        CodeTextExtent extent;
    };
    std::array<Entry, 8> entries_;
    std::size_t next_ = 0;
};

} // namespace

CodeTextExtent measureCodeText(const QString& text, std::int32_t pixels) {
    // Each thread has its own store, so lookups need no lock. The key is the size as asked for,
    // before codeTextFont raises it to 1.
    thread_local RecentCodeTexts recent;
    if (const std::optional<CodeTextExtent> known = recent.find(text, pixels))
        return *known;
    const CodeTextExtent extent = measuredCodeText(text, pixels);
    recent.keep(text, pixels, extent);
    return extent;
}
