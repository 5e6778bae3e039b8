// SPDX-License-Identifier: GPL-3.0-or-later
// A label's PNG holds exactly the captured pixels, whether it is written with one bit a pixel (pure
// black and white), as 8-bit grey (every pixel grey) or in colour.
#include "platform/PictureEncoding.h"

#include "support/PictureDensity.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Every grey value, next to each other and under each other, so that each difference to the row above
// (dark under light and light under dark) occurs.
QImage everyGrey(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = (x * 37 + y * 101 + (x * y) % 7) & 0xFF;
            picture.setPixel(x, y, qRgb(v, v, v));
        }
    return picture;
}

QImage withColour(QImage picture, int x, int y, QRgb colour) {
    picture.setPixel(x, y, colour);
    return picture;
}

QImage withColourPixel(QImage picture) {
    picture.setPixel(picture.width() - 1, picture.height() - 1, qRgb(200, 30, 30));
    return picture;
}

// Black text and bars on white, as a label is captured.
QImage labelLike() {
    QImage picture(470, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(QFont(QStringLiteral("Sans"), 14));
    painter.drawText(10, 40, QStringLiteral("¥ 39.90 Oolong"));
    for (int x = 20; x < 400; x += 7)
        painter.fillRect(x, 180, 3, 100, Qt::black);
    painter.drawEllipse(QPointF(400, 60), 30.5, 20.25);
    return picture;
}

TEST(PictureEncoding, ThePngHoldsExactlyThePixels) {
    const struct {
        const char* what;
        QImage picture;
        QImage::Format written;
    } cases[] = {
        {"a label", labelLike(), QImage::Format_Grayscale8},
        {"every grey", everyGrey(300, 256), QImage::Format_Grayscale8},
        {"one pixel", everyGrey(1, 1), QImage::Format_Grayscale8},
        {"one row", everyGrey(1000, 1), QImage::Format_Grayscale8},
        {"one column", everyGrey(1, 1000), QImage::Format_Grayscale8},
        {"one pixel in colour", withColourPixel(everyGrey(64, 64)), QImage::Format_RGB32},
        // Grey values are taken eight pixels at once: a colour counts wherever in the eight it is,
        // whichever of red, green and blue differs, and so do the pixels after the last eight.
        {"a width of 13", everyGrey(13, 5), QImage::Format_Grayscale8},
        {"red apart in the first of eight", withColour(everyGrey(32, 4), 8, 1, qRgb(101, 100, 100)),
         QImage::Format_RGB32},
        {"green apart in the fifth", withColour(everyGrey(32, 4), 12, 2, qRgb(100, 101, 100)),
         QImage::Format_RGB32},
        {"blue apart in the eighth", withColour(everyGrey(32, 4), 15, 3, qRgb(100, 100, 101)),
         QImage::Format_RGB32},
        {"a colour after the last eight", withColour(everyGrey(21, 4), 19, 0, qRgb(0, 0, 1)),
         QImage::Format_RGB32},
    };
    for (const auto& c : cases) {
        const QByteArray png = encodePicture(c.picture, ExportFormat::Png);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << c.what;
        const QImage read = QImage::fromData(png, "PNG");
        ASSERT_FALSE(read.isNull()) << c.what;
        EXPECT_EQ(read.format(), c.written) << c.what;
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), c.picture) << c.what;
    }
}

// Bars and modules of black on white, with black in the first and last columns and rows, so that
// the bits of a row's last byte and the rows on either edge are all checked.
QImage blackAndWhite(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x * 5 + (y / 3) * 3) % 11 < 4 || x == width - 1 || y == 0)
                picture.setPixel(x, y, qRgb(0, 0, 0));
    return picture;
}

int pngBitDepth(const QByteArray& png) {
    // The signature, the chunk's length and type, width and height come before it.
    return png.size() > 24 ? static_cast<unsigned char>(png.at(24)) : -1;
}

// The pictures a batch writes and an export makes: the same pixels as before, in one bit a pixel
// where the label is pure black and white and in its own depth where it is not.
TEST(PictureEncoding, ALabelOfBlackAndWhiteIsWrittenInOneBitAPixelWithTheSamePixels) {
    const struct {
        const char* what;
        QImage picture;
        int bitDepth;
    } cases[] = {
        {"a label of bars and modules", blackAndWhite(470, 300), 1},
        {"a width of whole bytes", blackAndWhite(64, 9), 1},
        {"one pixel", blackAndWhite(1, 1), 1},
        {"one row", blackAndWhite(1001, 1), 1},
        {"one column", blackAndWhite(1, 999), 1},
        {"all white",
         [] {
             QImage picture(13, 7, QImage::Format_RGB32);
             picture.fill(Qt::white);
             return picture;
         }(),
         1},
        {"a label with text", labelLike(), 8},
        {"one grey pixel",
         [] {
             QImage picture = blackAndWhite(50, 20);
             picture.setPixel(49, 19, qRgb(128, 128, 128));
             return picture;
         }(),
         8},
        {"one colour pixel", withColourPixel(blackAndWhite(50, 20)), 8},
        // Eight pixels are packed at once: a stray colour must count wherever in the eight it sits, and
        // the pixels past the last whole byte are checked too.
        {"a width of 7", blackAndWhite(7, 3), 1},
        {"a width of 9", blackAndWhite(9, 3), 1},
        {"a width of 15", blackAndWhite(15, 3), 1},
        {"a width of 17", blackAndWhite(17, 3), 1},
        {"almost white in the first pixel of eight", withColour(blackAndWhite(24, 4), 8, 2, 0xFFFFFE), 8},
        {"almost black in the fourth", withColour(blackAndWhite(24, 4), 11, 1, 0x010000), 8},
        {"grey in the sixth", withColour(blackAndWhite(24, 4), 13, 3, 0x808080), 8},
        {"almost black past the last whole byte", withColour(blackAndWhite(19, 4), 17, 0, 0x000100), 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = encodePicture(c.picture, ExportFormat::Png);
        const QByteArray after = encodeLabelPicture(c.picture, ExportFormat::Png);
        if (c.bitDepth == 1) {
            EXPECT_EQ(pngBitDepth(after), 1);
            EXPECT_LE(after.size(), before.size());
        } else {
            EXPECT_EQ(after, before);
        }
        const QImage read = QImage::fromData(after, "PNG");
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), c.picture);
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
                  QImage::fromData(before, "PNG").convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(pngDensity(after), (PictureDensity{1, 10'000, 10'000}));
    }
}

} // namespace

namespace {

// Every file claims the label's own resolution, 254 dpi (10 000 pixels a metre), in the bytes another
// program reads, so that it prints the picture at its true size.
TEST(PictureEncoding, FilesClaimOnePixelPerTenthOfAMillimetre) {
    const struct {
        const char* what;
        QImage picture;
        ExportFormat format;
    } cases[] = {
        {"a grey PNG", labelLike(), ExportFormat::Png},
        {"a colour PNG", withColourPixel(labelLike()), ExportFormat::Png},
        {"a JPEG", labelLike(), ExportFormat::Jpeg},
        {"a colour JPEG", withColourPixel(labelLike()), ExportFormat::Jpeg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = encodePicture(c.picture, c.format);
        const bool jpeg = c.format == ExportFormat::Jpeg;
        const std::optional<PictureDensity> density = jpeg ? jfifDensity(bytes) : pngDensity(bytes);
        ASSERT_TRUE(density.has_value());
        const auto [x, y] = density->perMetre(jpeg);
        EXPECT_NEAR(x, 10'000, 1e-6);
        EXPECT_NEAR(y, 10'000, 1e-6);
        const QImage read = QImage::fromData(bytes);
        EXPECT_EQ(read.dotsPerMeterX(), 10'000);
        EXPECT_EQ(read.dotsPerMeterY(), 10'000);
    }
}

} // namespace
