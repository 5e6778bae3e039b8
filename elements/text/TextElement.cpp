// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/TextElement.h"

#include "base/PictureBound.h"
#include "designer/LabelGeometry.h"
#include "elements/text/TextFields.h"

#include <QStringList>

namespace {

// Beyond the picture bound a text is refused rather than allocated.
bool fitsLimits(std::int64_t width, std::int64_t height) {
    return pictureSizeAllowed(width, height);
}

} // namespace

CanvasFont textFont(const QString& fontName, const QString& sizeText, bool bold, bool italic, bool underline,
                    double fontCalibration) {
    CanvasFont font;
    font.name = fontName;
    font.pointSize = canvasFontSize(sizeText.trimmed().toInt(), fontCalibration);
    font.bold = bold;
    font.italic = italic;
    font.underline = underline;
    font.angle = 0;
    return font;
}

CanvasFont textFontFromFields(const TextFields& fields, double fontCalibration) {
    return textFont(fields.fontName, fields.size, fields.bold, fields.italic, fields.underline,
                    fontCalibration);
}

// The canvas is shared working state: this replaces its font, size, content and text colour. The
// font is set first because the measurements below depend on it. A text refused for its size
// returns before the canvas is resized or cleared.
QImage renderText(RenderCanvas& canvas, const QString& text, const CanvasFont& font, std::uint32_t colour) {
    canvas.setFont(font);
    const QStringList lines = text.split(TextLineBreak);

    // The widest line decides the width; even an empty text keeps its 2-pixel border on each side.
    std::int32_t width = 0;
    for (const QString& line : lines) {
        const std::int32_t lineWidth = canvas.textWidth(line);
        // Comparing without the 4 border pixels lets a first line of width 0 still raise width to
        // 4. Line widths 30, 50 and 40 give 34, then 54, and the last changes nothing.
        if (lineWidth > width - 4) {
            width = lineWidth + 4;
        }
    }
    const std::int32_t lineHeight = canvas.textHeight(text);
    // With a line height of 20, three lines give 22 * 3 + 4 = 70 and are drawn at y 2, 24 and 46.
    // The product is formed in 64 bits and narrowed only after the limit check.
    const std::int64_t height = static_cast<std::int64_t>(lineHeight + 2) * lines.size() + 4;
    if (!fitsLimits(width, height)) {
        return {};
    }

    canvas.setSize(width, static_cast<std::int32_t>(height));
    canvas.clear();
    canvas.setTextColour(colour);
    for (qsizetype j = 0; j < lines.size(); ++j) {
        canvas.drawText(2, static_cast<std::int32_t>((lineHeight + 2) * j + 2), lines[j]);
    }
    return canvas.snapshot();
}

QImage renderTextPreview(RenderCanvas& canvas, const QString& text, const CanvasFont& font,
                         std::uint32_t colour) {
    // The text is not split here, so its line breaks reach the canvas inside the one string.
    canvas.setFont(font);
    const std::int32_t width = canvas.textWidth(text) + 4;
    const std::int32_t height = canvas.textHeight(text) + 4;
    if (!fitsLimits(width, height)) {
        return {};
    }
    canvas.setSize(width, height);
    canvas.clear();
    canvas.setTextColour(colour);
    canvas.drawText(2, 2, text);
    return canvas.snapshot();
}
