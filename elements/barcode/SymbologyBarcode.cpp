// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/SymbologyBarcode.h"

#include "base/PictureBound.h"
#include "designer/LabelGeometry.h"
#include "elements/barcode/SymbologyEncoder.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Two dots of a 203-dpi label printer are 0.25 mm: a module of three design pixels prints as at least
// two dots there, and the bars of narrower ones merge or vanish.
constexpr std::int32_t MinModulePixels = 3;
// Bars shorter than a millimetre leave a hand scanner no line to sweep.
constexpr std::int32_t MinBarPixels = 10;
constexpr std::int32_t MinTextPixels = 8;
constexpr std::int32_t TextGap = 1;

const QString TextFamily = QStringLiteral("DejaVu Sans");

QFont textFont(std::int32_t pixels) {
    QFont font(TextFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(pixels, 1));
    // Thermal printers burn each dot fully or not at all.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

std::int32_t moduleFloorPixels(Symbology symbology) {
    const double minimum = symbologyInfo(symbology).minimumModuleMm * PixelsPerMm;
    return std::max(MinModulePixels, static_cast<std::int32_t>(std::ceil(minimum - 1e-9)));
}

std::int32_t wholeMillimetresFor(std::int64_t pixels) {
    return static_cast<std::int32_t>((pixels + PixelsPerMm - 1) / PixelsPerMm);
}

SymbologyBarcode failed(BarcodeFailure failure, std::int32_t neededMm = 0) {
    return {BarcodeResult{QImage(), failure, neededMm}, std::nullopt};
}

std::int64_t widthModules(const CodeSymbol& symbol) {
    return static_cast<std::int64_t>(symbol.columns) + symbol.quiet.left + symbol.quiet.right +
           2 * static_cast<std::int64_t>(symbol.bearerModules);
}

std::int64_t gridRowModules(const CodeSymbol& symbol) {
    if (symbol.rowHeights.empty())
        return symbol.rows;
    return std::accumulate(symbol.rowHeights.begin(), symbol.rowHeights.end(), std::int64_t{0});
}

// The largest text size up to the target at which every run fits between its columns.
std::int32_t fittingTextPixels(const CodeSymbol& symbol, std::int32_t target, std::int32_t modulePixels) {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    for (std::int32_t pixels = target; pixels > MinTextPixels; --pixels) {
        const QFontMetrics metrics(textFont(pixels), &device);
        const bool fits = std::all_of(symbol.humanReadable.begin(), symbol.humanReadable.end(),
                                      [&](const CodeSymbol::HumanReadable& run) {
                                          return metrics.horizontalAdvance(run.text) <=
                                                 (run.toColumn - run.fromColumn) * modulePixels;
                                      });
        if (fits)
            return pixels;
    }
    return MinTextPixels;
}

SymbologyBarcode drawLinear(Symbology symbology, const CodeSymbol& symbol, QSize window) {
    const std::int64_t modules = widthModules(symbol);
    const std::int32_t floor = moduleFloorPixels(symbology);
    const auto modulePixels = static_cast<std::int32_t>(window.width() / modules);
    if (modulePixels < floor)
        return failed(BarcodeFailure::TooNarrow, wholeMillimetresFor(modules * floor));
    const bool hasText = !symbol.humanReadable.empty();
    const std::int32_t textPixels =
        hasText ? fittingTextPixels(symbol, std::max(MinTextPixels, window.height() / 4), modulePixels) : 0;
    const std::int32_t bearer = symbol.bearerModules * modulePixels;
    const std::int32_t barHeight = window.height() - 2 * bearer - (hasText ? TextGap + textPixels + 2 : 0);
    if (barHeight < MinBarPixels) {
        return failed(BarcodeFailure::TooLow,
                      wholeMillimetresFor(window.height() - barHeight + MinBarPixels));
    }

    const auto width = static_cast<std::int32_t>(modules * modulePixels);
    QImage picture(width, window.height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const std::int32_t gridLeft = (symbol.bearerModules + symbol.quiet.left) * modulePixels;
    const std::int32_t top = bearer;
    const std::int32_t textTop = top + barHeight + bearer + TextGap;
    // Guard bars reach down to the middle of the digits beside them.
    const std::int32_t guardHeight = barHeight + (bearer > 0 ? 0 : TextGap + textPixels / 2);
    for (std::int32_t x = 0; x < symbol.columns; ++x) {
        if (!symbol.isDark(0, x))
            continue;
        const bool guard =
            std::find(symbol.guardColumns.begin(), symbol.guardColumns.end(), x) != symbol.guardColumns.end();
        painter.fillRect(gridLeft + x * modulePixels, top, modulePixels, guard ? guardHeight : barHeight,
                         Qt::black);
    }
    if (bearer > 0) {
        painter.fillRect(0, 0, width, bearer, Qt::black);
        painter.fillRect(0, top + barHeight, width, bearer, Qt::black);
        painter.fillRect(0, 0, bearer, top + barHeight + bearer, Qt::black);
        painter.fillRect(width - bearer, 0, bearer, top + barHeight + bearer, Qt::black);
    }
    painter.setFont(textFont(textPixels));
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    for (const CodeSymbol::HumanReadable& run : symbol.humanReadable) {
        const QRectF place(gridLeft + run.fromColumn * modulePixels, textTop,
                           (run.toColumn - run.fromColumn) * modulePixels, textPixels + 2);
        painter.drawText(place, Qt::AlignHCenter | Qt::AlignTop, run.text);
    }
    painter.end();
    return {BarcodeResult{picture, BarcodeFailure::None, 0}, std::nullopt};
}

SymbologyBarcode drawMatrix(Symbology symbology, const CodeSymbol& symbol, QSize window) {
    const std::int64_t across = widthModules(symbol);
    const std::int64_t down = gridRowModules(symbol) + symbol.quiet.top + symbol.quiet.bottom;
    const std::int32_t floor = moduleFloorPixels(symbology);
    const auto modulePixels = static_cast<std::int32_t>(window.width() / across);
    if (modulePixels < floor)
        return failed(BarcodeFailure::TooNarrow, wholeMillimetresFor(across * floor));
    if (!pictureSizeAllowed(across * modulePixels, down * modulePixels))
        return failed(BarcodeFailure::SizeRefused);
    QImage picture(static_cast<int>(across * modulePixels), static_cast<int>(down * modulePixels),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    std::int32_t y = symbol.quiet.top * modulePixels;
    for (std::int32_t r = 0; r < symbol.rows; ++r) {
        const std::int32_t rowHeight =
            (symbol.rowHeights.empty() ? 1 : symbol.rowHeights[static_cast<std::size_t>(r)]) * modulePixels;
        for (std::int32_t x = 0; x < symbol.columns; ++x) {
            if (symbol.isDark(r, x))
                painter.fillRect((symbol.quiet.left + x) * modulePixels, y, modulePixels, rowHeight,
                                 Qt::black);
        }
        y += rowHeight;
    }
    painter.end();
    return {BarcodeResult{picture, BarcodeFailure::None, 0}, std::nullopt};
}

} // namespace

QString SymbologyBarcode::failureText() const {
    return contentProblem ? contentProblem->message : barcodeFailureText(drawing);
}

QString SymbologyBarcode::skipReason() const {
    return contentProblem ? contentProblem->reason : barcodeSkipReason(drawing);
}

SymbologyBarcode renderSymbologyBarcode(Symbology symbology, const QString& content, QSize window,
                                        bool enlarged) {
    if (symbology == Symbology::Code128)
        return {renderBarcodeInWindow(content, window, enlarged), std::nullopt};
    if (!pictureSizeAllowed(window.width(), window.height()))
        return failed(BarcodeFailure::SizeRefused);
    SymbolEncoding encoding = encodeBarcodeSymbol(symbology, content);
    if (!encoding.ok()) {
        const BarcodeFailure failure =
            content.isEmpty() ? BarcodeFailure::EmptyContent : BarcodeFailure::UnencodableContent;
        return {BarcodeResult{QImage(), failure, 0}, std::move(encoding.problem)};
    }
    return encoding.symbol.linear ? drawLinear(symbology, encoding.symbol, window)
                                  : drawMatrix(symbology, encoding.symbol, window);
}

SymbologyBarcode renderSymbologyBarcode(Symbology symbology, const QString& content, double widthMm,
                                        double heightMm, bool enlarged) {
    return renderSymbologyBarcode(symbology, content, QSize(mmToPixels(widthMm), mmToPixels(heightMm)),
                                  enlarged);
}
