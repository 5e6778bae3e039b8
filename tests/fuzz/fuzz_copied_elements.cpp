// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as elements on the clipboard, as another program could leave them there: reading
// must refuse or accept without crashing, and whatever it accepts is elements only (each with a
// descriptor and a picture) that copy, write and read back to the very same elements.
#include "designer/CopiedElements.h"
#include "designer/DesignSurface.h"
#include "designer/SelectionMarker.h"

#include <QGuiApplication>

#include <cstdlib>

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

bool sameElements(const SurfaceContent& a, const SurfaceContent& b) {
    if (a.objects.size() != b.objects.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.objects.size(); ++i) {
        const SurfaceObject& x = a.objects[i];
        const SurfaceObject& y = b.objects[i];
        if (x.left != y.left || x.top != y.top || x.scaleX != y.scaleX || x.scaleY != y.scaleY ||
            x.visible != y.visible || x.tag != y.tag || x.picture.size() != y.picture.size()) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_copied_elements";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qInstallMessageHandler(silence);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<SurfaceContent> elements = readCopiedElements(bytes);
    if (!elements) {
        return 0;
    }
    if (elements->objects.empty()) {
        std::abort();
    }
    for (const SurfaceObject& object : elements->objects) {
        if (object.tag.isEmpty() || object.picture.isNull()) {
            std::abort();
        }
    }
    // Pasted onto a label (as the paste does, ids of the label's own) and copied again.
    DesignSurface surface;
    // A label's first object is always its selection marker, which is never copied.
    surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    std::vector<std::int32_t> ids;
    for (const SurfaceObject& object : elements->objects) {
        const std::int32_t id =
            surface.createObject(object.picture, object.left, object.top, object.visible, object.tag);
        surface.setScale(id, object.scaleX, object.scaleY);
        ids.push_back(id);
    }
    const SurfaceContent copied = copyElements(surface, ids);
    const std::optional<SurfaceContent> again = readCopiedElements(writeCopiedElements(copied));
    if (!again || !sameElements(*elements, *again)) {
        std::abort();
    }
    // The picture for other programs stays within what a picture may be, or is left out.
    const QImage picture = pictureOfElements(*elements);
    if (!picture.isNull() && (picture.width() > 16384 || picture.height() > 16384)) {
        std::abort();
    }
    return 0;
}
