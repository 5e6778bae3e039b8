#include "designer/ElementPlacement.h"

#include "designer/DesignSurface.h"
#include "designer/EditHistory.h"
#include "designer/EditingState.h"
#include "designer/SelectionMarker.h"

ElementPlacement::ElementPlacement(DesignSurface& surface, EditingState& editing, EditHistory& history)
    : surface_(surface), editing_(editing), history_(history) {}

std::int32_t ElementPlacement::place(std::int32_t editedId, const QImage& picture,
                                     const QString& descriptor) {
    const EditStep step(surface_, history_);
    std::int32_t id = editedId;
    if (id == 0) {
        id = surface_.createObject(picture, 0, 0, true, descriptor);
        if (id == 0) {
            return 0;
        }
        editing_.currentElement = id;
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
