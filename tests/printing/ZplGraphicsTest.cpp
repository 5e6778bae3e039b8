// SPDX-License-Identifier: GPL-3.0-or-later
// The ZPL reader the printing tests rely on, on a job written by hand in the compressed row form the
// Zebra driver uses: repeat counts, row ends filled with 0 or F, and rows repeated.
#include "support/ZplGraphics.h"

#include <gtest/gtest.h>

namespace {

QString rowBits(const QImage& image, int y) {
    QString bits;
    for (int x = 0; x < image.width(); ++x)
        bits += qGray(image.pixel(x, y)) < 128 ? u'#' : u'.';
    return bits;
}

TEST(ZplGraphics, CompressedRowsDecodeToTheirDots) {
    // Rows of 3 bytes, 6 hex digits: "J0HF" is four 0 and two F; "H0," two 0 and the rest 0; "!" all
    // F; ":" the row before; "F0IA1" is F, 0, three A and 1.
    const QByteArray job =
        "~DGR:CUPS.GRF,15,3,\nJ0HF\nH0,\n!\n:\nF0IA1\n^XA\n^PW20\n^FO0,0^XGR:CUPS.GRF,1,1^FS\n^XZ\n";
    const std::vector<QImage> graphics = decodeZplGraphics(job);
    ASSERT_EQ(graphics.size(), 1u);
    const QImage& image = graphics[0];
    ASSERT_EQ(image.size(), QSize(24, 5));
    EXPECT_EQ(rowBits(image, 0), "................########");
    EXPECT_EQ(rowBits(image, 1), "........................");
    EXPECT_EQ(rowBits(image, 2), "########################");
    EXPECT_EQ(rowBits(image, 3), "########################");
    EXPECT_EQ(rowBits(image, 4), "####....#.#.#.#.#.#....#");
    EXPECT_EQ(zplPrintWidth(job), 20);
}

TEST(ZplGraphics, CountsAddUpAndAShortGraphicIsNoGraphic) {
    // g = 20 and V = 16: thirty-six F, with four 0 before them, fill a row of 20 bytes.
    const std::vector<QImage> graphics = decodeZplGraphics("~DGR:X.GRF,20,20,\nJ0gVF\n");
    ASSERT_EQ(graphics.size(), 1u);
    EXPECT_EQ(rowBits(graphics[0], 0), QString(16, u'.') + QString(144, u'#'));
    EXPECT_TRUE(decodeZplGraphics("~DGR:X.GRF,6,3,\nFFFFFF\n").empty());
}

} // namespace
