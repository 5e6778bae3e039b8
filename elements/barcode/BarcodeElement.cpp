// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodeElement.h"

#include "base/PictureBound.h"
#include "designer/LabelGeometry.h"
#include "elements/barcode/BarcodeTrim.h"
#include "elements/barcode/Code128Symbol.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace {

// Scanners need a light margin of ten modules on either side of the bars to lock on to the symbol.
constexpr std::int32_t QuietZoneModules = 10;
// Above the bars; below the text one row more, because trimming drops the window's last two rows.
constexpr std::int32_t TopMargin = 2;
constexpr std::int32_t BottomMargin = 3;
// The human-readable text is a quarter of the window's height, smaller when the bars are narrower, but
// never below a size whose digits can still be told apart.
constexpr std::int32_t MinTextPixels = 8;
// Bars shorter than a millimetre leave a hand scanner no line to sweep.
constexpr std::int32_t MinBarPixels = 10;

const QString TextFamily = QStringLiteral("DejaVu Sans");

// Thermal printers burn each dot fully or not at all, and the trim only knows white and not white:
// the text is drawn with hard edges, like every text of the render canvas.
QFont textFont(std::int32_t pixels) {
    QFont font(TextFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(pixels, 1));
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The extent of a line of text in pixels: from its left-most ink or origin to its right-most ink or
// advance, whichever lies further out, and the line's height.
struct TextExtent {
    std::int32_t left = 0; // relative to the drawing origin, 0 or negative
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t ascent = 0;
};

TextExtent measureText(const QString& text, std::int32_t pixels) {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    const QFontMetrics metrics(textFont(pixels), &device);
    const QRect ink = metrics.boundingRect(text);
    const std::int32_t left = std::min(0, ink.left());
    const std::int32_t right = std::max(metrics.horizontalAdvance(text), ink.right() + 1);
    return {left, right - left, metrics.height(), metrics.ascent()};
}

// The text keeps a pixel clear of the bars' outer edges: trimming finds the symbol's left edge by the
// first drawn column, which must be a bar's.
bool textFitsBars(const QString& text, std::int32_t pixels, std::int64_t barsWidth) {
    return measureText(text, pixels).width + 2 <= barsWidth;
}

// The largest text size from MinTextPixels up to the target whose line fits under the bars; nullopt
// when not even the smallest does.
std::optional<std::int32_t> fittingTextPixels(const QString& text, std::int32_t target,
                                              std::int64_t barsWidth) {
    if (target < MinTextPixels || !textFitsBars(text, MinTextPixels, barsWidth)) {
        return std::nullopt;
    }
    std::int32_t low = MinTextPixels; // fits
    std::int32_t high = target;
    while (low < high) {
        const std::int32_t middle = low + (high - low + 1) / 2;
        if (textFitsBars(text, middle, barsWidth)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

std::int32_t modulePixelsFor(std::int32_t windowWidth, std::int32_t modules) {
    // One column more than the modules: the termination bar's extra column, see drawBars.
    return (windowWidth - 1) / (modules + 2 * QuietZoneModules);
}

std::int32_t wholeMillimetresFor(std::int64_t pixels) {
    return static_cast<std::int32_t>((pixels + PixelsPerMm - 1) / PixelsPerMm);
}

// The vertical arrangement of a window: bars from TopMargin down, a gap, the text line.
struct VerticalLayout {
    std::int32_t textPixels = 0;
    std::int32_t barHeight = 0;
    std::int32_t textTop = 0;
};

std::optional<VerticalLayout> verticalLayout(const QString& text, std::int32_t height,
                                             std::int64_t barsWidth) {
    const std::optional<std::int32_t> pixels = fittingTextPixels(text, height / 4, barsWidth);
    if (!pixels) {
        return std::nullopt;
    }
    const TextExtent extent = measureText(text, *pixels);
    const std::int32_t gap = std::max(1, *pixels / 8);
    const std::int32_t barHeight = height - TopMargin - BottomMargin - gap - extent.height;
    if (barHeight < MinBarPixels) {
        return std::nullopt;
    }
    return VerticalLayout{*pixels, barHeight, TopMargin + barHeight + gap};
}

BarcodeResult failure(BarcodeFailure kind, std::int32_t neededMm = 0) {
    return {QImage(), kind, neededMm};
}

BarcodeCapture captureFailure(BarcodeFailure kind, std::int32_t neededMm = 0) {
    return {failure(kind, neededMm), 0, 0};
}

// The narrowest window that holds the modules with their quiet zones and the text at its smallest size.
std::int32_t neededWidthMm(const QString& text, std::int32_t modules) {
    std::int64_t modulePixels = 1;
    while (!textFitsBars(text, MinTextPixels, modulePixels * modules) && modulePixels < MaxPictureSide) {
        ++modulePixels;
    }
    return wholeMillimetresFor(modulePixels * (modules + 2 * QuietZoneModules) + 1);
}

// The lowest window, at least one pixel higher than the given one, that holds bars above the text.
std::int32_t neededHeightMm(const QString& text, std::int32_t height, std::int64_t barsWidth) {
    for (std::int32_t h = height + 1; h <= MaxPictureSide; ++h) {
        if (verticalLayout(text, h, barsWidth)) {
            return wholeMillimetresFor(h);
        }
    }
    return wholeMillimetresFor(MaxPictureSide);
}

BarcodeFailure fromEncodingFailure(Code128Symbol::Failure kind) {
    switch (kind) {
    case Code128Symbol::Failure::None:
        return BarcodeFailure::None;
    case Code128Symbol::Failure::EmptyContent:
        return BarcodeFailure::EmptyContent;
    case Code128Symbol::Failure::InvalidCharacter:
        return BarcodeFailure::UnencodableContent;
    case Code128Symbol::Failure::TooLong:
        return BarcodeFailure::ContentTooLong;
    case Code128Symbol::Failure::EncoderFailed:
        break;
    }
    return BarcodeFailure::RenderingFailed;
}

void drawBars(QPainter& painter, const std::vector<bool>& modules, std::int32_t left,
              std::int32_t modulePixels, std::int32_t barHeight) {
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (modules[i]) {
            painter.fillRect(left + static_cast<std::int32_t>(i) * modulePixels, TopMargin, modulePixels,
                             barHeight, Qt::black);
        }
    }
    // Trimming turns the right-most drawn column white. The termination bar is drawn one column wider
    // here, so that the element keeps it at its full two modules.
    const std::int32_t barsEnd = left + static_cast<std::int32_t>(modules.size()) * modulePixels;
    painter.fillRect(barsEnd, TopMargin, 1, barHeight, Qt::black);
}

// Whether every drawn pixel below the bars lies strictly between the bars' outer columns and above the
// rows that trimming drops.
bool textStaysInside(const QImage& window, std::int32_t belowBars, std::int32_t barsLeft,
                     std::int32_t barsEnd) {
    for (std::int32_t y = belowBars; y < window.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(window.constScanLine(y));
        for (std::int32_t x = 0; x < window.width(); ++x) {
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF &&
                (x <= barsLeft || x >= barsEnd - 1 || y > window.height() - 1 - BottomMargin)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

QString barcodeFailureText(const BarcodeResult& result) {
    switch (result.failure) {
    case BarcodeFailure::None:
        return {};
    case BarcodeFailure::EmptyContent:
        return QStringLiteral("请输入条形码内容,建议不要超过20个字节,不含英文");
    case BarcodeFailure::UnencodableContent:
        return QStringLiteral("条形码内容只能包含数字、英文字母和西文符号,不能包含中文等其他字符");
    case BarcodeFailure::ContentTooLong:
        return QStringLiteral("条形码内容太长,请缩短内容");
    case BarcodeFailure::SizeRefused:
        return QStringLiteral("请输入条形码尺寸");
    case BarcodeFailure::TooNarrow:
        return QStringLiteral("宽度不够,此内容至少需要 %1 毫米宽").arg(result.neededMm);
    case BarcodeFailure::TooLow:
        return QStringLiteral("高度不够,此条形码至少需要 %1 毫米高").arg(result.neededMm);
    case BarcodeFailure::RenderingFailed:
        break;
    }
    return QStringLiteral("图片载入失败");
}

QString barcodeSkipReason(const BarcodeResult& result) {
    switch (result.failure) {
    case BarcodeFailure::None:
        return QString();
    case BarcodeFailure::EmptyContent:
        return QStringLiteral("the barcode has no content");
    case BarcodeFailure::UnencodableContent:
        return QStringLiteral("the barcode content holds characters CODE-128 cannot carry");
    case BarcodeFailure::ContentTooLong:
        return QStringLiteral("the barcode content is too long");
    case BarcodeFailure::SizeRefused:
        return QStringLiteral("the barcode element has no size that can be drawn");
    case BarcodeFailure::TooNarrow:
        return QStringLiteral("the barcode needs at least %1 mm of width").arg(result.neededMm);
    case BarcodeFailure::TooLow:
        return QStringLiteral("the barcode needs at least %1 mm of height").arg(result.neededMm);
    case BarcodeFailure::RenderingFailed:
        break;
    }
    return QStringLiteral("the barcode could not be drawn");
}

std::int64_t barcodeWindowWidth(std::int32_t modules, std::int32_t modulePixels) {
    // The inverse of modulePixelsFor: its division leaves nothing over at this width.
    return static_cast<std::int64_t>(modulePixels) *
               (static_cast<std::int64_t>(modules) + 2 * QuietZoneModules) +
           1;
}

BarcodeCapture drawBarcodeWindow(const QString& content, QSize window) {
    const std::int32_t width = window.width();
    const std::int32_t height = window.height();
    if (!pictureSizeAllowed(width, height)) {
        return captureFailure(BarcodeFailure::SizeRefused);
    }
    const Code128Symbol symbol = encodeCode128(content);
    if (!symbol.ok()) {
        return captureFailure(fromEncodingFailure(symbol.failure));
    }
    const std::int32_t modules = symbol.moduleCount();
    const std::vector<bool> bars = symbol.bars();
    const std::int32_t modulePixels = modulePixelsFor(width, modules);
    const std::int64_t barsWidth = static_cast<std::int64_t>(modules) * modulePixels;
    if (modulePixels < 1 || !textFitsBars(content, MinTextPixels, barsWidth)) {
        return captureFailure(BarcodeFailure::TooNarrow, neededWidthMm(content, modules));
    }
    const std::optional<VerticalLayout> layout = verticalLayout(content, height, barsWidth);
    if (!layout) {
        return captureFailure(BarcodeFailure::TooLow, neededHeightMm(content, height, barsWidth));
    }

    const std::int32_t barsLeft = static_cast<std::int32_t>((width - (barsWidth + 1)) / 2);
    const std::int32_t barsEnd = barsLeft + static_cast<std::int32_t>(barsWidth);
    // Glyphs can reach a pixel beyond what their metrics promise; a line that does is drawn a size
    // smaller, and the window never shows text that would cut into the symbol's edges.
    for (std::int32_t pixels = layout->textPixels; pixels >= MinTextPixels; --pixels) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawBars(painter, bars, barsLeft, modulePixels, layout->barHeight);
        const TextExtent extent = measureText(content, pixels);
        painter.setFont(textFont(pixels));
        painter.setPen(Qt::black);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        const std::int32_t textLeft = barsLeft + static_cast<std::int32_t>((barsWidth - extent.width) / 2);
        painter.drawText(QPoint(textLeft - extent.left, layout->textTop + extent.ascent), content);
        painter.end();
        if (textStaysInside(image, TopMargin + layout->barHeight, barsLeft, barsEnd)) {
            const BarcodeModules drawn{bars,         barsLeft,          TopMargin,
                                       modulePixels, layout->barHeight, QuietZoneModules};
            return {{image, BarcodeFailure::None, 0, drawn}, modules, modulePixels};
        }
    }
    return captureFailure(BarcodeFailure::RenderingFailed);
}

BarcodeResult renderBarcodeInWindow(const QString& content, QSize window, bool enlarged) {
    const BarcodeCapture capture = drawBarcodeWindow(content, window);
    if (!capture.drawing.ok()) {
        return capture.drawing;
    }
    const QImage trimmed = trimBarcodeCapture(capture.drawing.picture);
    // The trimmed drawing is the bars with one white column on either side; anything else means the
    // drawing was not what the trim expects, and no picture is better than an unreadable one.
    const std::int64_t barsWidth = static_cast<std::int64_t>(capture.modules) * capture.modulePixels;
    if (trimmed.isNull() || trimmed.width() != barsWidth + 2) {
        return failure(BarcodeFailure::RenderingFailed);
    }
    // The trim leaves one white column left of the bars and one white row above them.
    BarcodeModules symbol = capture.drawing.symbol;
    symbol.barsLeft = 1;
    symbol.barsTop = 1;
    if (!enlarged) {
        return {trimmed, BarcodeFailure::None, 0, symbol};
    }
    EnlargedBars placed;
    const QImage picture =
        enlargeTrimmedBarcode(trimmed, window, {capture.modules, capture.modulePixels}, &placed);
    if (picture.isNull()) {
        return failure(BarcodeFailure::SizeRefused);
    }
    symbol.barsLeft = placed.left;
    symbol.modulePixels = placed.modulePixels;
    // The rows are stretched as they are, each showing the trimmed row under its centre: the bars are
    // the rows that show one of theirs.
    const std::int64_t rows = trimmed.height();
    const std::int64_t shown = placed.height;
    const auto firstShowing = [&](std::int64_t sourceRow) {
        std::int64_t v = 0;
        while (v < shown && (2 * v + 1) * rows / (2 * shown) < sourceRow)
            ++v;
        return v;
    };
    const std::int64_t top = firstShowing(symbol.barsTop);
    symbol.barHeight = static_cast<std::int32_t>(firstShowing(symbol.barsTop + symbol.barHeight) - top);
    symbol.barsTop = static_cast<std::int32_t>(top);
    return {picture, BarcodeFailure::None, 0, symbol};
}

BarcodeResult renderBarcode(const QString& content, double widthMm, double heightMm, bool enlarged) {
    return renderBarcodeInWindow(content, QSize(mmToPixels(widthMm), mmToPixels(heightMm)), enlarged);
}

QImage barcodeBarsInDots(const BarcodeResult& barcode, QSize dots) {
    const BarcodeModules& symbol = barcode.symbol;
    const QSize pixels = barcode.picture.size();
    const auto modules = static_cast<std::int64_t>(symbol.modules.size());
    if (modules == 0 || symbol.modulePixels < 1 || symbol.barHeight < 1 || pixels.isEmpty() ||
        dots.isEmpty() || !pictureSizeAllowed(dots.width(), dots.height())) {
        return QImage();
    }
    // A pixel boundary goes to the dot boundary nearest to it, as the sampled dots around it do.
    const auto across = [&](std::int64_t x) {
        return (2 * x * dots.width() + pixels.width()) / (2 * pixels.width());
    };
    const auto down = [&](std::int64_t y) {
        return (2 * y * dots.height() + pixels.height()) / (2 * pixels.height());
    };
    const std::int64_t spanLeft = across(symbol.barsLeft);
    const std::int64_t spanRight = across(symbol.barsLeft + modules * symbol.modulePixels);
    const std::int64_t moduleDots = (spanRight - spanLeft) / modules;
    const std::int64_t top = down(symbol.barsTop);
    const std::int64_t bottom = down(symbol.barsTop + symbol.barHeight);
    if (moduleDots < 1 || bottom <= top) {
        return QImage();
    }
    const std::int64_t left = spanLeft + (spanRight - spanLeft - moduleDots * modules) / 2;
    QImage bars(dots, QImage::Format_ARGB32);
    bars.fill(Qt::transparent);
    QPainter painter(&bars);
    const auto row = [&](std::int64_t x, std::int64_t width) {
        return QRect(static_cast<int>(x), static_cast<int>(top), static_cast<int>(width),
                     static_cast<int>(bottom - top));
    };
    painter.fillRect(row(spanLeft, spanRight - spanLeft), Qt::white);
    for (std::int64_t m = 0; m < modules; ++m) {
        if (symbol.modules[static_cast<std::size_t>(m)]) {
            painter.fillRect(row(left + m * moduleDots, moduleDots), Qt::black);
        }
    }
    return bars;
}
