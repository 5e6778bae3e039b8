// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/TextElement.h"

#include "designer/ElementDescriptor.h"
#include "designer/RenderCanvas.h"
#include "elements/text/TextFields.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Checks how a text becomes a picture and how its font is rebuilt from a stored descriptor.
// renderText stacks the lines inside a border, while renderTextPreview measures the whole text as
// one line. Expected sizes are mostly measured on the same RenderCanvas, so a test that measures
// must first call setFont with the font it renders in.
CanvasFont testFont(int points = 26) {
    CanvasFont font;
    font.name = QStringLiteral("DejaVu Sans");
    font.pointSize = points;
    return font;
}

// The mask drops the alpha byte, so a pixel of any colour but pure white counts as ink, pale edge
// shades included. An image without pixels has none.
bool hasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TEST(TextElement, LinesStackAtLineHeightPlusTwoInsideATwoPixelBorder) {
    RenderCanvas canvas;
    canvas.setFont(testFont());
    const int h = canvas.textHeight(QStringLiteral("AB"));
    const int widest = canvas.textWidth(QStringLiteral("ABCD"));

    const QImage twoLines = renderText(canvas, QStringLiteral("AB\r\nABCD"), testFont(), 0);
    ASSERT_EQ(twoLines.width(), widest + 4);
    // Each line takes h + 2 and the border adds 2 above and 2 below: with h = 30 that is 2 * 32 +
    // 4 = 68.
    ASSERT_EQ(twoLines.height(), 2 * (h + 2) + 4);

    // The second line starts at h + 4: it looks exactly like ABCD rendered alone, one line lower.
    const QImage alone = renderText(canvas, QStringLiteral("ABCD"), testFont(), 0);
    ASSERT_EQ(alone.width(), twoLines.width());
    EXPECT_EQ(twoLines.copy(0, h + 4, alone.width(), h), alone.copy(0, 2, alone.width(), h));
    EXPECT_TRUE(hasInk(twoLines.copy(0, 2, widest + 4, h)));
}

TEST(TextElement, ColourIsBlueGreenRedWithRedInTheLowByte) {
    RenderCanvas canvas;
    // A full block covers whole pixels, so one of them shows the pure colour; thin strokes might
    // give only blended shades.
    const QImage picture = renderText(canvas, QStringLiteral("█"), testFont(), 0x0000FF);
    bool red = false;
    for (int y = 0; y < picture.height() && !red; ++y) {
        for (int x = 0; x < picture.width() && !red; ++x) {
            red = picture.pixelColor(x, y) == QColor(255, 0, 0);
        }
    }
    EXPECT_TRUE(red);
}

TEST(TextElement, EmptyTextStillGivesABlankElement) {
    RenderCanvas canvas;
    canvas.setFont(testFont());
    const QImage picture = renderText(canvas, QString(), testFont(), 0);
    EXPECT_EQ(picture.width(), 4);
    // Empty text still counts as one line: its height plus 2 for the line and 4 for the border.
    EXPECT_EQ(picture.height(), canvas.textHeight(QString()) + 6);
    EXPECT_FALSE(hasInk(picture));
}

TEST(TextElement, TextLargerThanAnyPictureIsRefused) {
    RenderCanvas canvas;
    // A null image is the sign of refusal, and the preview has to give it too.
    EXPECT_TRUE(renderText(canvas, QString(3000, QLatin1Char('W')), testFont(), 0).isNull());
    EXPECT_TRUE(renderTextPreview(canvas, QString(3000, QLatin1Char('W')), testFont(), 0).isNull());
    QString manyLines = QStringLiteral("a");
    for (int i = 0; i < 600; ++i) {
        manyLines += QStringLiteral("\r\na");
    }
    // The 601 lines are one letter wide, so only the height can cause this refusal.
    EXPECT_TRUE(renderText(canvas, manyLines, testFont(), 0).isNull());
}

TEST(TextElement, PreviewMeasuresTheWholeTextAsOneLine) {
    RenderCanvas canvas;
    canvas.setFont(testFont());
    const QString text = QStringLiteral("AB\r\nABCD");
    const QImage preview = renderTextPreview(canvas, text, testFont(), 0);
    EXPECT_EQ(preview.width(), canvas.textWidth(text) + 4);
    // Only the border is added to one line's height; the extra 2 per line of renderText does not
    // apply.
    EXPECT_EQ(preview.height(), canvas.textHeight(text) + 4);
}

// Batch rows re-render a text without its panel: the font comes from the descriptor alone, with the
// size scaled by the calibration as the panel does it.
TEST(TextElement, FontFromADescriptorIsThePanelsFont) {
    const ElementDescriptor d =
        parseDescriptor(composeTextDescriptor(true, false, true, 2, QStringLiteral("DejaVu Sans"),
                                              QStringLiteral(" 10 "), 255, QStringLiteral("AB")));
    const CanvasFont font = textFontFromFields(TextFields::of(d), 2.6458);
    EXPECT_EQ(font.name, QStringLiteral("DejaVu Sans"));
    // The spaces around the size are ignored, and 10 * 2.6458 = 26.458 loses its fraction.
    EXPECT_EQ(font.pointSize, 26);
    EXPECT_TRUE(font.bold);
    EXPECT_FALSE(font.italic);
    EXPECT_TRUE(font.underline);
    EXPECT_EQ(font.angle, 0);
    // A size that is no number counts as 0, which the canvas draws at its smallest size.
    EXPECT_EQ(textFont(QStringLiteral("X"), QStringLiteral("abc"), false, false, false, 2.6458).pointSize, 0);
}
