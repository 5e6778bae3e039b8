// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/qr/QrType.h"

#include "base/PictureBound.h"
#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "elements/CodeDrawing.h"
#include "elements/ElementTypes.h"
#include "elements/SharpResizing.h"
#include "elements/ShownSymbol.h"
#include "elements/VectorPainting.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "elements/qr/QrPanel.h"

#include <algorithm>
#include <cstdlib>

namespace {

const QString QrFailedText = QStringLiteral("二维码生成失败");

} // namespace

QString QrType::designedContent(const ElementDescriptor& descriptor) const {
    return QrFields::of(descriptor).content;
}

ElementSubstitution QrType::substitute(ElementServices& services, std::int32_t id, const ElementDescriptor&,
                                       const BatchCell& content) const {
    DesignSurface& surface = services.session.surface;
    // An empty cell asks for no code: a symbol of the empty text scans as a product without a number.
    if (content.text.isEmpty()) {
        surface.setPicture(id, QImage());
        return {};
    }
    // A new symbol at the width the element shows now, drawn as the designer draws it, of at least two
    // pixels a module as the designer demands: a finer one no scanner reads.
    const QImage picture = renderQrElement(services.generator, content.text, surface.objectWidth(id)).picture;
    if (picture.isNull()) {
        // The designed code would tell a scanner another row's content: the label carries none.
        surface.setPicture(id, QImage());
        return {QrFailedText, QStringLiteral("no QR code of the element's size holds this content")};
    }
    surface.setPicture(id, picture);
    // The symbol is made at the width the element shows: shown at that width, not scaled once more.
    surface.setScale(id, 1000, 1000);
    return {};
}

ElementPanel* QrType::createPanel(LabelSession& session, const ProgramServices& services,
                                  QWidget& parent) const {
    return new QrPanel(session, services.dialogs, services.qrGenerator, services.printDevice, &parent);
}

std::optional<ResizedElementRenderer::Rendering> QrType::renderResized(ElementServices& services,
                                                                       const ElementDescriptor& descriptor,
                                                                       QSize displayed, std::int32_t scaleX,
                                                                       std::int32_t scaleY) const {
    if (scaleX != scaleY) {
        return std::nullopt;
    }
    const QrFields fields = QrFields::of(descriptor);
    const QString content = services.session.filledNow(fields.content);
    std::int32_t side = displayed.width();
    QrRendering rendering = renderQrElement(services.generator, content, side);
    if (rendering.smallestSide > 0) {
        // Shrunk below two pixels a module: drawn at the smallest size scanners still read.
        side = rendering.smallestSide;
        rendering = renderQrElement(services.generator, content, side);
    }
    if (rendering.picture.isNull()) {
        return std::nullopt;
    }
    return ResizedElementRenderer::Rendering{std::move(rendering.picture),
                                             composeQrDescriptor(fields.content, millimetreText(side))};
}

QImage QrType::redrawnAtPitch(QrGenerator& generator, const QString& content, const QImage& shown, QSize box,
                              double) const {
    // A square may cover one dot more one way than the other: the code is centred in the box.
    if (shown.isNull() || std::abs(box.width() - box.height()) > 1 ||
        !pictureSizeAllowed(box.width(), box.height())) {
        return QImage();
    }
    const CodeSymbol symbol = qrElementSymbol(generator, content);
    // Today's drawing, or one that shows the same modules another way: earlier versions trimmed the
    // symbol and stretched it back to its side, a fraction of a pixel a module.
    const bool drawnToday =
        shown.width() == shown.height() &&
        samePixels(drawQrSymbol(symbol, shown.size(), QrMinimumModulePixels).picture, shown);
    if (!drawnToday && !showsGridSymbol(shown, symbol)) {
        return QImage();
    }
    // Whole dots a module even where fewer than two fit (a printer finer than the one the panel checked
    // for): sampling the pixels instead would only make the modules uneven as well.
    return drawQrSymbol(symbol, box, 1).picture;
}

bool QrType::paintVector(ElementServices& services, QPainter& painter, const ElementDescriptor& descriptor,
                         const std::optional<QString>& rowContent, const QImage& picture,
                         const QRectF& box) const {
    if (picture.isNull() || picture.width() != picture.height())
        return false;
    // The modules of the very symbol the label shows, each the square it is.
    const QString content = rowContent.value_or(QrFields::of(descriptor).content);
    const CodeSymbol symbol = qrElementSymbol(services.generator, content);
    const QrDrawing drawing = drawQrSymbol(symbol, picture.size(), QrMinimumModulePixels);
    if (drawing.picture.isNull() || !samePixels(drawing.picture, picture))
        return false;
    const ModuleGrid grid{QPoint(centredGridLeft(symbol, picture.width(), drawing.modulePixels),
                                 centredGridTop(symbol, picture.height(), drawing.modulePixels)),
                          drawing.modulePixels, drawing.modulePixels};
    return paintCodeModules(painter, symbol, grid, picture, picture.rect(), box);
}
