// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded decoder: pictures of every format decode, named formats are kept to, sizes beyond the
// bound and hostile PNG files are refused without the memory they claim, and files are read only
// when they are regular files of a bounded size.
#include "base/PictureDecoder.h"
#include "qr/PictureCodec.h"

#include "support/PeakMemory.h"
#include "support/PictureFixtures.h"
#include "support/PngFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

QImage sample(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(1, 2, qRgb(0, 0, 0));
    return image;
}

using PictureFixtures::bmpHeader;

TEST(PictureDecoder, EveryFormatDecodesAndANamedFormatIsKeptTo) {
    const struct {
        const char* name;
        PictureFormat format;
    } formats[] = {{"png", PictureFormat::Png},
                   {"bmp", PictureFormat::Bmp},
                   {"jpeg", PictureFormat::Jpeg},
                   {"gif", PictureFormat::Gif},
                   {"tiff", PictureFormat::Tiff}};
    for (const auto& [format, number] : formats) {
        const QByteArray bytes = encodeBitmap(sample(23, 17), number);
        ASSERT_FALSE(bytes.isEmpty()) << format;
        EXPECT_EQ(decodeBoundedPicture(bytes).size(), QSize(23, 17)) << format;
        EXPECT_EQ(decodeBoundedPicture(bytes, format).size(), QSize(23, 17)) << format;
        for (const auto& other : formats) {
            if (other.format != number) {
                EXPECT_TRUE(decodeBoundedPicture(bytes, other.name).isNull())
                    << format << " read as " << other.name;
            }
        }
    }
    EXPECT_EQ(decodeBoundedPicture(encoded(sample(23, 17), "png")).pixel(1, 2), qRgb(0, 0, 0));
    EXPECT_TRUE(decodeBoundedPicture(QByteArray()).isNull());
    EXPECT_TRUE(decodeBoundedPicture("not a picture").isNull());
}

TEST(PictureDecoder, SizesBeyondTheLimitsAreRefusedFromTheHeader) {
    const QByteArray hundred = encoded(sample(10, 10), "png");
    EXPECT_TRUE(decodeBoundedPicture(hundred, "png", 99).isNull());
    EXPECT_EQ(decodeBoundedPicture(hundred, "png", 100).size(), QSize(10, 10));

    const long before = peakMemoryMb();
    for (const QSize size : {QSize(16385, 1), QSize(1, 16385), QSize(9000, 9000), QSize(16384, 16384)}) {
        EXPECT_TRUE(decodeBoundedPicture(bmpHeader(size.width(), size.height())).isNull())
            << size.width() << "x" << size.height();
        EXPECT_TRUE(
            decodeBoundedPicture(PngFixtures::file(PngFixtures::header(size.width(), size.height(), 8, 6),
                                                   PngFixtures::chunk("IDAT", PngFixtures::zlib("x"))))
                .isNull());
    }
    EXPECT_LT(peakMemoryMb() - before, 64);
}

// Each hostile file on its own, as every caller of the decoder meets it: the PNG decoder would reserve
// two gigabytes for the first and inflate four megabytes of nothing for the second, and then accept it.
TEST(PictureDecoder, HostilePngFilesAreRefusedWithoutTheMemoryTheyClaim) {
    const struct {
        const char* what;
        QByteArray png;
    } cases[] = {
        {"text claiming 2 GB", PngFixtures::claimingTwoGigabytes()},
        {"1 x 1 inflating to 4 MB", PngFixtures::inflatingBeyondItsPixels(4'000'000)},
    };
    for (const auto& c : cases) {
        const long before = peakMemoryMb();
        EXPECT_TRUE(decodeBoundedPicture(c.png).isNull()) << c.what;
        EXPECT_TRUE(decodeBoundedPicture(c.png, "png").isNull()) << c.what;
        // Overlay and backdrop pictures of the QR generator.
        EXPECT_TRUE(pictureToBitmap(c.png).isNull()) << c.what;
        EXPECT_FALSE(convertPicture(c.png, PictureFormat::Bmp).has_value()) << c.what;
        EXPECT_LT(peakMemoryMb() - before, 256) << c.what;
    }
    EXPECT_EQ(pictureToBitmap(PngFixtures::blackRgb(1, 1)).size(), QSize(1, 1));
}

TEST(PictureDecoder, OnlyRegularFilesOfABoundedSizeAreRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("picture.png"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoded(sample(5, 4), "png"));
    }
    const QString oversized = dir.filePath(QStringLiteral("oversized.bmp"));
    {
        // Sparse: a file of one byte more than the bound takes no room on disk.
        QFile file(oversized);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoded(sample(5, 4), "bmp"));
        ASSERT_TRUE(file.resize(MaxPictureFileBytes + 1));
    }
    const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(picture, dir.filePath(QStringLiteral("link.png"))));
    ASSERT_TRUE(QFile::link(fifo, dir.filePath(QStringLiteral("link-to-fifo.png"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));

    EXPECT_EQ(readBoundedPictureFile(picture).size(), QSize(5, 4));
    EXPECT_EQ(readBoundedPictureFile(dir.filePath(QStringLiteral("link.png"))).size(), QSize(5, 4));
    // A pipe with no writer, or a device, would block or never end: neither is opened.
    const QString refused[] = {
        fifo,
        dir.filePath(QStringLiteral("link-to-fifo.png")),
        dir.filePath(QStringLiteral("folder.png")),
        QStringLiteral("/dev/zero"),
        oversized,
        dir.filePath(QStringLiteral("missing.png")),
        picture + QChar(0) + QStringLiteral("x"),
        QString(),
    };
    for (const QString& path : refused)
        EXPECT_TRUE(readBoundedPictureFile(path).isNull()) << path.toStdString();
}

// A photo stored sideways with its EXIF orientation comes out upright when asked for, turned before its
// size is measured; the program's own pictures are read as stored.
TEST(PictureDecoder, UprightPicturesApplyTheirOrientation) {
    const QByteArray stored = PictureFixtures::jpeg(PictureFixtures::markedPicture(40, 20));
    ASSERT_FALSE(stored.isEmpty());
    const struct {
        std::uint16_t orientation;
        QSize size;
        QPoint marker; // the middle of the red block as seen upright
    } cases[] = {
        {1, QSize(40, 20), QPoint(2, 2)},
        {3, QSize(40, 20), QPoint(37, 17)},
        {6, QSize(20, 40), QPoint(17, 2)},
        {8, QSize(20, 40), QPoint(2, 37)},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = PictureFixtures::withExifOrientation(stored, c.orientation);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_EQ(QImageReader(&buffer).size(), QSize(40, 20)); // the fixture: stored as it was written

        const DecodedPicture upright = decodePicture(bytes, PictureOrientation::Upright);
        ASSERT_EQ(upright.fault, PictureFault::None) << c.orientation;
        ASSERT_EQ(upright.picture.size(), c.size) << c.orientation;
        EXPECT_TRUE(PictureFixtures::isRed(upright.picture.pixel(c.marker))) << c.orientation;
        EXPECT_FALSE(PictureFixtures::isRed(upright.picture.pixel(c.size.width() / 2, c.size.height() / 2)));

        const QImage asStored = decodeBoundedPicture(bytes);
        ASSERT_EQ(asStored.size(), QSize(40, 20)) << c.orientation;
        EXPECT_TRUE(PictureFixtures::isRed(asStored.pixel(2, 2))) << c.orientation;
    }
}

TEST(PictureDecoder, FaultsSayWhyNothingDecoded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto written = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const struct {
        QString path;
        PictureFault fault;
    } cases[] = {
        {written("fine.png", encoded(sample(5, 4), "png")), PictureFault::None},
        {dir.filePath(QStringLiteral("missing.png")), PictureFault::NoFile},
        {dir.path(), PictureFault::NoFile},
        {written("text.png", "not a picture"), PictureFault::NotAPicture},
        {written("empty.jpg", QByteArray()), PictureFault::NotAPicture},
        {written("huge.bmp", bmpHeader(9000, 9000)), PictureFault::BeyondBound},
        {written("wide.bmp", bmpHeader(16385, 1)), PictureFault::BeyondBound},
        {written("huge.png", PngFixtures::file(PngFixtures::header(100'000, 100'000, 8, 6),
                                               PngFixtures::chunk("IDAT", PngFixtures::zlib("x")))),
         PictureFault::BeyondBound},
    };
    for (const auto& c : cases) {
        const DecodedPicture read = readPictureFile(c.path, PictureOrientation::Upright);
        EXPECT_EQ(read.fault, c.fault) << c.path.toStdString();
        EXPECT_EQ(read.picture.isNull(), c.fault != PictureFault::None) << c.path.toStdString();
    }
    const QByteArray hundred = encoded(sample(10, 10), "png");
    EXPECT_EQ(decodePicture(hundred, PictureOrientation::AsStored, "png", 99).fault,
              PictureFault::BeyondBound);
}

// An animated GIF is its first frame.
TEST(PictureDecoder, AGifIsItsFirstFrame) {
    const QByteArray gif = PictureFixtures::twoFrameGif();
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_EQ(QImageReader(&buffer, "gif").imageCount(), 2); // the fixture has both frames

    const DecodedPicture first = decodePicture(gif, PictureOrientation::Upright);
    ASSERT_EQ(first.picture.size(), QSize(2, 2));
    for (const QPoint at : {QPoint(0, 0), QPoint(1, 1)})
        EXPECT_EQ(first.picture.pixel(at) & 0xFFFFFF, 0xFF0000u);
}

} // namespace

// A 94-byte GIF whose logical screen is 5911 x 8215 pixels of background: decoding it would fill 48
// million pixels, seconds of work, for a picture no coder packs into so few bytes. A real picture of
// that size with its bytes still decodes.
TEST(PictureDecoder, ASmallFileAnnouncingAHugePictureIsRefused) {
    const QByteArray bomb(
        "\x47\x49\x46\x38\x37\x61\x17\x17\x00\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00\x2C\x00\x00"
        "\x00\x00\x17\x00\x17\x20\x00\x02\x5B\x84\x8F\xA9\x17\xED\xC1\xD8\x6B\x04\x22\x48\xE3\x2B"
        "\xC0\x75\xFE\x49\x48\x44\x07\x52\xA0\xE9\x00\x00\x00\x00\x00\x00\x00\x4A\x19\x05\x24\xD1"
        "\x53\x51\x39\x59\x96\xB3\x55\x21\xB7\xB8\xE9\x10\xCA\x5A\x52\x68\x49\x53\x54\x1F\x74\xDF"
        "\x93\xC7\x2A\xFF\xF9\x3B",
        94);
    // Qt announces the first frame, 23 x 8215, and would fill the whole screen.
    QBuffer buffer;
    buffer.setData(bomb);
    ASSERT_EQ(QImageReader(&buffer).size(), QSize(23, 8215));
    const DecodedPicture refused = decodePicture(bomb, PictureOrientation::AsStored);
    EXPECT_TRUE(refused.picture.isNull());
    EXPECT_EQ(refused.fault, PictureFault::NotAPicture);

    // 3000 x 2000 pixels in a BMP of their own bytes, and a small GIF: pictures as they come.
    EXPECT_EQ(decodeBoundedPicture(encoded(sample(3000, 2000), "bmp")).size(), QSize(3000, 2000));
    EXPECT_EQ(decodeBoundedPicture(encodeBitmap(sample(3000, 2000), PictureFormat::Gif)).size(),
              QSize(3000, 2000));
}
