// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodeType.h"

#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "elements/ElementTypes.h"
#include "elements/SharpResizing.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/BarcodePanel.h"
#include "elements/barcode/BarcodeResizing.h"
#include "elements/barcode/SymbologyBarcode.h"

namespace {

// A barcode of another symbology fills the width it is given with whole modules, so the size shown is
// the window; a 2-D code's side is its width.
std::optional<ResizedElementRenderer::Rendering> resizedSymbology(const BarcodeFields& fields,
                                                                  QSize displayed) {
    const bool matrix = symbologyInfo(fields.symbology).twoDimensional;
    const QString widthText = millimetreText(displayed.width());
    const QString heightText = matrix ? widthText : millimetreText(displayed.height());
    const std::optional<std::int32_t> width = barcodeSizePixels(widthText);
    const std::optional<std::int32_t> height = barcodeSizePixels(heightText);
    if (!width || !height) {
        return std::nullopt;
    }
    SymbologyBarcode result =
        renderSymbologyBarcode(fields.symbology, fields.content, QSize(*width, *height), false);
    if (!result.ok()) {
        return std::nullopt;
    }
    return ResizedElementRenderer::Rendering{
        std::move(result.drawing.picture),
        composeBarcodeDescriptor(fields.content, heightText, widthText, fields.symbology)};
}

} // namespace

QString BarcodeType::machineKindName(const ElementDescriptor& descriptor) const {
    return symbologyName(BarcodeFields::of(descriptor).symbology);
}

QString BarcodeType::designedContent(const ElementDescriptor& descriptor) const {
    return BarcodeFields::of(descriptor).content;
}

ElementSubstitution BarcodeType::substitute(ElementServices& services, std::int32_t id,
                                            const ElementDescriptor& descriptor,
                                            const BatchCell& content) const {
    // An empty cell asks for no code, and that is no failure.
    if (content.text.isEmpty()) {
        services.session.surface.setPicture(id, QImage());
        return {};
    }
    const BarcodeFields fields = BarcodeFields::of(descriptor);
    // The row's content is checked against the symbology's rules as the panel checks it.
    const SymbologyBarcode result =
        renderSymbologyBarcode(fields.symbology, content.text, fields.widthMm.toDouble(),
                               fields.heightMm.toDouble(), services.session.options.barcodeEnlarged);
    // Even a failed rendering replaces the designed barcode: a label must never carry the code of
    // another row.
    services.session.surface.setPicture(id, result.drawing.picture);
    if (result.ok()) {
        return {};
    }
    return {result.failureText(), result.skipReason()};
}

ElementPanel* BarcodeType::createPanel(LabelSession& session, const ProgramServices& services,
                                       QWidget& parent) const {
    return new BarcodePanel(session, services.dialogs, &parent);
}

std::optional<ResizedElementRenderer::Rendering>
BarcodeType::renderResized(ElementServices& services, const ElementDescriptor& descriptor, QSize displayed,
                           std::int32_t scaleX, std::int32_t) const {
    const BarcodeFields fields = BarcodeFields::of(descriptor);
    const bool enlarged = services.session.options.barcodeEnlarged;
    if (fields.symbology != Symbology::Code128)
        return resizedSymbology(fields, displayed);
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
    return ResizedElementRenderer::Rendering{std::move(result.picture),
                                             composeBarcodeDescriptor(fields.content, heightText, widthText)};
}

QImage BarcodeType::drawnInDots(QrGenerator&, const ElementDescriptor& descriptor,
                                const std::optional<QString>& rowContent, const QImage& picture,
                                QSize dots) const {
    if (picture.isNull()) {
        return QImage();
    }
    const BarcodeFields fields = BarcodeFields::of(descriptor);
    if (fields.symbology != Symbology::Code128) {
        return QImage();
    }
    const QString content = rowContent.value_or(fields.content);
    // "条形码放大" is an option of the run, not of the element: the picture tells which way it was drawn.
    for (const bool enlarged : {false, true}) {
        const BarcodeResult result =
            renderBarcode(content, fields.widthMm.toDouble(), fields.heightMm.toDouble(), enlarged);
        if (result.ok() && samePixels(result.picture, picture)) {
            return barcodeBarsInDots(result, dots);
        }
    }
    return QImage();
}
