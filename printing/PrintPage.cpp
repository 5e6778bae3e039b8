// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintPage.h"

#include "base/PictureBound.h"
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/QuarterTurn.h"
#include "elements/ElementTypes.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// Draws a design surface as a page of printer dots. Page and objects are placed as spans of dots
// measured from one origin, so their edges fall on one grid. Each visible object, bottom first, is
// clipped to the page and its picture sampled there; one wholly on the page is then drawn over by
// its type's own rendering, if it gives one. The sampled dots therefore have to go down first,
// since they remain wherever no redrawing comes back.
constexpr double MmPerInch = 25.4;

// The dots two spans share.
DotSpan overlap(const DotSpan& a, const DotSpan& b) {
    // The spans 10 to 30 and 25 to 35 share first 25, count 5. Spans that do not meet give an end
    // before first, which the max turns into a count of 0.
    const std::int64_t first = std::max(a.first, b.first);
    const std::int64_t end = std::min(a.first + a.count, b.first + b.count);
    return {first, std::max<std::int64_t>(0, end - first)};
}

} // namespace

QImage labelPageDots(const DesignSurface& surface, QrGenerator& generator, std::int32_t yOffset,
                     int dotsPerInch, const RowContents* rowContents) {
    const QSize size = surface.size();
    const DotSpan across = dotSpan(0, size.width(), dotsPerInch);
    const DotSpan down = dotSpan(yOffset, size.height(), dotsPerInch);
    // Tested on the 64-bit counts, before they are narrowed to int for the image.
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
        // Both spans start from the page's origin, yOffset included, so they compare directly with
        // across and down.
        const DotSpan objectAcross = dotSpan(place.left, place.width, dotsPerInch);
        const DotSpan objectDown = dotSpan(place.top, place.height, dotsPerInch);
        // Only the dots on the page are made, however far a forged object reaches beyond it.
        const DotSpan windowAcross = overlap(objectAcross, across);
        const DotSpan windowDown = overlap(objectDown, down);
        if (windowAcross.count <= 0 || windowDown.count <= 0)
            continue;
        const QImage picture = surface.picture(id);
        // Back to pixels of the image: with the page starting at dot 80 and the object at dot 100,
        // it is painted at row 20.
        const QPoint corner(static_cast<int>(windowAcross.first - across.first),
                            static_cast<int>(windowDown.first - down.first));
        painter.drawImage(corner, sampledDots(picture, place, windowAcross, windowDown, dotsPerInch));
        // Only an element wholly on the page is drawn anew; a cut one keeps its sampled dots.
        const bool wholeOnPage =
            windowAcross.count == objectAcross.count && windowDown.count == objectDown.count;
        if (wholeOnPage) {
            const QSize dots(static_cast<int>(objectAcross.count), static_cast<int>(objectDown.count));
            const ElementDescriptor descriptor = parseDescriptor(surface.getTag(id));
            const ElementType* type = elementType(descriptor.kind);
            // A turned element is drawn upright in its upright dots and turned, whole dots moved whole.
            const int turn = quarterTurnOf(descriptor);
            // The surface's picture is already turned, so it is turned back by the same quarter
            // turns before the type sees it; the result is turned forward again below.
            const QImage upright = turnedPicture(picture, -turn);
            const QSize uprightDots = turnedSize(dots, turn);
            QImage redrawn;
            if (type != nullptr && !picture.isNull()) {
                QString content = type->designedContent(descriptor);
                // The tag still holds the designed content, so a batch row's own content has to
                // replace it; an id the row does not list keeps the designed one.
                if (rowContents != nullptr) {
                    if (const auto row = rowContents->constFind(id); row != rowContents->constEnd())
                        content = *row;
                }
                // The pitch goes in as dots per millimetre: 203 dpi gives about 7.99.
                redrawn =
                    type->redrawnAtPitch(generator, content, upright, uprightDots, dotsPerInch / MmPerInch);
                // Second choice, for a type that gave no redrawing at the pitch: it draws from its
                // descriptor instead.
                if (redrawn.isNull())
                    redrawn = type->drawnInDots(descriptor, upright, uprightDots);
                redrawn = turnedPicture(redrawn, turn);
            }
            if (!redrawn.isNull())
                painter.drawImage(corner, redrawn);
        }
    }
    return page;
}
