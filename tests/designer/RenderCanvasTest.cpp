// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/RenderCanvas.h"
#include "support/PictureFixtures.h"

#include "support/PngFixtures.h"

#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Draws text and pictures on a RenderCanvas and checks the pixels of its snapshot, often through
// the smallest rectangle that holds the dark ones, which is invalid when there are none. Text
// tests set a font first, since measuring depends on it, then size the canvas, clear it and draw.
// Picture tests also follow handles from loading through drawing to unloading, where 0 means that
// nothing was loaded.
QRect darkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                // The union of a null QRect and another is the other one, so the first dark pixel
                // starts the bounds without a special case.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// Takes the first installed family, so the tests don't depend on a particular font; the name is
// empty if there is none.
QString someFont() {
    const QStringList families = QFontDatabase::families();
    return families.isEmpty() ? QString() : families.front();
}

TEST(RenderCanvas, SnapshotHasTheSetSizeAndIsWhite) {
    RenderCanvas canvas;
    // Until a size is set there is no picture at all, not an empty white one.
    EXPECT_TRUE(canvas.snapshot().isNull());
    canvas.setSize(37, 21);
    const QImage picture = canvas.snapshot();
    EXPECT_EQ(picture.size(), QSize(37, 21));
    EXPECT_EQ(canvas.width(), 37);
    EXPECT_EQ(canvas.height(), 21);
    EXPECT_FALSE(darkBounds(picture).isValid());
    // The last pixel of the last row is white without a call to clear(), so setSize alone gives a
    // blank canvas.
    EXPECT_EQ(picture.pixel(36, 20), 0xFFFFFFFF);
    // Qt stores the resolution as whole dots per metre, so the way back to inches needs rounding:
    // 96 dots per inch are kept as 3780 per metre, and 3780 * 0.0254 = 96.01.
    EXPECT_EQ(qRound(picture.dotsPerMeterX() * 0.0254), RenderCanvas::DotsPerInch);
}

TEST(RenderCanvas, OversizedCanvasIsRefused) {
    RenderCanvas canvas;
    canvas.setSize(100, 50);
    // One pixel above the accepted width of 16384. The next call has a width well within that but
    // asks for 81 million pixels, so width is not the only limit. A refused call leaves the
    // earlier 100 by 50 canvas in place.
    canvas.setSize(16385, 10);
    canvas.setSize(9000, 9000);
    EXPECT_EQ(canvas.snapshot().size(), QSize(100, 50));
    canvas.setSize(16384, 1);
    EXPECT_EQ(canvas.width(), 16384);
}

TEST(RenderCanvas, DrawnTextFallsInsideItsMeasuredBox) {
    const struct {
        QString text;
        int points;
        bool bold, italic;
    } cases[] = {{QStringLiteral("Hg1"), 12, false, false},
                 {QStringLiteral("WWW yj"), 26, true, false},
                 {QStringLiteral("中文 label"), 20, false, false}};
    for (const auto& c : cases) {
        RenderCanvas canvas;
        CanvasFont font;
        font.name = someFont();
        font.pointSize = c.points;
        font.bold = c.bold;
        font.italic = c.italic;
        canvas.setFont(font);
        const int width = canvas.textWidth(c.text);
        const int height = canvas.textHeight(c.text);
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        // Twenty spare pixels on each side let ink that strays outside the measured box show up in
        // the snapshot instead of being cut off at the edge.
        canvas.setSize(width + 40, height + 40);
        canvas.clear();
        canvas.drawText(20, 20, c.text);
        const QRect ink = darkBounds(canvas.snapshot());
        ASSERT_TRUE(ink.isValid()) << c.text.toStdString();
        // A glyph may overhang its advance by a pixel or two; it never leaves the line's height.
        EXPECT_TRUE(QRect(18, 20, width + 4, height).contains(ink)) << c.text.toStdString();
        // The box check alone would pass if just a fragment were drawn, so the ink must also cover
        // more than half the measured width.
        EXPECT_GT(ink.width(), width / 2) << c.text.toStdString();
    }
}

// One canvas draws every text of a label, one font after another: each change of name, size or style
// measures and draws with the new font, exactly as a canvas that never had another.
TEST(RenderCanvas, AFontChangedBetweenTextsCountsFromTheNextText) {
    const QString text = QStringLiteral("Wg 12");
    CanvasFont first;
    first.name = someFont();
    first.pointSize = 12;
    // Builds a font that differs from the first in the one property the given function changes, so
    // a mismatch points to that property.
    const auto changed = [&](auto change) {
        CanvasFont font = first;
        change(font);
        return font;
    };
    // The first font comes again at the end, to show that the canvas also returns correctly from a
    // changed font.
    const CanvasFont fonts[] = {first,
                                changed([](CanvasFont& f) { f.pointSize = 30; }),
                                changed([](CanvasFont& f) { f.bold = true; }),
                                changed([](CanvasFont& f) { f.italic = true; }),
                                changed([](CanvasFont& f) { f.underline = true; }),
                                changed([](CanvasFont& f) { f.name = QStringLiteral("DejaVu Serif"); }),
                                first};
    // The canvas is sized from the measurements, so a stale measurement shows up as a different
    // image size even if the glyphs were right.
    const auto drawn = [&](RenderCanvas& canvas, const CanvasFont& font) {
        canvas.setFont(font);
        canvas.setSize(canvas.textWidth(text) + 4, canvas.textHeight(text) + 4);
        canvas.clear();
        canvas.drawText(2, 2, text);
        return canvas.snapshot();
    };
    // This canvas lives through all the fonts while each comparison gets a new one; anything kept
    // from an earlier font makes the two images differ.
    RenderCanvas shared;
    for (const CanvasFont& font : fonts) {
        RenderCanvas fresh;
        EXPECT_EQ(drawn(shared, font), drawn(fresh, font)) << font.pointSize << " " << font.bold;
    }
    // A size set on its own, as the text panel's fields do, counts too.
    RenderCanvas fresh;
    fresh.setFont(changed([](CanvasFont& f) { f.pointSize = 20; }));
    shared.setFont(first);
    // Measured at 12 points, so the last check proves that the size change had an effect and that
    // the two canvases don't merely agree on the old width.
    const std::int32_t before = shared.textWidth(text);
    shared.setFontSize(20);
    EXPECT_EQ(shared.textWidth(text), fresh.textWidth(text));
    EXPECT_GT(shared.textWidth(text), before);
}

TEST(RenderCanvas, TextIsDrawnWithoutGreyEdges) {
    RenderCanvas canvas;
    canvas.setFontName(someFont());
    canvas.setFontSize(30);
    canvas.setSize(200, 80);
    canvas.clear();
    canvas.drawText(5, 5, QStringLiteral("Rag"));
    const QImage picture = canvas.snapshot();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Smoothed edges would leave values between the two, so each pixel must be exactly
            // opaque white or opaque black.
            const QRgb p = picture.pixel(x, y);
            ASSERT_TRUE(p == 0xFFFFFFFF || p == 0xFF000000) << x << "," << y;
        }
    }
}

TEST(RenderCanvas, TextTurnsWithTheAngle) {
    RenderCanvas canvas;
    canvas.setFontName(someFont());
    canvas.setFontSize(20);
    // Measured before the font is turned, so this is the length of the level line that the turned
    // text's height is compared with.
    const int width = canvas.textWidth(QStringLiteral("MMMM"));
    canvas.setSize(300, 300);

    CanvasFont font = canvas.font();
    // The angle counts tenths of a degree, so 900 is 90 degrees.
    font.angle = 900; // a quarter turn counter-clockwise: the line runs upwards
    canvas.setFont(font);
    canvas.clear();
    canvas.drawText(150, 150, QStringLiteral("MMMM"));
    const QRect turned = darkBounds(canvas.snapshot());
    ASSERT_TRUE(turned.isValid());
    EXPECT_GT(turned.height(), width / 2);
    EXPECT_LT(turned.width(), turned.height());
    // The line starts at y = 150 and runs upwards, so its ink may reach only a pixel or two below
    // that point.
    EXPECT_LE(turned.bottom(), 152);
}

TEST(RenderCanvas, TextColourIsBgr) {
    RenderCanvas canvas;
    canvas.setFontName(someFont());
    canvas.setFontSize(40);
    // The text colour keeps blue in its high byte, while QRgb has the order alpha, red, green,
    // blue; the same blue is therefore 0xFF0000FF when read from the snapshot.
    canvas.setTextColour(0xFF0000); // blue
    canvas.setSize(100, 100);
    canvas.clear();
    canvas.drawText(10, 10, QStringLiteral("II"));
    const QImage picture = canvas.snapshot();
    bool blue = false;
    for (int y = 0; y < 100 && !blue; ++y) {
        for (int x = 0; x < 100 && !blue; ++x) {
            blue = picture.pixel(x, y) == 0xFF0000FF;
        }
    }
    EXPECT_TRUE(blue);
}

TEST(RenderCanvas, PicturesNaturalAndStretched) {
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, 0xFF000000);
    picture.setPixel(1, 0, 0xFFFF0000);
    RenderCanvas canvas;
    canvas.setSize(20, 10);
    canvas.clear();
    canvas.drawPicture(picture, 1, 1);
    // Stretching 2 by 1 pixels to 8 by 3 makes each source pixel 4 wide and 3 high: columns 4 to 7
    // are black and 8 to 11 red, with no blended column between them.
    canvas.drawPicture(picture, 4, 2, 8, 3);
    const QImage out = canvas.snapshot();
    EXPECT_EQ(out.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(out.pixel(2, 1), 0xFFFF0000u);
    EXPECT_EQ(out.pixel(3, 1), 0xFFFFFFFFu);
    for (int x = 4; x < 12; ++x) {
        for (int y = 2; y < 5; ++y) {
            EXPECT_EQ(out.pixel(x, y), x < 8 ? 0xFF000000u : 0xFFFF0000u) << x << "," << y;
        }
    }
    EXPECT_EQ(out.pixel(12, 2), 0xFFFFFFFFu);
    canvas.clear();
    // Leftover red would be noticed as well as black, since qGray gives pure red 87, below the
    // limit of 128.
    EXPECT_FALSE(darkBounds(canvas.snapshot()).isValid());
}

TEST(RenderCanvas, CalibrationIsExactlyTheInverseLineHeightAt72Points) {
    RenderCanvas canvas;
    CanvasFont font;
    font.name = someFont();
    font.pointSize = 9;
    font.bold = true;
    canvas.setFont(font);

    RenderCanvas reference;
    CanvasFont at72 = font;
    at72.pointSize = 72;
    reference.setFont(at72);
    // Measured on a separate canvas with the same name and style, because the line height depends
    // on these as well as on the size.
    const int h72 = reference.textHeight(QStringLiteral("1"));
    ASSERT_GT(h72, 0);

    EXPECT_EQ(measureFontCalibration(canvas), 254.0 / h72);
    // The measurement needs a 72-point font but must leave the canvas with the font it had, here 9
    // points and bold.
    EXPECT_EQ(canvas.font().pointSize, 9);
    EXPECT_TRUE(canvas.font().bold);
    EXPECT_EQ(canvas.font().name, font.name);
    // At 96 dots per inch a 72-point line is about 96 pixels, so the factor is near 2.65.
    EXPECT_GT(measureFontCalibration(canvas), 1.5);
    EXPECT_LT(measureFontCalibration(canvas), 3.5);
}

// 4 x 2 pixels, each of its own colour, as PNG bytes.
QImage fourByTwo() {
    QImage picture(4, 2, QImage::Format_RGB32);
    // Eight different colours make a shifted, mirrored or swapped pixel visible in the comparison.
    const QRgb colours[8] = {qRgb(255, 0, 0),  qRgb(0, 255, 0),   qRgb(0, 0, 255), qRgb(0, 0, 0),
                             qRgb(9, 99, 199), qRgb(200, 100, 0), qRgb(1, 2, 3),   qRgb(250, 250, 0)};
    for (int i = 0; i < 8; ++i) {
        // Fills row by row, four to a row: index 5 goes to column 1 of row 1.
        picture.setPixel(i % 4, i / 4, colours[i]);
    }
    return picture;
}

TEST(RenderCanvas, LoadedPicturesAreDrawnByHandle) {
    const QImage source = fourByTwo();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    {
        // The inner scope closes the file, which flushes the buffered bytes before the canvas
        // reads it by path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PictureFixtures::png(source));
    }
    RenderCanvas canvas;
    const std::int32_t fromBytes = canvas.loadPicture(PictureFixtures::png(source));
    const std::int32_t fromFile = canvas.loadPictureFile(path);
    ASSERT_GT(fromBytes, 0);
    ASSERT_GT(fromFile, 0);
    // The same picture loaded twice gets two handles, so unloading one can't take the other away.
    EXPECT_NE(fromBytes, fromFile);
    for (const std::int32_t handle : {fromBytes, fromFile}) {
        EXPECT_EQ(canvas.pictureWidth(handle), 4);
        EXPECT_EQ(canvas.pictureHeight(handle), 2);
    }

    canvas.setSize(30, 12);
    canvas.clear();
    canvas.drawPicture(fromBytes, 1, 1);
    canvas.drawPicture(fromFile, 10, 2, 12, 10); // three times as wide, five times as high
    const QImage drawn = canvas.snapshot();
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 30; ++x) {
            QRgb expected = qRgb(255, 255, 255);
            if (x >= 1 && x < 5 && y >= 1 && y < 3) {
                expected = source.pixel(x - 1, y - 1);
            } else if (x >= 10 && x < 22 && y >= 2) {
                // Maps a canvas pixel back to its source by whole-number division: (21, 11) gives
                // (11 / 3, 9 / 5) = (3, 1), the last source pixel. No lower edge is tested because
                // the picture ends at row 11, the canvas's last.
                expected = source.pixel((x - 10) / 3, (y - 2) / 5);
            }
            ASSERT_EQ(drawn.pixel(x, y), expected) << x << "," << y;
        }
    }

    // Unloaded and unknown handles draw nothing and measure 0; the other picture stays.
    canvas.unloadPicture(fromBytes);
    // Unloading a handle that was never given out must do nothing, and in particular must not
    // disturb the picture still loaded.
    for (const std::int32_t unknown : {0, -1, 999}) {
        canvas.unloadPicture(unknown);
    }
    canvas.clear();
    for (const std::int32_t gone : {fromBytes, 0, -1, 999}) {
        EXPECT_EQ(canvas.pictureWidth(gone), 0);
        EXPECT_EQ(canvas.pictureHeight(gone), 0);
        canvas.drawPicture(gone, 0, 0);
        canvas.drawPicture(gone, 0, 0, 30, 12);
    }
    EXPECT_FALSE(darkBounds(canvas.snapshot()).isValid());
    EXPECT_EQ(canvas.pictureWidth(fromFile), 4);
    const std::int32_t again = canvas.loadPicture(PictureFixtures::png(source));
    EXPECT_GT(again, 0);
    // The new handle must differ from the one still in use; whether it repeats the unloaded one is
    // left open.
    EXPECT_NE(again, fromFile);
}

TEST(RenderCanvas, PicturesThatAreNoneOrHostileGiveNoHandle) {
    RenderCanvas canvas;
    const QByteArray refused[] = {QByteArray(), QByteArray("not a picture"),
                                  PngFixtures::claimingTwoGigabytes(),
                                  PngFixtures::inflatingBeyondItsPixels(4'000'000)};
    for (const QByteArray& bytes : refused) {
        EXPECT_EQ(canvas.loadPicture(bytes), 0);
    }
    EXPECT_EQ(canvas.loadPictureFile(QStringLiteral("/nonexistent/picture.png")), 0);
    // On Linux this device never reaches an end, so a loader that read until the end of the file
    // would not return.
    EXPECT_EQ(canvas.loadPictureFile(QStringLiteral("/dev/zero")), 0);
    // A valid picture still loads afterwards, so the refusals leave the canvas usable.
    EXPECT_GT(canvas.loadPicture(PngFixtures::blackRgb(2, 2)), 0);
}

} // namespace
