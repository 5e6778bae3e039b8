// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a saved surface: loading must refuse or accept without crashing, and whatever
// loads must save to a block that loads back to the very same content.
#include "designer/DesignSurface.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_load_state";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qInstallMessageHandler(silence);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    const QByteArray block(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    DesignSurface surface;
    const bool valid = DesignSurface::isValidState(block);
    if (surface.loadState(block) != valid) {
        std::abort();
    }
    if (!valid) {
        if (surface.objectCount() != 0) {
            std::abort();
        }
        return 0;
    }
    // Whatever positions and scales came in, showing and hit-testing stay in bounds.
    const QImage shown = surface.captureRegion(-40, -40, 120, 80);
    if (shown.size() != QSize(120, 80)) {
        std::abort();
    }
    for (std::int32_t i = 0; i < surface.objectCount(); ++i) {
        const auto id = surface.objectAt(i);
        const auto hit = surface.objectAtPoint(surface.objectLeft(id), surface.objectTop(id));
        if (hit != 0 && !surface.contains(hit)) {
            std::abort();
        }
    }
    const QByteArray saved = surface.saveState();
    DesignSurface again;
    if (!again.loadState(saved) || again.saveState() != saved) {
        std::abort();
    }
    return 0;
}
