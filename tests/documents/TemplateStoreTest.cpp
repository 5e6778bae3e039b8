// SPDX-License-Identifier: GPL-3.0-or-later
// Template thumbnails: the thumbnail of the largest label reads back, and files that are not sound
// pictures, or not files at all, give no thumbnail without costing gigabytes or blocking.
#include "DocumentsFixture.h"

#include "base/PictureBound.h"
#include "documents/TemplateStore.h"
#include "platform/ProgramDirectory.h"

#include "support/PeakMemory.h"
#include "support/PngFixtures.h"

#include <QtEndian>

#include <sys/stat.h>

namespace {

class TemplateStoreTest : public DocumentsTest {
protected:
    TemplateStoreTest() { ProgramDirectory::ensureTemplateFolder(); }
};

// A 24-bit BMP as Qt writes thumbnails, width x height, white with black pixels on the diagonal,
// written row by row so the test never holds the whole file.
bool writeDiagonalBmp(const QString& path, std::int32_t width, std::int32_t height) {
    const qint64 rowBytes = (qint64(width) * 3 + 3) / 4 * 4;
    QByteArray header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(54 + rowBytes * height), header.data() + 2);
    qToLittleEndian<std::uint32_t>(54, header.data() + 10);
    qToLittleEndian<std::uint32_t>(40, header.data() + 14);
    qToLittleEndian<std::int32_t>(width, header.data() + 18);
    qToLittleEndian<std::int32_t>(height, header.data() + 22); // positive: rows stored bottom-up
    qToLittleEndian<std::uint16_t>(1, header.data() + 26);
    qToLittleEndian<std::uint16_t>(24, header.data() + 28);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
        return false;
    QByteArray row(rowBytes, '\xFF');
    for (std::int32_t stored = 0; stored < height; ++stored) {
        const std::int32_t y = height - 1 - stored;
        if (y < width)
            row.replace(qsizetype(y) * 3, 3, QByteArray(3, '\0'));
        if (file.write(row) != row.size())
            return false;
        if (y < width)
            row.replace(qsizetype(y) * 3, 3, QByteArray(3, '\xFF'));
    }
    return true;
}

// The thumbnail of a label of the largest printable area is a 256 MB picture, twice Qt's default
// allocation limit: it used to come out blank.
TEST_F(TemplateStoreTest, ThumbnailOfTheLargestLabelIsRead) {
    ASSERT_TRUE(pictureSizeAllowed(16384, 3906));
    ASSERT_TRUE(writeDiagonalBmp(TemplateStore::thumbnailPath("large"), 16384, 3906));
    const QImage thumbnail = TemplateStore::readThumbnail("large");
    ASSERT_EQ(thumbnail.size(), QSize(16384, 3906));
    for (const QPoint at : {QPoint(0, 0), QPoint(1000, 1000), QPoint(3905, 3905)})
        EXPECT_EQ(thumbnail.pixel(at), qRgb(0, 0, 0)) << at.x();
    for (const QPoint at : {QPoint(1, 0), QPoint(16383, 0), QPoint(0, 3905), QPoint(16383, 3905)})
        EXPECT_EQ(thumbnail.pixel(at), qRgb(255, 255, 255)) << at.x() << "," << at.y();
}

TEST_F(TemplateStoreTest, HostileOrSpecialThumbnailFilesGiveNoThumbnail) {
    ASSERT_TRUE(writeBytes(TemplateStore::thumbnailPath("claiming"), PngFixtures::claimingTwoGigabytes()));
    ASSERT_TRUE(writeBytes(TemplateStore::thumbnailPath("inflating"),
                           PngFixtures::inflatingBeyondItsPixels(4'000'000)));
    ASSERT_TRUE(writeBytes(TemplateStore::thumbnailPath("sound"), PngFixtures::blackRgb(3, 2)));
    // A pipe where the thumbnail should be would block the gallery for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(TemplateStore::thumbnailPath("pipe")).constData(), 0600), 0);

    const long before = peakMemoryMb();
    for (const char* name : {"claiming", "inflating", "pipe", "missing"})
        EXPECT_TRUE(TemplateStore::readThumbnail(name).isNull()) << name;
    EXPECT_LT(peakMemoryMb() - before, 256);
    // A PNG named .bmp is still a picture: thumbnails are told by their content.
    EXPECT_EQ(TemplateStore::readThumbnail("sound").size(), QSize(3, 2));
}

} // namespace
