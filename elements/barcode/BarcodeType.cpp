// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodeType.h"

#include "elements/VectorPainting.h"

#include <QPainter>

#include <algorithm>

#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "elements/ElementTypes.h"
#include "elements/SharpResizing.h"
#include "elements/ShownSymbol.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/BarcodePanel.h"
#include "elements/barcode/Code128Symbol.h"
#include "elements/barcode/SymbologyBarcode.h"
#include "elements/barcode/SymbologyContent.h"
#include "elements/barcode/SymbologyEncoder.h"

namespace {

// A barcode of another symbology is drawn into the box it is given, so the size shown is the box; a
// 2-D code's side is its width.
std::optional<ResizedElementRenderer::Rendering>
resizedSymbology(const LabelSession& session, const BarcodeFields& fields, QSize displayed) {
    const bool matrix = symbologyInfo(fields.symbology).twoDimensional;
    const QString widthText = millimetreText(displayed.width());
    const QString heightText = matrix ? widthText : millimetreText(displayed.height());
    const std::optional<std::int32_t> width = barcodeSizePixels(widthText);
    const std::optional<std::int32_t> height = barcodeSizePixels(heightText);
    if (!width || !height) {
        return std::nullopt;
    }
    // The label shows the fields filled; the descriptor keeps them as typed.
    SymbologyBarcode result = renderSymbologyBarcode(fields.symbology, session.filledNow(fields.content),
                                                     QSize(*width, *height), false);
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
    return new BarcodePanel(session, services.dialogs, services.printDevice, &parent);
}

std::optional<ResizedElementRenderer::Rendering>
BarcodeType::renderResized(ElementServices& services, const ElementDescriptor& descriptor, QSize displayed,
                           std::int32_t, std::int32_t) const {
    const BarcodeFields fields = BarcodeFields::of(descriptor);
    const bool enlarged = services.session.options.barcodeEnlarged;
    if (fields.symbology != Symbology::Code128) {
        return resizedSymbology(services.session, fields, displayed);
    }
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
    // The other symbologies: the one whose drawing of the content is the picture shown. Most are ruled
    // out by their content rules before anything is drawn.
    for (const SymbologyInfo& info : symbologies()) {
        if (info.symbology == Symbology::Code128 || !checkSymbologyContent(info.symbology, content).ok()) {
            continue;
        }
        const SymbologyBarcode design = renderSymbologyBarcode(info.symbology, content, shown.size(), false);
        if (design.ok() && samePixels(design.drawing.picture, shown)) {
            return drawSymbologyBarcode(info.symbology, content, box, pixelsPerMm).drawing.picture;
        }
    }
    // A picture drawn another way, as earlier versions drew it (trimmed to its bars and text, or with
    // modules of a fraction of a pixel), that still shows the content's symbol.
    if (const Code128Symbol code128 = encodeCode128(content);
        code128.ok() && showsLinearSymbol(shown, code128.symbol)) {
        const bool enlarged = showsLinearSymbolWithoutQuietZones(shown, code128.symbol);
        return drawBarcode(content, box, pixelsPerMm, enlarged).picture;
    }
    for (const SymbologyInfo& info : symbologies()) {
        if (info.symbology == Symbology::Code128 || !checkSymbologyContent(info.symbology, content).ok()) {
            continue;
        }
        const SymbolEncoding encoding = encodeBarcodeSymbol(info.symbology, content);
        if (encoding.ok() && showsLinearSymbol(shown, encoding.symbol)) {
            return drawSymbologyBarcode(info.symbology, content, box, pixelsPerMm).drawing.picture;
        }
    }
    return QImage();
}

bool BarcodeType::paintVector(ElementServices&, QPainter& painter, const ElementDescriptor& descriptor,
                              const std::optional<QString>& rowContent, const QImage& picture,
                              const QRectF& box) const {
    if (picture.isNull())
        return false;
    const BarcodeFields fields = BarcodeFields::of(descriptor);
    const QString content = rowContent.value_or(fields.content);
    for (const bool enlarged : {false, true}) {
        const BarcodeResult result =
            renderBarcode(content, fields.widthMm.toDouble(), fields.heightMm.toDouble(), enlarged);
        if (!result.ok() || !samePixels(result.picture, picture))
            continue;
        // The bars as filled rectangles; the text under them as the picture draws it.
        const std::int32_t barsEnd = std::min(picture.height(), result.frame.top + result.frame.barHeight);
        const double scaleY = box.height() / picture.height();
        const QRect textBand(0, barsEnd, picture.width(), picture.height() - barsEnd);
        if (!textBand.isEmpty())
            painter.drawImage(
                QRectF(box.left(), box.top() + barsEnd * scaleY, box.width(), textBand.height() * scaleY),
                picture.copy(textBand));
        // The bars from the symbol's modules where they are the picture's; a guard bar reaching down
        // beside the text is traced from the pixels.
        const QRect bars(0, 0, picture.width(), barsEnd);
        const ModuleGrid grid{QPoint(result.frame.left, result.frame.top), result.frame.modulePixels,
                              result.frame.barHeight};
        if (!paintCodeModules(painter, result.symbol, grid, picture, bars, box))
            paintDarkPixels(painter, picture, box, bars);
        return true;
    }
    return false;
}
