// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"

#include <cstdint>

// How canvas editing reaches the element panels without knowing them: the panel registry of the
// element kinds implements it, and the start routine hands it to the editor.
class ElementPanelOpener {
public:
    virtual ~ElementPanelOpener() = default;

    // The kind's panel for a new element: OK caption "确定".
    virtual void openForNewElement(ElementKind kind) = 0;
    // The kind's panel filled from the element's descriptor, OK caption "修改". False, and nothing
    // opens, for a tag that names no element kind.
    virtual bool openForEditing(std::int32_t id, const ElementDescriptor& descriptor) = 0;
    virtual void hideAll() = 0;
};
