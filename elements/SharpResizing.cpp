#include "elements/SharpResizing.h"

#include "base/PictureBound.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelSession.h"
#include "elements/BarcodeElement.h"
#include "elements/BarcodePanel.h"
#include "elements/Code128Symbol.h"
#include "elements/QrElement.h"
#include "elements/TextElement.h"

#include <cmath>
#include <cstdlib>

namespace {

// The text size box takes at most three digits.
constexpr int LargestTextSize = 999;

std::int32_t scaledLength(std::int32_t length, std::int32_t scale) {
    return truncateToInt(std::round(static_cast<double>(length) * scale / 1000.0));
}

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

} // namespace

QString millimetreText(std::int32_t pixels) {
    const std::int32_t whole = pixels / PixelsPerMm;
    const std::int32_t tenths = pixels % PixelsPerMm;
    return tenths == 0 ? QString::number(whole) : QStringLiteral("%1.%2").arg(whole).arg(tenths);
}

SharpResizing::SharpResizing(LabelSession& session, QrGenerator& qrGenerator)
    : session_(session), qrGenerator_(qrGenerator) {}

std::optional<ResizedElementRenderer::Rendering>
SharpResizing::renderResized(const QString& tag, QSize displayed, std::int32_t scaleX, std::int32_t scaleY) {
    if (scaleX <= 0 || scaleY <= 0) {
        return std::nullopt;
    }
    switch (parseDescriptor(tag).kind) {
    case ElementKind::Text:
        // A font grows in both directions at once: a stretched text keeps its scaling.
        return scaleX == scaleY ? resizedText(tag, scaleX) : std::nullopt;
    case ElementKind::Qr:
        return scaleX == scaleY ? resizedQr(tag, displayed.width()) : std::nullopt;
    case ElementKind::Barcode:
        return resizedBarcode(tag, displayed, scaleX);
    case ElementKind::Picture:
    case ElementKind::None:
        break;
    }
    return std::nullopt;
}

std::optional<ResizedElementRenderer::Rendering> SharpResizing::resizedText(const QString& tag,
                                                                            std::int32_t scale) {
    const ElementDescriptor d = parseDescriptor(tag);
    const std::int32_t size = d.size.trimmed().toInt();
    if (size < 1) {
        return std::nullopt;
    }
    const std::int32_t resized = scaledLength(size, scale);
    // Sizes are whole numbers: a resize smaller than one size step keeps its scale, so the next notch
    // of the wheel adds to it instead of being undone.
    if (resized == size || resized < 1 || resized > LargestTextSize) {
        return std::nullopt;
    }
    const QString sizeText = QString::number(resized);
    const std::uint32_t colour = d.colour.trimmed().toUInt();
    const CanvasFont font =
        textFont(d.fontName, sizeText, d.bold, d.italic, d.underline, session_.geometry.fontCalibration);
    QImage picture = renderText(session_.canvas, d.text, font, colour);
    if (picture.isNull()) {
        return std::nullopt;
    }
    return Rendering{std::move(picture), composeTextDescriptor(d.bold, d.italic, d.underline, d.alignment,
                                                               d.fontName, sizeText, colour, d.text)};
}

std::optional<ResizedElementRenderer::Rendering> SharpResizing::resizedQr(const QString& tag,
                                                                          std::int32_t side) {
    const QrFields fields = parseDescriptor(tag).qr();
    QrRendering rendering = renderQrElement(qrGenerator_, fields.content, side);
    if (rendering.smallestSide > 0) {
        // Shrunk below two pixels a module: drawn at the smallest size scanners still read.
        side = rendering.smallestSide;
        rendering = renderQrElement(qrGenerator_, fields.content, side);
    }
    if (rendering.picture.isNull()) {
        return std::nullopt;
    }
    return Rendering{std::move(rendering.picture), composeQrDescriptor(fields.content, millimetreText(side))};
}

std::optional<ResizedElementRenderer::Rendering>
SharpResizing::resizedBarcode(const QString& tag, QSize displayed, std::int32_t scaleX) {
    const BarcodeFields fields = parseDescriptor(tag).barcode();
    const bool enlarged = session_.options.barcodeEnlarged;
    // The window is found from the size shown, never from the old one scaled: a window holds more than
    // its picture (quiet zones, the leftover of whole modules), and scaling it would give back the old
    // module width, or one too narrow, and a window that no longer draws what the label shows.
    const std::optional<QSize> window = nearestBarcodeWindow(fields.content, displayed, scaleX, enlarged);
    if (!window) {
        return std::nullopt;
    }
    const QString widthText = millimetreText(window->width());
    const QString heightText = millimetreText(window->height());
    if (!barcodeSizePixels(widthText) || !barcodeSizePixels(heightText)) {
        return std::nullopt;
    }
    // The descriptor holds exactly this window, so the panel, a batch row and a print draw this picture.
    BarcodeResult result = renderBarcodeInWindow(fields.content, *window, enlarged);
    if (!result.ok()) {
        return std::nullopt;
    }
    return Rendering{std::move(result.picture),
                     composeBarcodeDescriptor(fields.content, heightText, widthText)};
}
