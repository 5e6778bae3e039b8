// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintRaster.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <cstdint>

class DesignSurface;
class QrGenerator;

// The label on the surface drawn anew in a printer's dots, as the page of one job: the part of the
// page from (0, yOffset) tenths of a millimetre at the surface's size, one pixel a dot of
// dot span (see dotSpan). It is what the surface's paint routine draws, at the printer's resolution
// instead of 10 pixels a millimetre: the white background, then the visible objects bottom first,
// each dot taking the pixel of its object under its centre.
//
// A code is drawn by its kind's own rendering at the printer's pitch (see ElementType::redrawnAtPitch)
// into the dots it covers, rather than sampled from its picture: the picture's modules are whole design
// pixels, and putting them on a second grid of dots would give modules of uneven widths that scanners
// misread (a 0.2 mm module is 1.6 dots at 203 dpi). That happens only where the picture on the surface
// shows the content's symbol (so the print shows what the label shows) and the code lies wholly on the
// page.
//
// At 254 dpi, one dot a design pixel, the result is the surface's capture itself. A null image when
// the page would exceed the picture bound at this resolution.
//
// A batch row's elements show the row's contents while their tags keep the designed ones: given
// those contents by id, they are drawn anew from them.
using RowContents = QHash<std::int32_t, QString>;
QImage labelPageDots(const DesignSurface& surface, QrGenerator& generator, std::int32_t yOffset,
                     int dotsPerInch, const RowContents* rowContents = nullptr);
