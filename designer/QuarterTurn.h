// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class DesignSurface;
class EditHistory;

// An element turned by quarter turns clockwise keeps its descriptor's fields as they were (a barcode
// 40 mm wide stays 40 mm wide along its bars) and says its turn in the extension `turn`: 90, 180 or
// 270. The picture on the surface is the kind's picture turned, so the view, hit testing, the marker,
// captures, exports and print pages show the turned element without knowing of turns; a quarter turn
// moves every pixel whole, so a code's modules stay whole pixels and dots.
inline const QString QuarterTurnKey = QStringLiteral("turn");

// The element's turn in degrees: 0, 90, 180 or 270. Any other value reads as none.
int quarterTurnOf(const ElementDescriptor& descriptor);
int quarterTurnOfTag(const QString& tag);

// The tag with its turn set to degrees (0 removes the extension); the tag as it is when it is no
// element's.
QString tagWithQuarterTurn(const QString& tag, int degrees);

// The picture turned clockwise by degrees (a multiple of 90), every pixel moved whole.
QImage turnedPicture(const QImage& picture, int degrees);
// A size turned by degrees: width and height swap for 90 and 270.
QSize turnedSize(QSize size, int degrees);

// Turns the elements by degrees more (90, 180 or 270), each about its centre, as one step of the
// history: their pictures, scales and their tags' turns; the marker goes to the corner of current.
// False when none of them is an element.
bool turnElements(DesignSurface& surface, EditHistory& history, const std::vector<std::int32_t>& ids,
                  std::int32_t current, int degrees);
