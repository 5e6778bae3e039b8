// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/CheckedLabelFile.h"

#include "designer/ElementDescriptor.h"
#include "designer/SelectionMarker.h"
#include "documents/LabelFileFormat.h"
#include "documents/LabelGeometryCheck.h"

#include <algorithm>

namespace {

// A surface content that keeps the selection marker as object 1, which editing, printing and saving
// rely on; every file the program writes has it.
bool holdsSelectionMarker(const SurfaceContent& content) {
    // Id and tag have to match on the same object. A content without objects fails, since any_of
    // over nothing is false.
    return std::any_of(content.objects.begin(), content.objects.end(), [](const SurfaceObject& object) {
        return object.id == SelectionMarkerId && object.tag == SelectionMarkerTag;
    });
}

bool holdsOnlyUnderstoodElements(const SurfaceContent& content) {
    // The selection marker is among the objects tested, so its own tag has to pass
    // descriptorUnderstood too.
    return std::all_of(content.objects.begin(), content.objects.end(), [](const SurfaceObject& object) {
        return descriptorUnderstood(parseDescriptor(object.tag));
    });
}

LabelFileReading refused(LabelFileRefusal refusal) {
    return LabelFileReading{std::nullopt, refusal};
}

} // namespace

// Runs the checks in a fixed order, and the first one that fails decides the reason. Nothing is
// written to the session here: current is merely the base for the file's paper and margins, so the
// caller can drop a refused reading without undoing anything.
LabelFileReading readLabelFileChecked(const QString& path, const LabelGeometry& current) {
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return refused(LabelFileRefusal::Unreadable);
    const std::optional<LabelFileContent> content = parseLabelFile(*bytes);
    if (!content)
        return refused(LabelFileRefusal::Unreadable);
    // Not const, so the decoded content can be moved into the result at the end instead of copied.
    std::optional<SurfaceContent> surface = readSurfaceState(content->surfaceState);
    if (!surface || !holdsSelectionMarker(*surface))
        return refused(LabelFileRefusal::Unreadable);
    // A paper whose printable area could not become a picture could not be shown or printed either.
    const LabelGeometry geometry = content->appliedTo(current);
    if (!labelGeometryIsSane(geometry))
        return refused(LabelFileRefusal::Unreadable);
    // Tested last, so a damaged file is reported as unreadable and not as the work of a newer
    // version.
    if (!holdsOnlyUnderstoodElements(*surface))
        return refused(LabelFileRefusal::MadeByNewerVersion);
    return LabelFileReading{CheckedLabelFile{geometry, std::move(*surface)}, LabelFileRefusal::None};
}

// For callers that show no message; the file member is empty whenever a refusal was returned.
std::optional<CheckedLabelFile> readCheckedLabelFile(const QString& path, const LabelGeometry& current) {
    return readLabelFileChecked(path, current).file;
}

// Any value other than MadeByNewerVersion, None included, gets the general text.
QString labelFileRefusalText(LabelFileRefusal refusal) {
    if (refusal == LabelFileRefusal::MadeByNewerVersion)
        return QStringLiteral("此标签由更新版本的软件创建，请更新本软件后再打开。");
    return QStringLiteral("文件打开失败");
}

QString labelFileRefusalLine(LabelFileRefusal refusal, const QString& path) {
    if (refusal == LabelFileRefusal::MadeByNewerVersion)
        return QStringLiteral("%1: made by a newer version of Pinvaro; update it to open this label").arg(path);
    return QStringLiteral("%1: not a label document that can be opened").arg(path);
}
