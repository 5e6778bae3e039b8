// SPDX-License-Identifier: GPL-3.0-or-later
// The picture element's rendering and its pure rules: the preview's place, the proposed size, the
// stretch onto the element's size and why a picture could not be made.
#include "elements/picture/PictureElement.h"
#include "support/TestFiles.h"

#include "support/PictureFixtures.h"
#include "support/PngFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A square of four coloured quadrants: red, green above; blue, black below.
QImage quadrants(int side) {
    QImage picture(side, side, QImage::Format_RGB32);
    const int half = side / 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb colours[2][2] = {{qRgb(255, 0, 0), qRgb(0, 255, 0)}, {qRgb(0, 0, 255), qRgb(0, 0, 0)}};
            picture.setPixel(x, y, colours[y >= half][x >= half]);
        }
    }
    return picture;
}

class PictureFiles : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) { return writeTestFile(dir, name, bytes); }

    QTemporaryDir dir;
};

TEST(PictureElement, ThePreviewFillsTheAreaInThePicturesProportions) {
    const struct {
        int width, height;
        QRect preview;
    } cases[] = {
        {300, 100, QRect(3, 43, 192, 64)},
        {100, 100, QRect(50, 27, 97, 97)},
        {200, 100, QRect(3, 27, 192, 96)}, // exactly twice as wide: fills the width
        {250, 125, QRect(3, 27, 192, 96)},
        {199, 100, QRect(2, 27, 193, 97)}, // just under twice: fills the height
        {100, 300, QRect(83, 27, 32, 97)},
        {16384, 1, QRect(3, 75, 192, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(picturePreviewGeometry(c.width, c.height), c.preview) << c.width << " x " << c.height;
    }
}

TEST(PictureElement, TheProposedSizeIsOnePixelPerDesignPixel) {
    const std::pair<int, const char*> cases[] = {
        {250, "25"}, {125, "12.5"}, {1, "0.1"}, {16384, "1638.4"}, {100, "10"}, {0, "0"},
    };
    for (const auto& [pixels, millimetres] : cases) {
        EXPECT_EQ(proposedMillimetres(pixels), QString::fromLatin1(millimetres)) << pixels;
    }
}

// Enlarged, whole pixels repeat; shrunk, the pixels given up are averaged in, so a picture of thin
// lines turns an even grey instead of keeping some lines and losing others; see-through pixels are
// white like the label.
TEST(PictureElement, StretchingRepeatsPixelsAndShrinkingAveragesThem) {
    QImage halves(2, 1, QImage::Format_RGB32);
    halves.setPixel(0, 0, qRgb(0, 0, 0));
    halves.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage enlarged = stretchPicture(halves, 10, 3);
    ASSERT_EQ(enlarged.size(), QSize(10, 3));
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(enlarged.pixel(x, 1) & 0xFFFFFF, x < 5 ? 0u : 0xFFFFFFu) << x;
    }

    QImage lines(400, 40, QImage::Format_RGB32);
    lines.fill(Qt::white);
    for (int x = 0; x < 400; x += 4) {
        for (int y = 0; y < 40; ++y)
            lines.setPixel(x, y, qRgb(0, 0, 0));
    }
    const QImage shrunk = stretchPicture(lines, 100, 10);
    ASSERT_EQ(shrunk.size(), QSize(100, 10));
    for (int x = 0; x < 100; ++x) {
        const int grey = qGray(shrunk.pixel(x, 5));
        EXPECT_GT(grey, 150) << x;
        EXPECT_LT(grey, 230) << x;
    }

    QImage clear(4, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_EQ(stretchPicture(clear, 8, 8).pixel(3, 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(stretchPicture(halves, 0, 3).isNull());
    EXPECT_TRUE(stretchPicture(halves, 16385, 1).isNull());
}

// The proportions follow the two sizes, not the picture.
TEST_F(PictureFiles, ASquareStretchesToTheTypedMillimetres) {
    const QString path = write(QStringLiteral("square.png"), PictureFixtures::png(quadrants(40)));
    const PictureRendering rendering =
        renderPictureElement({path, QStringLiteral("20"), QStringLiteral("5")});
    ASSERT_EQ(rendering.fault, PictureRenderFault::None);
    ASSERT_EQ(rendering.picture.size(), QSize(200, 50));
    const std::pair<QPoint, QRgb> samples[] = {
        {QPoint(0, 0), qRgb(255, 0, 0)},   {QPoint(99, 24), qRgb(255, 0, 0)},
        {QPoint(100, 0), qRgb(0, 255, 0)}, {QPoint(0, 25), qRgb(0, 0, 255)},
        {QPoint(199, 49), qRgb(0, 0, 0)},  {QPoint(150, 10), qRgb(0, 255, 0)},
    };
    for (const auto& [at, colour] : samples) {
        EXPECT_EQ(rendering.picture.pixel(at), colour) << at.x() << "," << at.y();
    }
    // Fractions of a design pixel are cut off.
    EXPECT_EQ(renderPictureElement({path, QStringLiteral(" 12.39 "), QStringLiteral("0.1")}).picture.size(),
              QSize(123, 1));
}

TEST_F(PictureFiles, EachReasonForNoPictureIsToldApart) {
    const QString square = write(QStringLiteral("square.png"), PictureFixtures::png(quadrants(4)));
    const QString text = write(QStringLiteral("notes.png"), "not a picture at all");
    // A header claiming 100 000 x 100 000 pixels: refused before anything is decoded.
    const QString huge = write(QStringLiteral("huge.png"),
                               PngFixtures::file(PngFixtures::header(100'000, 100'000, 8, 6),
                                                 PngFixtures::chunk("IDAT", PngFixtures::zlib("x"))));
    const QString gone = dir.filePath(QStringLiteral("gone.png"));
    const struct {
        QString path;
        const char* width;
        const char* height;
        PictureRenderFault fault;
    } cases[] = {
        {square, "", "5", PictureRenderFault::NoSize},
        {square, "5", "abc", PictureRenderFault::NoSize},
        {square, "0", "5", PictureRenderFault::NoSize},
        {square, "0.05", "5", PictureRenderFault::NoSize}, // less than a design pixel
        {square, "-3", "5", PictureRenderFault::NoSize},
        {square, "2000", "5", PictureRenderFault::SizeBeyondBound},
        {square, "1000", "1000", PictureRenderFault::SizeBeyondBound}, // each side fits, the area does not
        {square, "1e300", "5", PictureRenderFault::SizeBeyondBound},
        {gone, "", "", PictureRenderFault::NoSize}, // sizes are checked before the file is read
        {gone, "5", "5", PictureRenderFault::FileGone},
        {dir.path(), "5", "5", PictureRenderFault::FileGone},
        {text, "5", "5", PictureRenderFault::NotAPicture},
        {huge, "5", "5", PictureRenderFault::PictureBeyondBound},
        {square, "1638.4", "3", PictureRenderFault::None},
    };
    for (const auto& c : cases) {
        const PictureRendering rendering =
            renderPictureElement({c.path, QString::fromLatin1(c.width), QString::fromLatin1(c.height)});
        EXPECT_EQ(rendering.fault, c.fault) << c.width << " x " << c.height << " " << c.path.toStdString();
        EXPECT_EQ(rendering.picture.isNull(), c.fault != PictureRenderFault::None) << c.width;
    }
}

// A photo stored sideways with an EXIF orientation is drawn upright; an animated GIF as its first frame.
TEST_F(PictureFiles, PicturesAreDrawnAsTheyAreMeantToBeSeen) {
    const QString rotated = write(QStringLiteral("rotated.jpg"),
                                  PictureFixtures::withExifOrientation(
                                      PictureFixtures::jpeg(PictureFixtures::markedPicture(40, 20)), 6));
    const PictureRendering upright =
        renderPictureElement({rotated, QStringLiteral("2"), QStringLiteral("4")});
    ASSERT_EQ(upright.picture.size(), QSize(20, 40));
    EXPECT_TRUE(PictureFixtures::isRed(upright.picture.pixel(17, 2)));
    EXPECT_FALSE(PictureFixtures::isRed(upright.picture.pixel(2, 2)));

    const QString gif = write(QStringLiteral("frames.gif"), PictureFixtures::twoFrameGif());
    const PictureRendering first = renderPictureElement({gif, QStringLiteral("1"), QStringLiteral("1")});
    ASSERT_EQ(first.picture.size(), QSize(10, 10));
    EXPECT_EQ(first.picture.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
}

} // namespace
