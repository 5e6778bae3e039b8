#pragma once

#include <QImage>
#include <QString>

// The corner mark that shows the current element: always the first object on the surface.
inline constexpr int SelectionMarkerId = 1;
inline const QString SelectionMarkerTag = QStringLiteral("描框");

// 10 x 10 pixels, top row and left column dark, the rest transparent.
QImage selectionMarkerPicture();
