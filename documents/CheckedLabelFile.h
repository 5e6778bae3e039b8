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

// Why a label file was not read.
enum class LabelFileRefusal {
    None,
    Unreadable,         // missing, unreadable, or not a label file
    MadeByNewerVersion, // a well-formed file whose elements use extensions this build does not know
};

struct LabelFileReading {
    std::optional<CheckedLabelFile> file;
    LabelFileRefusal refusal = LabelFileRefusal::None;
};

// The document or template layout at path, checked: six numbers of a sane paper, a surface content
// that decodes and keeps the selection marker as object 1, and only element descriptors this build
// understands. Opening a newer version's file whole would drop what it stored, so it is refused too.
LabelFileReading readLabelFileChecked(const QString& path, const LabelGeometry& current);
// The same, without the reason: std::nullopt for anything that was refused.
std::optional<CheckedLabelFile> readCheckedLabelFile(const QString& path, const LabelGeometry& current);

// The error box text for a refusal: "文件打开失败", or for a newer version's file its own message.
QString labelFileRefusalText(LabelFileRefusal refusal);
// The same as one line in English for scripts, naming the file.
QString labelFileRefusalLine(LabelFileRefusal refusal, const QString& path);
