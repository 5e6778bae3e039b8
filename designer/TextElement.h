#pragma once

#include "designer/RenderCanvas.h"

#include <QImage>
#include <QString>

#include <cstdint>

// Separates the lines of a text element, in its descriptor as in the rendered picture.
inline const QString TextLineBreak = QStringLiteral("\r\n");

// The largest element picture the program makes: beyond this a text is refused rather than allocated.
inline constexpr std::int32_t MaxPictureSide = 16384;
inline constexpr std::int64_t MaxPicturePixels = 64'000'000;

// The picture of a text element: every line at its natural width, left-aligned, one line height plus
// 2 pixels apart, inside a 2-pixel white border. Alignment never changes the drawing; it only decides
// which edge stays put when the text is replaced later. A null image when the picture would exceed the
// size limits.
QImage renderText(RenderCanvas& canvas, const QString& text, const CanvasFont& font, std::uint32_t colour);

// The preview of the panel: the whole text measured and drawn as one line. Null when too large.
QImage renderTextPreview(RenderCanvas& canvas, const QString& text, const CanvasFont& font,
                         std::uint32_t colour);
