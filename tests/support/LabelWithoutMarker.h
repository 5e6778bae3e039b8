// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/DesignSurface.h"
#include "designer/SelectionMarker.h"
#include "designer/SurfaceState.h"

#include <QByteArray>

#include <vector>

// The label's saved state without the selection marker, which saving hides even when the write then
// fails: what must be unchanged when work is kept.
inline QByteArray labelWithoutMarker(const DesignSurface& surface) {
    SurfaceContent content = surface.content();
    std::erase_if(content.objects, [](const SurfaceObject& o) { return o.id == SelectionMarkerId; });
    std::erase(content.stacking, SelectionMarkerId);
    return writeSurfaceState(content);
}
