// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/picture/PictureType.h"

#include "base/PictureBound.h"
#include "base/PictureDecoder.h"
#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "elements/picture/PictureElement.h"
#include "elements/picture/PictureFields.h"
#include "elements/picture/PicturePanel.h"
#include "platform/RecentFolders.h"

namespace {

const QString PictureFailedText = QStringLiteral("图片载入失败");

QImage whiteArea(std::int32_t width, std::int32_t height) {
    QImage area(width, height, QImage::Format_RGB32);
    area.fill(Qt::white);
    return area;
}

} // namespace

QString PictureType::designedContent(const ElementDescriptor& descriptor) const {
    return PictureFields::of(descriptor).path;
}

ElementSubstitution PictureType::substitute(ElementServices& services, std::int32_t id,
                                            const ElementDescriptor& descriptor,
                                            const BatchCell& content) const {
    const PictureFields fields = PictureFields::of(descriptor);
    if (!fields.hasSizes) {
        return {PictureFailedText, QStringLiteral("the picture element has no size")};
    }
    const std::int32_t width = typedMillimetresToPixels(fields.widthMm).value_or(0);
    const std::int32_t height = typedMillimetresToPixels(fields.heightMm).value_or(0);
    // A size that gives no picture (none, or beyond the bound a forged file may name) keeps the
    // designed one rather than allocate without limit.
    if (!pictureSizeAllowed(width, height)) {
        return {PictureFailedText,
                QStringLiteral("the picture element's size is beyond what a picture may have")};
    }
    // Text typed into a picture cell is taken as its bytes, which are no picture.
    const QByteArray bytes = content.isPicture ? content.picture : content.text.toUtf8();
    const DecodedPicture decoded = decodePicture(bytes, PictureOrientation::Upright);
    const QImage picture =
        decoded.fault == PictureFault::None ? stretchPicture(decoded.picture, width, height) : QImage();
    services.session.surface.setPicture(id, picture.isNull() ? whiteArea(width, height) : picture);
    if (!picture.isNull()) {
        return {};
    }
    if (!content.unreadable.isEmpty()) {
        return {QString(), content.unreadable};
    }
    // An empty cell asks for no picture; anything else in it should have been one.
    if (bytes.isEmpty()) {
        return {};
    }
    return {QString(), QStringLiteral("the cell holds no picture that can be read")};
}

ElementPanel* PictureType::createPanel(LabelSession& session, const ProgramServices& services,
                                       QWidget& parent) const {
    auto* panel = new PicturePanel(session, services.dialogs, &parent);
    panel->setRecentFolders(RecentFolders(services.settings));
    return panel;
}
