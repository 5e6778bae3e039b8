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
    return new BarcodePanel(session, services.dialogs, services.printDevice, &parent);
}

std::optional<ResizedElementRenderer::Rendering>
BarcodeType::renderResized(ElementServices& services, const ElementDescriptor& descriptor, QSize displayed,
                           std::int32_t, std::int32_t) const {
    const BarcodeFields fields = BarcodeFields::of(descriptor);
    const bool enlarged = services.session.options.barcodeEnlarged;
    // The picture is the box: the box is the size shown, in whole design pixels, and a side too small
    // for the content grows to the smallest that holds it.
    QSize box = displayed;
    const QString content = services.session.filledNow(fields.content);
    BarcodeResult result = renderBarcodeInWindow(content, box, enlarged);
    for (int attempt = 0; attempt < 2 && !result.ok(); ++attempt) {
        if (result.failure == BarcodeFailure::TooNarrow) {
            box.setWidth(result.neededMm * PixelsPerMm);
        } else if (result.failure == BarcodeFailure::TooLow) {
            box.setHeight(result.neededMm * PixelsPerMm);
        } else {
            return std::nullopt;
        }
        result = renderBarcodeInWindow(content, box, enlarged);
    }
    if (!result.ok()) {
        return std::nullopt;
    }
    const QString widthText = millimetreText(box.width());
    const QString heightText = millimetreText(box.height());
    if (!barcodeSizePixels(widthText) || !barcodeSizePixels(heightText)) {
        return std::nullopt;
    }
    // The descriptor holds exactly this box, so the panel, a batch row and a print draw this picture.
    return ResizedElementRenderer::Rendering{std::move(result.picture),
                                             composeBarcodeDescriptor(fields.content, heightText, widthText)};
}

QImage BarcodeType::redrawnAtPitch(QrGenerator&, const QString& content, const QImage& shown, QSize box,
                                   double pixelsPerMm) const {
    if (shown.isNull()) {
        return QImage();
    }
    // "条形码放大" is an option of the run, not of the element: the picture tells which way it was drawn.
    for (const bool enlarged : {false, true}) {
        const BarcodeResult design = renderBarcodeInWindow(content, shown.size(), enlarged);
        if (design.ok() && samePixels(design.picture, shown)) {
            return drawBarcode(content, box, pixelsPerMm, enlarged).picture;
        }
    }
    return QImage();
}
