// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/CodeSymbol.h"

#include <QImage>
#include <QString>

// Code pictures laid out as labels saved by earlier versions hold them, for tests that such labels
// still print their codes in whole dots. Modules may be a fraction of a pixel wide: each module edge
// lies at the pixel its exact position rounds to, so neighbouring bars differ by a pixel.

// A linear symbol trimmed to its bars and text: one white column either side of the bars, one white
// row above them, barHeight rows of bars and, when textPixels > 0, the human-readable text centred under
// them. enlarged: the bars stretched to fill width pixels from edge to edge, no light column beside them
// (modulePixels is then ignored).
QImage trimmedBarcodePicture(const CodeSymbol& symbol, double modulePixels, int barHeight, int textPixels,
                             bool enlarged = false, int width = 0);

// A QR symbol trimmed to its grid with a light margin of two modules, stretched back to side x side
// pixels: every module side x side / (columns + 4) pixels, a fraction in general.
QImage stretchedQrPicture(const CodeSymbol& symbol, int side);
