// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/RenderCanvas.h"

#include <QImage>
#include <QString>

#include <cstdint>

// Separates the lines of a text element, in its descriptor as in the rendered picture.
inline const QString TextLineBreak = QStringLiteral("\r\n");

struct TextFields;

// The canvas font of a text element: the family as named, the size text converted to an integer
// (anything that is no number counts as 0) and scaled by the font calibration, the three styles.
CanvasFont textFont(const QString& fontName, const QString& sizeText, bool bold, bool italic, bool underline,
                    double fontCalibration);
// The same from a text element's descriptor fields, as batch rows re-render it without any panel.
CanvasFont textFontFromFields(const TextFields& fields, double fontCalibration);

// The picture of a text element: every line at its natural width, left-aligned, one line height plus
// 2 pixels apart, inside a 2-pixel white border. Alignment never changes the drawing; it only decides
// which edge stays put when the text is replaced later. A null image when the picture would exceed the
// size limits.
QImage renderText(RenderCanvas& canvas, const QString& text, const CanvasFont& font, std::uint32_t colour);

// The preview of the panel: the whole text measured and drawn as one line. Null when too large.
QImage renderTextPreview(RenderCanvas& canvas, const QString& text, const CanvasFont& font,
                         std::uint32_t colour);
