// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/SelectionMarker.h"

#include "designer/DesignSurface.h"

QImage selectionMarkerPicture() {
    constexpr int Side = 10;
    QImage picture(Side, Side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    const QRgb dark = qRgba(0, 0, 0, 255);
    for (int i = 0; i < Side; ++i) {
        picture.setPixel(i, 0, dark);
        picture.setPixel(0, i, dark);
    }
    return picture;
}

void hideSelectionMarker(DesignSurface& surface) {
    surface.setVisible(SelectionMarkerId, false);
}

void showSelectionMarker(DesignSurface& surface) {
    surface.setVisible(SelectionMarkerId, true);
}

void raiseSelectionMarker(DesignSurface& surface) {
    surface.setLayer(SelectionMarkerId, surface.objectCount() + 1);
}
