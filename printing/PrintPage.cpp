#include "printing/PrintPage.h"

#include "base/PictureBound.h"
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "elements/QrElement.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// The dots two spans share.
DotSpan overlap(const DotSpan& a, const DotSpan& b) {
    const std::int64_t first = std::max(a.first, b.first);
    const std::int64_t end = std::min(a.first + a.count, b.first + b.count);
    return {first, std::max<std::int64_t>(0, end - first)};
}

bool samePicture(const QImage& a, const QImage& b) {
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// The element drawn anew by its own rendering function, side x side dots; a null image where its
// picture is to be sampled instead. Barcodes, whose bars want whole dots even more, join here.
QImage redrawnInDots(QrGenerator& generator, const QString& tag, const QImage& picture, std::int64_t side) {
    const ElementDescriptor descriptor = parseDescriptor(tag);
    if (descriptor.kind != ElementKind::Qr || picture.width() != picture.height() || side > MaxPictureSide)
        return QImage();
    const QString content = descriptor.qr().content;
    // A tag can say anything (a file may have been edited): the code is drawn from it only where it
    // gives exactly the picture the label shows.
    if (!samePicture(renderQrElement(generator, content, picture.width()).picture, picture))
        return QImage();
    // Null below two dots a module.
    return renderQrElement(generator, content, static_cast<std::int32_t>(side)).picture;
}

// A batch row's code, drawn the way the row drew it, where the picture is exactly that.
QImage substitutedInDots(QrGenerator& generator, const QString& content, const QImage& picture,
                         std::int64_t side) {
    if (picture.width() != picture.height() || side > MaxPictureSide)
        return QImage();
    if (!samePicture(wholeQrSymbol(generator, content, picture.width()), picture))
        return QImage();
    return wholeQrSymbol(generator, content, static_cast<std::int32_t>(side), QrMinimumModulePixels);
}

} // namespace

QImage labelPageDots(const DesignSurface& surface, QrGenerator& generator, std::int32_t yOffset,
                     int dotsPerInch, const SubstitutedQrContents* substitutedQr) {
    const QSize size = surface.size();
    const DotSpan across = dotSpan(0, size.width(), dotsPerInch);
    const DotSpan down = dotSpan(yOffset, size.height(), dotsPerInch);
    if (!pictureSizeAllowed(across.count, down.count))
        return QImage();
    QImage page(static_cast<int>(across.count), static_cast<int>(down.count), QImage::Format_RGB32);
    if (page.isNull())
        return page;
    page.fill(Qt::white);
    QPainter painter(&page);
    for (const std::int32_t id : surface.stackingOrder()) {
        if (!surface.isVisible(id))
            continue;
        // One design pixel is one tenth of a millimetre of the page.
        const TenthsRect place{surface.objectLeft(id),
                               static_cast<std::int64_t>(yOffset) + surface.objectTop(id),
                               surface.objectWidth(id), surface.objectHeight(id)};
        if (place.width <= 0 || place.height <= 0)
            continue;
        const DotSpan objectAcross = dotSpan(place.left, place.width, dotsPerInch);
        const DotSpan objectDown = dotSpan(place.top, place.height, dotsPerInch);
        // Only the dots on the page are made, however far a forged object reaches beyond it.
        const DotSpan windowAcross = overlap(objectAcross, across);
        const DotSpan windowDown = overlap(objectDown, down);
        if (windowAcross.count <= 0 || windowDown.count <= 0)
            continue;
        const QImage picture = surface.picture(id);
        const QPoint corner(static_cast<int>(windowAcross.first - across.first),
                            static_cast<int>(windowDown.first - down.first));
        painter.drawImage(corner, sampledDots(picture, place, windowAcross, windowDown, dotsPerInch));
        // A square may cover one dot more one way than the other: the code takes the smaller side, and
        // the sampled dots of its own light margin fill the rest.
        const bool wholeOnPage =
            windowAcross.count == objectAcross.count && windowDown.count == objectDown.count;
        if (wholeOnPage && std::abs(objectAcross.count - objectDown.count) <= 1) {
            const std::int64_t side = std::min(objectAcross.count, objectDown.count);
            const auto substituted =
                substitutedQr ? substitutedQr->constFind(id) : SubstitutedQrContents::const_iterator();
            const QImage redrawn = substitutedQr && substituted != substitutedQr->constEnd()
                                       ? substitutedInDots(generator, *substituted, picture, side)
                                       : redrawnInDots(generator, surface.getTag(id), picture, side);
            if (!redrawn.isNull())
                painter.drawImage(corner, redrawn);
        }
    }
    return page;
}
