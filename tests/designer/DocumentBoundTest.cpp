// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DocumentBound.h"
#include "designer/SurfaceState.h"

#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

namespace {

SurfaceContent contentOf(const std::vector<QImage>& pictures) {
    SurfaceContent content;
    std::int32_t id = 0;
    for (const QImage& picture : pictures) {
        SurfaceObject object;
        object.id = ++id;
        object.picture = picture;
        object.tag = QStringLiteral("p\x05x.png\x03") + QString::number(id);
        content.objects.push_back(object);
        content.stacking.push_back(id);
    }
    return content;
}

// Pixels no compression can shrink, so the saved size is what the pixels themselves take.
QImage noise(int width, int height, QImage::Format format) {
    QImage picture(width, height, format);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (qsizetype i = 0; i < picture.bytesPerLine() / 4; ++i)
            line[i] = static_cast<std::uint32_t>(random());
    }
    return picture;
}

QImage blank(int width, int height) {
    QImage picture(width, height, QImage::Format_Mono);
    picture.fill(0);
    return picture;
}

// Pixels count as the reader decodes them, whatever their form in memory: a label of pictures that
// compress to almost nothing is still bounded by its pixels.
TEST(DocumentBoundTest, ThePixelsOfAllPicturesAreBounded) {
    ASSERT_EQ(MaxDocumentPixels, 128'000'000);
    const struct {
        std::vector<QImage> pictures;
        bool fits;
    } cases[] = {
        {{blank(8000, 8000), blank(8000, 8000)}, true},
        {{blank(8000, 8000), blank(8000, 8000), blank(1, 1)}, false},
        {{blank(8000, 6000), blank(8000, 6000)}, true},
        {{blank(8000, 6000), blank(8000, 6000), blank(8000, 6000)}, false},
        {{blank(16385, 10)}, false}, // wider than any picture
        {{QImage(), blank(10, 10)}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(surfaceContentFitsDocument(contentOf(c.pictures)), c.fits) << c.pictures.size();
}

// The check measures what the writer writes: near the bound, a label it accepts gives a block within
// the bound, and one it refuses would have passed it. Pictures of 16-bit channels take twice the bytes.
TEST(DocumentBoundTest, TheCheckAgreesWithTheWrittenSizeNearTheBound) {
    const struct {
        QImage::Format format;
        int bytesPerPixel;
        double share; // of the bound the pixels take uncompressed
    } cases[] = {
        {QImage::Format_ARGB32, 4, 0.99},
        {QImage::Format_ARGB32, 4, 1.01},
        {QImage::Format_RGBA64, 8, 0.99},
    };
    for (const auto& c : cases) {
        const int width = 2000;
        const int height = static_cast<int>(MaxSurfaceStateBytes * c.share / (width * c.bytesPerPixel));
        const SurfaceContent content = contentOf({noise(width, height, c.format)});
        const bool fits = surfaceContentFitsDocument(content);
        const qint64 written = writeSurfaceState(content).size();
        EXPECT_EQ(fits, written <= MaxSurfaceStateBytes) << c.share << " " << written;
        EXPECT_EQ(fits, c.share < 1) << c.share;
    }
}

// Asked again after a small change, the check does not encode the large picture once more: its
// encoded size is remembered, so placing a text on a label with a photograph stays quick.
TEST(DocumentBoundTest, ALabelIsCheckedAgainWithoutEncodingItsPicturesAgain) {
    // Close enough to the bound that only encoding the picture can tell that it fits.
    const int height = static_cast<int>(MaxSurfaceStateBytes * 0.995 / (2000 * 4));
    std::vector<QImage> pictures{noise(2000, height, QImage::Format_ARGB32)};
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(surfaceContentFitsDocument(contentOf(pictures)));
    const qint64 first = timer.restart();
    pictures.push_back(noise(100, 100, QImage::Format_ARGB32));
    EXPECT_TRUE(surfaceContentFitsDocument(contentOf(pictures)));
    EXPECT_LT(timer.elapsed() * 4, first);
}

} // namespace
