// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodeResizing.h"

#include "base/PictureBound.h"
#include "designer/LabelGeometry.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/Code128Symbol.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// How many window heights a barcode's height search draws at most: the picture's height follows the
// window's pixel for pixel but for the text, whose size steps with it.
constexpr int HeightAttempts = 8;

// A barcode window and the size of the picture it draws.
struct BarcodeFit {
    QSize window;
    QSize picture;
};

// The window of the given width whose picture comes nearest to the height shown, the lower one of two
// as near; a height lower than bars and text need grows to the lowest that holds them.
std::optional<BarcodeFit> fitBarcodeHeight(const QString& content, std::int32_t width,
                                           std::int32_t shownHeight, bool enlarged) {
    std::optional<BarcodeFit> best;
    const auto consider = [&](std::int32_t height) -> std::optional<std::int32_t> {
        if (height < 1) {
            return std::nullopt;
        }
        const BarcodeResult result = renderBarcodeInWindow(content, QSize(width, height), enlarged);
        if (!result.ok()) {
            return std::nullopt;
        }
        const QSize picture = result.picture.size();
        const std::int32_t error = picture.height() - shownHeight;
        const std::int32_t bestError = best ? best->picture.height() - shownHeight : 0;
        if (!best || std::abs(error) < std::abs(bestError) ||
            (std::abs(error) == std::abs(bestError) && error < bestError)) {
            best = BarcodeFit{QSize(width, height), picture};
        }
        return picture.height();
    };
    // From a first guess, the window moves by what its picture misses, until it stops moving.
    std::int32_t height = clampedSum(shownHeight, 3);
    for (int attempt = 0; attempt < HeightAttempts; ++attempt) {
        const std::optional<std::int32_t> got = consider(height);
        if (!got) {
            break;
        }
        const std::int32_t next = clampedSum(height, static_cast<std::int64_t>(shownHeight) - *got);
        if (next == height) {
            break;
        }
        height = next;
    }
    if (best) {
        // The text's size steps: a neighbour may still come nearer.
        const std::int32_t found = best->window.height();
        consider(found - 1);
        consider(found + 1);
        return best;
    }
    const BarcodeResult low = renderBarcodeInWindow(content, QSize(width, height), enlarged);
    if (low.failure != BarcodeFailure::TooLow) {
        return std::nullopt;
    }
    consider(clampToInt(static_cast<std::int64_t>(low.neededMm) * PixelsPerMm));
    return best;
}

} // namespace

// The window whose picture comes nearest to the size a resize showed. Its width is set by whole
// modules: the picture is the bars with a white column either side (with "条形码放大", the bars
// stretched module by module until the picture fills the window in one direction). So the module
// widths around the one shown are tried, and the one whose picture is nearest in width wins, the
// narrower of two as near; a module too narrow for the content's text under the bars grows to the
// narrowest that holds it.
std::optional<QSize> nearestBarcodeWindow(const QString& content, QSize shown, std::int32_t scaleX,
                                          bool enlarged) {
    const Code128Symbol symbol = encodeCode128(content);
    if (!symbol.ok()) {
        return std::nullopt;
    }
    const std::int32_t modules = symbol.moduleCount();
    // The white columns beside the bars show scaled as well.
    const double shownModule = (shown.width() - 2.0 * scaleX / 1000.0) / modules;
    const std::int64_t guess = std::max<std::int64_t>(1, std::llround(shownModule));
    // The width is judged before the height: a window one pixel high costs no drawing.
    const auto wideEnough = [&](std::int32_t width) {
        return drawBarcodeWindow(content, QSize(width, 1)).drawing.failure != BarcodeFailure::TooNarrow;
    };
    std::optional<BarcodeFit> best;
    bool tooNarrow = true;
    for (std::int64_t modulePixels = std::max<std::int64_t>(1, guess - 1);
         modulePixels <= guess + 1 || (!best && tooNarrow); ++modulePixels) {
        const std::int64_t width = barcodeWindowWidth(modules, static_cast<std::int32_t>(modulePixels));
        if (width > MaxPictureSide) {
            break;
        }
        tooNarrow = !wideEnough(static_cast<std::int32_t>(width));
        if (tooNarrow) {
            continue;
        }
        const std::optional<BarcodeFit> fit =
            fitBarcodeHeight(content, static_cast<std::int32_t>(width), shown.height(), enlarged);
        if (!fit) {
            continue;
        }
        const std::int32_t error = fit->picture.width() - shown.width();
        const std::int32_t bestError = best ? best->picture.width() - shown.width() : 0;
        if (!best || std::abs(error) < std::abs(bestError)) {
            best = fit;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return best->window;
}
