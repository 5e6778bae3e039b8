// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/LabelGeometry.h"
#include "designer/SurfaceState.h"

#include <QString>

#include <optional>

// A label file read and checked whole: its paper and margins applied to the current geometry, and its
// surface content already decoded, so applying it cannot fail and decodes nothing twice.
struct CheckedLabelFile {
    LabelGeometry geometry;
    SurfaceContent surface;
};

// The document or template layout at path, checked: six numbers of a sane paper, a surface content
// that decodes and keeps the selection marker as object 1. std::nullopt for anything else.
std::optional<CheckedLabelFile> readCheckedLabelFile(const QString& path, const LabelGeometry& current);
