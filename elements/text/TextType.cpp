// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/TextType.h"

#include "base/ColourValue.h"
#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "designer/ProgramServices.h"
#include "elements/SharpResizing.h"
#include "elements/text/TextElement.h"
#include "elements/text/TextFields.h"
#include "elements/text/TextPanel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The text size box takes at most three digits.
constexpr int LargestTextSize = 999;

// Cells come from multi-line editors and table files with bare line feeds; the text element's lines
// are separated by CR LF.
QString withTextLineBreaks(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), TextLineBreak);
    return lines;
}

} // namespace

QString TextType::designedContent(const ElementDescriptor& descriptor) const {
    return TextFields::of(descriptor).text;
}

ElementSubstitution TextType::substitute(ElementServices& services, std::int32_t id,
                                         const ElementDescriptor& descriptor,
                                         const BatchCell& content) const {
    LabelSession& session = services.session;
    DesignSurface& surface = session.surface;
    const TextFields fields = TextFields::of(descriptor);
    const CanvasFont font = textFontFromFields(fields, session.geometry.fontCalibration);
    // A colour that is missing or not a number reads as black, as in the text panel.
    const std::uint32_t colour = fields.colour.trimmed().toUInt();
    const std::int32_t oldWidth = surface.objectWidth(id);
    const QImage picture = renderText(session.canvas, withTextLineBreaks(content.text), font, colour);
    surface.setPicture(id, picture);
    // Even an empty text has a picture (its border): none means the text is past the picture bound.
    if (picture.isNull()) {
        return {QString(), QStringLiteral("the text is too large for a picture on the label")};
    }
    const std::int32_t newWidth = surface.objectWidth(id);
    const std::int32_t left = surface.objectLeft(id);
    const std::int32_t top = surface.objectTop(id);
    // The alignment decides which edge of the text stays where the design put it.
    if (fields.alignment == 2) {
        surface.moveObject(id, truncateToInt(left - (static_cast<double>(newWidth) - oldWidth) / 2.0), top);
    } else if (fields.alignment != 1) {
        // A document may place the text anywhere: the sum is formed wide and kept in range.
        surface.moveObject(id, clampedSum(left, static_cast<std::int64_t>(oldWidth) - newWidth), top);
    }
    return {};
}

ElementPanel* TextType::createPanel(LabelSession& session, const ProgramServices& services,
                                    QWidget& parent) const {
    return new TextPanel(session, services.dialogs, &parent);
}

std::optional<ResizedElementRenderer::Rendering> TextType::renderResized(ElementServices& services,
                                                                         const ElementDescriptor& descriptor,
                                                                         QSize, std::int32_t scaleX,
                                                                         std::int32_t scaleY) const {
    if (scaleX != scaleY) {
        return std::nullopt;
    }
    const TextFields d = TextFields::of(descriptor);
    const std::int32_t size = d.size.trimmed().toInt();
    if (size < 1) {
        return std::nullopt;
    }
    const std::int32_t resized = scaledLength(size, scaleX);
    // Sizes are whole numbers: a resize smaller than one size step keeps its scale, so the next notch
    // of the wheel adds to it instead of being undone.
    if (resized == size || resized < 1 || resized > LargestTextSize) {
        return std::nullopt;
    }
    const QString sizeText = QString::number(resized);
    const std::uint32_t colour = d.colour.trimmed().toUInt();
    LabelSession& session = services.session;
    const CanvasFont font =
        textFont(d.fontName, sizeText, d.bold, d.italic, d.underline, session.geometry.fontCalibration);
    QImage picture = renderText(session.canvas, session.filledNow(d.text), font, colour);
    if (picture.isNull()) {
        return std::nullopt;
    }
    return ResizedElementRenderer::Rendering{std::move(picture),
                                             composeTextDescriptor(d.bold, d.italic, d.underline, d.alignment,
                                                                   d.fontName, sizeText, colour, d.text)};
}

bool TextType::paintVector(ElementServices& services, QPainter& painter, const ElementDescriptor& descriptor,
                           const std::optional<QString>& rowContent, const QImage& picture,
                           const QRectF& box) const {
    LabelSession& session = services.session;
    const TextFields fields = TextFields::of(descriptor);
    const CanvasFont font = textFontFromFields(fields, session.geometry.fontCalibration);
    const std::uint32_t colour = fields.colour.trimmed().toUInt();
    const QString text = rowContent ? withTextLineBreaks(*rowContent) : fields.text;
    if (picture.isNull() || !samePixels(renderText(session.canvas, text, font, colour), picture))
        return false;
    // The lines where the picture has them: as many pixels high as on the canvas, the same ascent and
    // line distance, so the text lies where the label shows it.
    QFont face(font.name);
    face.setPixelSize(
        std::max(1, static_cast<int>(std::lround(font.pointSize * RenderCanvas::DotsPerInch / 72.0))));
    face.setBold(font.bold);
    face.setItalic(font.italic);
    face.setUnderline(font.underline);
    session.canvas.setFont(font);
    const std::int32_t lineHeight = session.canvas.textHeight(text);
    const double ascent = QFontMetricsF(face).ascent();
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(box.width() / picture.width(), box.height() / picture.height());
    painter.setFont(face);
    painter.setPen(colourFromValue(colour));
    const QStringList lines = text.split(TextLineBreak);
    for (qsizetype j = 0; j < lines.size(); ++j)
        painter.drawText(QPointF(2, static_cast<double>((lineHeight + 2) * j + 2) + ascent), lines[j]);
    painter.restore();
    return true;
}
