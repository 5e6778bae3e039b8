// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/CopiedElements.h"

#include "base/PictureBound.h"
#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/SelectionMarker.h"

#include <algorithm>

// Takes chosen elements off a surface as content that stands on its own, turns that content into
// bytes and back, and draws it as one picture. copyElements walks the surface's stacking order
// instead of ids, so the order of choosing does not matter and duplicate ids do no harm. Helpers,
// meaning ids up to SelectionMarkerId and objects without a tag, are left out. The reader accepts
// a block whole or not at all, and hands its objects back in stacking order, so that creating them
// one after another keeps their layering.
SurfaceContent copyElements(const DesignSurface& surface, const std::vector<std::int32_t>& ids) {
    SurfaceContent copied;
    for (const std::int32_t id : surface.stackingOrder()) {
        if (id <= SelectionMarkerId || std::find(ids.begin(), ids.end(), id) == ids.end() ||
            surface.getTag(id).isEmpty()) {
            continue;
        }
        SurfaceObject object;
        // Numbered anew from 1: if 7 is stacked below 3, they become 1 and 2, in both objects and
        // stacking.
        object.id = static_cast<std::int32_t>(copied.objects.size()) + 1;
        object.picture = surface.picture(id);
        object.left = surface.objectLeft(id);
        object.top = surface.objectTop(id);
        object.scaleX = surface.objectScaleX(id);
        object.scaleY = surface.objectScaleY(id);
        object.visible = surface.isVisible(id);
        object.tag = surface.getTag(id);
        copied.stacking.push_back(object.id);
        copied.objects.push_back(std::move(object));
    }
    return copied;
}

QByteArray writeCopiedElements(const SurfaceContent& elements) {
    return writeSurfaceState(elements);
}

std::optional<SurfaceContent> readCopiedElements(const QByteArray& bytes) {
    std::optional<SurfaceContent> content = readSurfaceState(bytes);
    if (!content || content->objects.empty()) {
        // A block with no elements counts as unreadable, so a returned content holds at least one.
        return std::nullopt;
    }
    // An element this build does not understand (of a newer version, say) is refused: saved with the
    // label, it would keep the label from opening again.
    for (const SurfaceObject& object : content->objects) {
        if (object.tag.isEmpty() || object.picture.isNull() ||
            !descriptorUnderstood(parseDescriptor(object.tag))) {
            return std::nullopt;
        }
    }
    // Pasted on top of the label in the order they were stacked: the objects in that order.
    SurfaceContent ordered;
    for (const std::int32_t id : content->stacking) {
        const auto it = std::find_if(content->objects.begin(), content->objects.end(),
                                     [id](const SurfaceObject& object) { return object.id == id; });
        ordered.objects.push_back(*it);
        ordered.stacking.push_back(id);
    }
    return ordered;
}

QImage pictureOfElements(const SurfaceContent& elements) {
    DesignSurface surface;
    SurfaceContent shown = elements;
    surface.loadContent(std::move(shown));
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (std::int32_t i = 0; i < surface.objectCount(); ++i) {
        const std::int32_t id = surface.objectAt(i);
        if (!surface.isVisible(id) || surface.objectWidth(id) <= 0 || surface.objectHeight(id) <= 0) {
            continue;
        }
        const std::int64_t l = surface.objectLeft(id);
        const std::int64_t t = surface.objectTop(id);
        const std::int64_t r = l + surface.objectWidth(id);
        const std::int64_t b = t + surface.objectHeight(id);
        // The first visible element sets the box, since starting from zero would stretch it to the
        // origin. Lefts of 100 and 200 with widths of 50 and 30 give 100 to 230, a width of 130.
        left = any ? std::min(left, l) : l;
        top = any ? std::min(top, t) : t;
        right = any ? std::max(right, r) : r;
        bottom = any ? std::max(bottom, b) : b;
        any = true;
    }
    const std::int64_t width = right - left;
    const std::int64_t height = bottom - top;
    // Elements far apart, or hugely enlarged, would make a picture no program could take; the
    // elements themselves are on the clipboard all the same.
    constexpr std::int64_t LargestPicturePixels = 16'000'000;
    // Both sides are limited before they are multiplied. The area has its own limit: 4000 by 4000
    // just passes, 5000 by 4000 does not, and the caller then gets a null image.
    if (!any || width > MaxPictureSide || height > MaxPictureSide || width * height > LargestPicturePixels) {
        return {};
    }
    // Narrowing loses nothing here: left and top are coordinates of elements, and the sides have
    // passed the limit above.
    return surface.captureRegion(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                 static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}
