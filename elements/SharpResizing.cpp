#include "elements/SharpResizing.h"

#include "designer/ElementDescriptor.h"
#include "designer/LabelSession.h"
#include "elements/BarcodeElement.h"
#include "elements/BarcodePanel.h"
#include "elements/QrElement.h"
#include "elements/TextElement.h"

#include <cmath>

namespace {

// The text size box takes at most three digits.
constexpr int LargestTextSize = 999;

std::int32_t scaledLength(std::int32_t length, std::int32_t scale) {
    return truncateToInt(std::round(static_cast<double>(length) * scale / 1000.0));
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
        return resizedBarcode(tag, scaleX, scaleY);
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
SharpResizing::resizedBarcode(const QString& tag, std::int32_t scaleX, std::int32_t scaleY) {
    const BarcodeFields fields = parseDescriptor(tag).barcode();
    const std::optional<std::int32_t> width = barcodeSizePixels(fields.widthMm);
    const std::optional<std::int32_t> height = barcodeSizePixels(fields.heightMm);
    if (!width || !height) {
        return std::nullopt;
    }
    // The picture is the window's drawing trimmed of its white border: the window scales with it.
    const std::int32_t windowWidth = scaledLength(*width, scaleX);
    const std::int32_t windowHeight = scaledLength(*height, scaleY);
    const QString widthText = millimetreText(windowWidth);
    const QString heightText = millimetreText(windowHeight);
    if (!barcodeSizePixels(widthText) || !barcodeSizePixels(heightText)) {
        return std::nullopt;
    }
    // A window too small for whole modules gives no barcode: the element keeps its scale then.
    BarcodeResult result = renderBarcode(fields.content, pixelsToMm(windowWidth), pixelsToMm(windowHeight),
                                         session_.options.barcodeEnlarged);
    if (!result.ok()) {
        return std::nullopt;
    }
    return Rendering{std::move(result.picture),
                     composeBarcodeDescriptor(fields.content, heightText, widthText)};
}
