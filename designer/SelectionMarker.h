// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

class DesignSurface;

// The corner mark that shows the current element: always the first object on the surface, and found
// by that id alone (a tag can be forged by any other object of a file).
inline constexpr int SelectionMarkerId = 1;
inline const QString SelectionMarkerTag = QStringLiteral("描框");

// 10 x 10 pixels, top row and left column dark, the rest transparent.
QImage selectionMarkerPicture();

// Saving and exporting hide the marker so it never shows in a picture of the label; opening a label
// and the end of a print show it again. Raising puts it above every other object.
void hideSelectionMarker(DesignSurface& surface);
void showSelectionMarker(DesignSurface& surface);
void raiseSelectionMarker(DesignSurface& surface);
