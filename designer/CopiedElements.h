// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/SurfaceState.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

class DesignSurface;

// Elements on the clipboard, between labels and between runs of the program: each one's picture,
// place, scale, visibility and descriptor, in stacking order (bottom first), as a surface block (see
// SurfaceState) of their own. Other programs get a picture of them.
inline const QString CopiedElementsMimeType = QStringLiteral("application/x-pinvaro-elements");

// The objects of those ids (elements only, in the surface's stacking order), numbered 1 … n.
SurfaceContent copyElements(const DesignSurface& surface, const std::vector<std::int32_t>& ids);

QByteArray writeCopiedElements(const SurfaceContent& elements);

// Anything that is not such a block, holds no object, or holds an object without a descriptor (a
// helper, not an element) gives nothing.
std::optional<SurfaceContent> readCopiedElements(const QByteArray& bytes);

// The elements as they show on the label, on white, cropped to where they lie: what an image editor
// gets from the clipboard. Null when they show nothing.
QImage pictureOfElements(const SurfaceContent& elements);
