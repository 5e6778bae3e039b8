// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ElementPlacement.h"

#include "designer/QuarterTurn.h"

#include "designer/DesignSurface.h"
#include "designer/DocumentBound.h"
#include "designer/EditHistory.h"
#include "designer/EditingState.h"
#include "designer/LabelGeometry.h"
#include "designer/SelectionMarker.h"
#include "designer/SurfaceState.h"

#include <algorithm>

const QString ElementPlacement::LabelFullText =
    QStringLiteral("标签上的图片太多或太大:这样改动后,标签文件将超过%1 MB或%2万像素,保存后无法再打开。"
                   "请缩小尺寸,或先删除一些元素")
        .arg(MaxDocumentBytes >> 20)
        .arg(MaxDocumentPixels / 10'000);

ElementPlacement::ElementPlacement(DesignSurface& surface, EditingState& editing, EditHistory& history)
    : surface_(surface), editing_(editing), history_(history) {}

void ElementPlacement::setVisibleArea(std::function<QRect()> visibleArea) {
    visibleArea_ = std::move(visibleArea);
}

QPoint ElementPlacement::insertPosition() const {
    const QRect visible = visibleArea_ ? visibleArea_() : QRect();
    if (visible.isEmpty()) {
        return {0, 0};
    }
    return {std::max(0, visible.left()), std::max(0, visible.top())};
}

bool ElementPlacement::fitsDocument(std::int32_t editedId, const QImage& picture,
                                    const QString& descriptor) const {
    // A copy of the content shares its pictures; only the list of objects is new.
    SurfaceContent candidate = surface_.content();
    if (editedId == 0) {
        SurfaceObject added;
        added.picture = picture;
        added.tag = descriptor;
        candidate.objects.push_back(std::move(added));
    } else {
        for (SurfaceObject& object : candidate.objects) {
            if (object.id == editedId) {
                object.picture = picture;
                object.tag = descriptor;
            }
        }
    }
    return surfaceContentFitsDocument(candidate);
}

std::int32_t ElementPlacement::place(std::int32_t editedId, const QImage& drawn,
                                     const QString& drawnDescriptor) {
    // An edited element keeps its quarter turn: the panel draws it upright.
    const int turn = editedId > SelectionMarkerId && surface_.contains(editedId)
                         ? quarterTurnOfTag(surface_.getTag(editedId))
                         : 0;
    const QImage picture = turnedPicture(drawn, turn);
    const QString descriptor = turn == 0 ? drawnDescriptor : tagWithQuarterTurn(drawnDescriptor, turn);
    if (!fitsDocument(editedId, picture, descriptor)) {
        return 0;
    }
    const EditStep step(surface_, history_);
    std::int32_t id = editedId;
    if (id == 0) {
        const QPoint at = insertPosition();
        id = surface_.createObject(picture, at.x(), at.y(), true, descriptor);
        if (id == 0) {
            return 0;
        }
        editing_.currentElement = id;
        // The marker hugs the new current element's corner from outside, as after a click on it.
        surface_.moveObject(SelectionMarkerId, clampedSum(at.x(), -1), clampedSum(at.y(), -1));
    } else {
        // An element deleted while its panel was open must not be written to; the panel is hidden
        // when that happens, this only keeps a late call harmless.
        if (id <= SelectionMarkerId || !surface_.contains(id)) {
            return 0;
        }
        surface_.setPicture(id, picture);
        surface_.setTag(id, descriptor);
    }
    raiseSelectionMarker(surface_);
    emit elementPlaced(id);
    return id;
}
