// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"
#include "elements/ElementType.h"

#include <QString>

#include <vector>

// The registry of element kinds: every kind the program knows, in the order of the toolbar's insert
// buttons (text, picture, QR code, barcode), then shapes.
const std::vector<const ElementType*>& elementTypes();

// The kind's type; nullptr for no kind.
const ElementType* elementType(ElementKind kind);
// The type of the element that tag describes; nullptr for a tag that is no element.
const ElementType* elementTypeOfTag(const QString& tag);
