#include "elements/barcode/BarcodeType.h"

#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "elements/ElementTypes.h"
#include "elements/SharpResizing.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/BarcodePanel.h"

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
    const BarcodeResult result =
        renderBarcode(content.text, fields.widthMm.toDouble(), fields.heightMm.toDouble(),
                      services.session.options.barcodeEnlarged);
    // Even a failed rendering replaces the designed barcode: a label must never carry the code of
    // another row.
    services.session.surface.setPicture(id, result.picture);
    if (result.ok()) {
        return {};
    }
    return {barcodeFailureText(result), barcodeSkipReason(result)};
}

ElementPanel* BarcodeType::createPanel(LabelSession& session, const ProgramServices& services,
                                       QWidget& parent) const {
    return new BarcodePanel(session, services.dialogs, &parent);
}

std::optional<ResizedElementRenderer::Rendering>
BarcodeType::renderResized(ElementServices& services, const ElementDescriptor& descriptor, QSize,
                           std::int32_t scaleX, std::int32_t scaleY) const {
    const BarcodeFields fields = BarcodeFields::of(descriptor);
    const std::optional<std::int32_t> width = barcodeSizePixels(fields.widthMm);
    const std::optional<std::int32_t> height = barcodeSizePixels(fields.heightMm);
    if (!width || !height) {
        return std::nullopt;
    }
    const std::int32_t windowWidth = scaledLength(*width, scaleX);
    const std::int32_t windowHeight = scaledLength(*height, scaleY);
    const QString widthText = millimetreText(windowWidth);
    const QString heightText = millimetreText(windowHeight);
    if (!barcodeSizePixels(widthText) || !barcodeSizePixels(heightText)) {
        return std::nullopt;
    }
    // A window too small for whole modules gives no barcode: the element keeps its scale then.
    BarcodeResult result = renderBarcode(fields.content, pixelsToMm(windowWidth), pixelsToMm(windowHeight),
                                         services.session.options.barcodeEnlarged);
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
