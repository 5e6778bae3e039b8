// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/CheckedLabelFile.h"

#include "designer/SelectionMarker.h"
#include "documents/LabelFileFormat.h"
#include "documents/LabelGeometryCheck.h"

#include <algorithm>

namespace {

// A surface content that keeps the selection marker as object 1, which editing, printing and saving
// rely on; every file the program writes has it.
bool holdsSelectionMarker(const SurfaceContent& content) {
    return std::any_of(content.objects.begin(), content.objects.end(), [](const SurfaceObject& object) {
        return object.id == SelectionMarkerId && object.tag == SelectionMarkerTag;
    });
}

} // namespace

std::optional<CheckedLabelFile> readCheckedLabelFile(const QString& path, const LabelGeometry& current) {
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return std::nullopt;
    const std::optional<LabelFileContent> content = parseLabelFile(*bytes);
    if (!content)
        return std::nullopt;
    std::optional<SurfaceContent> surface = readSurfaceState(content->surfaceState);
    if (!surface || !holdsSelectionMarker(*surface))
        return std::nullopt;
    // A paper whose printable area could not become a picture could not be shown or printed either.
    const LabelGeometry geometry = content->appliedTo(current);
    if (!labelGeometryIsSane(geometry))
        return std::nullopt;
    return CheckedLabelFile{geometry, std::move(*surface)};
}
