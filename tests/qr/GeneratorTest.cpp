// SPDX-License-Identifier: GPL-3.0-or-later
// The generator front: text modes, kept symbol, margins, parameter checks, picture layout and the
// stretch, overlay and backdrop, and the picture bound.
#include "DecodeHelpers.h"
#include "support/PictureFixtures.h"

#include "qr/GifWriter.h"
#include "qr/PictureCodec.h"
#include "qr/PictureScaling.h"
#include "qr/QrGenerator.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// QImage::pixel() on a Format_RGB32 image reports alpha as 0xFF, so both constants carry it.
// Without the leading FF no comparison below could match.
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;

// Builds the value from the highest byte down, so the bytes 36 00 00 00 give 54. The cast to an
// unsigned byte matters: where char is signed, a byte from 0x80 up would otherwise spread its sign
// over the upper bits. The caller must leave four readable bytes at offset.
std::uint32_t le32(const QByteArray& bytes, int offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes.at(offset + i));
    return value;
}

// The second byte is the high one: 20 00 gives 32. Both bytes go through uint8_t for the same sign
// reason as in le32.
std::uint16_t le16(const QByteArray& bytes, int offset) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(offset)) |
                                      (static_cast<std::uint8_t>(bytes.at(offset + 1)) << 8));
}

// Decodes the kept BMP at one pixel per module, margins included, so pixel(x, y) can be read as a
// module. The conversion fixes the format, which makes the colours comparable with Black and
// White. If no symbol is kept the result is a null image.
QImage symbolOf(const QrGenerator& generator) {
    return QImage::fromData(generator.keptSymbolPicture(), "BMP").convertToFormat(QImage::Format_RGB32);
}

// A new QImage holds undefined pixels until it is filled, so the fill is needed before use.
QImage filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A BMP header announcing a picture of width x height, without the pixels behind it.
QByteArray forgedBmpHeader(std::int32_t width, std::int32_t height) {
    // 54 bytes are the 14 of the file header and the 40 of the information header. Starting from
    // zeros leaves compression and the unused fields at 0, so only the fields that matter are set
    // below.
    QByteArray header(54, '\0');
    // Writes the low byte first, the order le32 reads back: 54 becomes 36 00 00 00.
    const auto put32 = [&header](int offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            header[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    // The file size stated here, 118, is the true length of the returned bytes. Only the width and
    // height promise more than there is.
    put32(2, 54 + 64);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    header[26] = 1;
    header[28] = 32;
    // 64 bytes are 16 pixels at 32 bits each. A picture of 100000 x 100000 would need 40 GB, so a
    // reader has to refuse on the announced size before it reserves memory.
    return header + QByteArray(64, '\x7F');
}

// Checks the bytes that land in the symbol by decoding it again, for both overloads of encodeText.
// The same character is 3 bytes in UTF-8 (E4 B8 AD) and 2 in the code page (D6 D0), so a wrong
// conversion shows at once.
TEST(QrGeneratorText, ModesSelectUtf8OrCodePageBytes) {
    const QString zhong = QString::fromUtf8("中");
    const struct {
        const char* name;
        std::optional<QString> text; // the program's own text
        // Used when text holds no value. The row with the invalid byte splits its literal because
        // a hex escape swallows following hex digits, and B is one.
        QByteArray codePageText;     // or text already in the system code page
        // Only the lowest bit counts: 0 asks for UTF-8 and 1 for the code page, so 2 behaves like
        // 0.
        int textMode;
        QByteArray expected;
    } cases[] = {
        {"asciiString", QStringLiteral("ABC"), {}, 0, "ABC"},
        {"stringToUtf8", zhong, {}, 0, "\xE4\xB8\xAD"},
        {"stringToCodePage", zhong, {}, 1, "\xD6\xD0"},
        {"codePageBytesToUtf8", {}, "\xD6\xD0", 0, "\xE4\xB8\xAD"},
        {"codePageBytesAsGiven", {}, "\xD6\xD0", 1, "\xD6\xD0"},
        {"invalidCodePageByteBecomesReplacement",
         {},
         "A\xFF"
         "B",
         0,
         "A\xEF\xBF\xBD"
         "B"},
        {"higherBitsOfModeIgnored", {}, "\xD6\xD0", 2, "\xE4\xB8\xAD"},
    };
    for (const auto& c : cases) {
        QrGenerator generator;
        // The type of the argument picks the overload: a QString is the program's own text, a
        // QByteArray is taken as code page bytes.
        const bool made = c.text ? generator.encodeText(*c.text, c.textMode)
                                 : generator.encodeText(c.codePageText, c.textMode);
        ASSERT_TRUE(made) << c.name;
        // One pixel per module is too small for a dependable read, so the symbol is enlarged
        // first. At 23 modules, 230 pixels make each module 10 wide.
        EXPECT_EQ(decodeQr(symbolOf(generator).scaled(230, 230)), c.expected) << c.name;
    }
}

TEST(QrGeneratorText, EmojiBecomeFourByteCodePageSequences) {
    QrGenerator generator;
    // U+1F600 has no two-byte code in the GBK range. It takes the four-byte GB18030 form, so the
    // mode 1 result is longer than the two bytes of a common Chinese character.
    ASSERT_TRUE(generator.encodeText(QString::fromUtf8("😀"), 1));
    EXPECT_EQ(decodeQr(symbolOf(generator).scaled(230, 230)), QByteArray("\x94\x39\xFC\x36"));
}

TEST(QrGeneratorSymbol, ElementCallGivesVersion1With1ModuleMargins) {
    QrGenerator generator;
    // The text is exactly 17 bytes, the most that version 1 holds at level L in byte mode. Version
    // 0 asks for the smallest that fits, so one byte more would give a larger symbol and break the
    // size below.
    ASSERT_TRUE(
        generator.encodeText(QStringLiteral("seventeen bytes!!"), 0, 0, 1, std::int16_t(-1), 0, 0xFFFFFF));
    const QImage symbol = symbolOf(generator);
    // 21 modules of version 1 plus a margin of 1 on both sides make 23.
    EXPECT_EQ(symbol.size(), QSize(23, 23));
    // Light margin all round; the top-left finder's corner module is dark.
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(symbol.pixel(i, 0), White);
        EXPECT_EQ(symbol.pixel(0, i), White);
        EXPECT_EQ(symbol.pixel(i, 22), White);
        EXPECT_EQ(symbol.pixel(22, i), White);
    }
    EXPECT_EQ(symbol.pixel(1, 1), Black);
}

TEST(QrGeneratorSymbol, MarginsGoLeftBottomTopRight) {
    QrGenerator generator;
    // The four empty arguments leave mask, dark colour, light colour and overlay unset, so the
    // margins can follow. Four different values are used so that any swap of sides moves a finder
    // corner.
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 1, 1, {}, {}, {}, {}, 2, 3, 4, 5));
    const QImage symbol = symbolOf(generator);
    // Width is 2 + 21 + 5 and height 4 + 21 + 3. Both come to 28, so the size alone can't tell the
    // sides apart and the corner pixels below have to.
    EXPECT_EQ(symbol.size(), QSize(28, 28));
    // The symbol starts after 2 light columns and 4 light rows. The two pixels checked next, one
    // to the left and one above, must still be margin.
    EXPECT_EQ(symbol.pixel(2, 4), Black);
    EXPECT_EQ(symbol.pixel(1, 4), White);
    EXPECT_EQ(symbol.pixel(2, 3), White);
    EXPECT_EQ(symbol.pixel(22, 4), Black); // top-right finder's corner, 5 light columns after it
    EXPECT_EQ(symbol.pixel(2, 24), Black); // bottom-left finder's corner, 3 light rows below it

    // A margin of 0 is a real value and not a request for the default of 1, so the finder corner
    // sits at the very edge.
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 1, 1, {}, {}, {}, {}, 0, 0, 0, 0));
    EXPECT_EQ(symbolOf(generator).size(), QSize(21, 21));
    EXPECT_EQ(symbolOf(generator).pixel(0, 0), Black);
}

TEST(QrGeneratorSymbol, ColoursArriveAsBlueGreenRedValues) {
    QrGenerator generator;
    // 0x00BBGGRR: dark is pure red, light pale blue.
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 1, 1, {}, 0x0000FF, 0xFFEEDD));
    const QImage symbol = symbolOf(generator);
    EXPECT_EQ(symbol.pixel(1, 1), qRgb(0xFF, 0, 0));
    // 0xFFEEDD has blue FF, green EE and red DD, so the light colour reads back as qRgb(DD, EE,
    // FF). Unequal bytes show up a swap of red and blue, which black and white would hide.
    EXPECT_EQ(symbol.pixel(0, 0), qRgb(0xDD, 0xEE, 0xFF));
    // The lossless formats keep both colours exactly, pixel for pixel.
    const QImage stretched = QImage::fromData(generator.renderPicture(92, 0), "BMP");
    // The numbers are the format argument of renderPicture. JPEG is absent because its compression
    // may change colours, so an exact comparison would fail.
    const struct {
        std::int16_t number;
        const char* name;
    } lossless[] = {{4, "PNG"}, {2, "GIF"}, {3, "TIFF"}};
    for (const auto& format : lossless) {
        // QImage equality also compares the pixel format. GIF may load with a palette, so the
        // picture is converted before it is compared. 92 pixels are 4 for each of the 23 modules.
        const QImage picture = QImage::fromData(generator.renderPicture(92, format.number), format.name)
                                   .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(picture, stretched) << format.name;
    }
}

TEST(QrGeneratorSymbol, OutOfRangeParametersFailAndDropTheEarlierSymbol) {
    // Each row puts one parameter just outside its range and keeps the other two valid, so a
    // refusal can only come from that one. Mask -1 is a valid value here, and -2 is the first
    // below it.
    const struct {
        const char* name;
        std::int16_t version;
        std::int16_t level;
        std::int16_t mask;
    } rejected[] = {{"version41", 41, 1, -1}, {"versionNegative", -1, 1, -1},
                    {"level5", 0, 5, -1},     {"levelNegative", 0, -1, -1},
                    {"mask8", 0, 1, 8},       {"maskMinus2", 0, 1, -2}};
    for (const auto& r : rejected) {
        QrGenerator generator;
        // A symbol must exist first. Otherwise the empty results below would prove nothing about
        // the failed call dropping it.
        ASSERT_TRUE(generator.encodeText(QStringLiteral("earlier")));
        EXPECT_FALSE(generator.encodeText(QStringLiteral("ABC"), 0, r.version, r.level, r.mask)) << r.name;
        EXPECT_TRUE(generator.keptSymbolPicture().isEmpty()) << r.name;
        // With the symbol dropped there is nothing left to render, so a caller that ignores the
        // failure gets no picture instead of the previous one.
        EXPECT_TRUE(generator.renderPicture(100, 4).isEmpty()) << r.name;
    }
    QrGenerator generator;
    // A negative margin fails in the same way. Only the left one is negative here.
    EXPECT_FALSE(generator.encodeText(QStringLiteral("ABC"), 0, 0, 1, {}, {}, {}, {}, -1, 1, 1, 1));
}

TEST(QrGeneratorSymbol, Mask0xFFFFIsTheDefaultPattern0AndLevel0IsM) {
    QrGenerator generator;
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 0, 2, 0));
    const QByteArray pattern0 = generator.keptSymbolPicture();
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 0, 2, 1));
    // Pattern 1 has to give another symbol. If both patterns looked alike, the equalities below
    // would hold whatever the mask argument did.
    ASSERT_NE(generator.keptSymbolPicture(), pattern0);

    // Cast to 16 bits this becomes -1, the value other tests pass as the mask. The result has to
    // match pattern 0.
    const int all16Bits = 0xFFFF;
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 0, 2, static_cast<std::int16_t>(all16Bits)));
    EXPECT_EQ(generator.keptSymbolPicture(), pattern0);
    // Level 0 gives the same symbol as level 2, which is M. The levels 1 to 4 stand for L, M, Q
    // and H.
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 0, 0, 0));
    EXPECT_EQ(generator.keptSymbolPicture(), pattern0);
}

TEST(QrGeneratorSymbol, HugeMarginsAreRefusedButWideOnesWithinTheBoundWork) {
    QrGenerator generator;
    // Too wide for any picture: refused before anything that large is made.
    EXPECT_FALSE(generator.encodeText(QStringLiteral("ABC"), 0, 0, 1, {}, {}, {}, {}, 16370, 0, 0, 0));
    // Two margins of 0x7FFFFFFF on one axis overflow a signed 32-bit sum. The check has to refuse
    // them without letting the total wrap round to a small or negative width.
    EXPECT_FALSE(
        generator.encodeText(QStringLiteral("ABC"), 0, 0, 1, {}, {}, {}, {}, 0x7FFFFFFF, 1, 1, 0x7FFFFFFF));
    // The side of 4000 + 21 + 4000 = 8021 is well within the limit for one side. It is the area,
    // over 64 million pixels, that is refused.
    EXPECT_FALSE(
        generator.encodeText(QStringLiteral("ABC"), 0, 0, 1, {}, {}, {}, {}, 4000, 4000, 4000, 4000));
    // Too wide for the largest symbol, but not for the version-1 symbol this text needs.
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 0, 1, {}, {}, {}, {}, 16300, 0, 0, 0));
    EXPECT_EQ(symbolOf(generator).size(), QSize(16321, 21));
}

TEST(QrGeneratorPicture, Bmp230HasTheDocumentedLayoutAnd10PixelModules) {
    QrGenerator generator;
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 0, 1));
    const QImage symbol = symbolOf(generator);
    ASSERT_EQ(symbol.size(), QSize(23, 23));

    const QByteArray bmp = generator.renderPicture(230, 0);
    // 54 header bytes plus 230 x 230 x 4 = 211600 pixel bytes. Rows of 32-bit pixels need no
    // padding.
    ASSERT_EQ(bmp.size(), 211654);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(le32(bmp, 2), 211654u);
    EXPECT_EQ(le32(bmp, 6), 0u);
    EXPECT_EQ(le32(bmp, 10), 54u);
    EXPECT_EQ(le32(bmp, 14), 40u);
    EXPECT_EQ(le32(bmp, 18), 230u);
    // The height is positive, which in a BMP means that the rows are stored from the bottom up.
    // The pixel loop below relies on it.
    EXPECT_EQ(le32(bmp, 22), 230u);
    EXPECT_EQ(le16(bmp, 26), 1u);
    EXPECT_EQ(le16(bmp, 28), 32u);
    EXPECT_EQ(le32(bmp, 30), 0u);
    EXPECT_EQ(le32(bmp, 34), 211600u);
    // Covers the last four header fields, at 38, 42, 46 and 50: resolution and palette counts.
    for (int offset = 38; offset < 54; offset += 4)
        EXPECT_EQ(le32(bmp, offset), 0u);

    // Rows bottom-up, pixels blue, green, red, 0: file row 229 - y holds picture row y.
    for (int y = 0; y < 230; ++y) {
        for (int x = 0; x < 230; ++x) {
            // Picture row 0 is the last in the file: pixel (0, 0) lies at 54 + 229 x 920 = 210734.
            const int at = 54 + (229 - y) * 230 * 4 + x * 4;
            // 230 / 23 is 10, so whole division by 10 finds the module: pixel 25 belongs to module
            // 2. With black and white alone, the three colour bytes of a pixel are equal.
            const std::uint8_t expected = symbol.pixel(x / 10, y / 10) == Black ? 0x00 : 0xFF;
            // ASSERT ends the test at the first wrong pixel, which spares thousands of further
            // messages.
            ASSERT_EQ(static_cast<std::uint8_t>(bmp.at(at)), expected) << x << "," << y;
            ASSERT_EQ(static_cast<std::uint8_t>(bmp.at(at + 1)), expected);
            ASSERT_EQ(static_cast<std::uint8_t>(bmp.at(at + 2)), expected);
            // The fourth byte stays 0 and does not hold an opaque alpha of FF.
            ASSERT_EQ(bmp.at(at + 3), '\0');
        }
    }
}

TEST(QrGeneratorPicture, PngHoldsOnlyTheElementColoursWhereTheModulesFall) {
    QrGenerator generator;
    ASSERT_TRUE(generator.encodeText(QStringLiteral("label 57x30"), 0, 0, 1, -1, 0, 0xFFFFFF));
    const QImage symbol = symbolOf(generator);
    const int modules = symbol.width();
    const QImage png =
        QImage::fromData(generator.renderPicture(100, 4), "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.size(), QSize(100, 100));
    // 23 modules in 100 pixels: modules of 4 and 5 pixels, in order.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(png.pixel(x, y), symbol.pixel(x * modules / 100, y * modules / 100)) << x << "," << y;
    // Measures the pixel width of each module along a row. Pixels 0 to 4 fall in module 0, since 4
    // x 23 / 100 is 0 and 5 x 23 / 100 is 1. That is a run of 5, and the next, pixels 5 to 8, is
    // 4.
    int run = 1;
    // x goes one past the last pixel on purpose. At 100 the condition inside is false, so the last
    // module's run is checked too.
    for (int x = 1; x <= 100; ++x) {
        if (x < 100 && x * modules / 100 == (x - 1) * modules / 100) {
            ++run;
            continue;
        }
        EXPECT_TRUE(run == 4 || run == 5) << "module ending at " << x;
        run = 1;
    }
}

TEST(QrGeneratorPicture, RenderLeavesTheKeptSymbolAndWithoutSizeGivesOnePixelPerModule) {
    QrGenerator generator;
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 0, 1));
    // Taken before any rendering, to show at the end that the calls in between left it alone.
    const QByteArray kept = generator.keptSymbolPicture();
    EXPECT_EQ(QImage::fromData(generator.renderPicture(300, 4)).size(), QSize(300, 300));
    EXPECT_EQ(QImage::fromData(generator.renderPicture(57, 4)).size(), QSize(57, 57));
    // A missing size, 0 and a negative one all mean no stretching. The picture then has one pixel
    // per module, 21 + 2 = 23.
    for (const std::optional<std::int32_t> size :
         {std::optional<std::int32_t>(), std::optional<std::int32_t>(0), std::optional<std::int32_t>(-5)})
        EXPECT_EQ(QImage::fromData(generator.renderPicture(size, 4)).size(), QSize(23, 23));
    // Format 0 without a size returns the kept BMP byte for byte.
    EXPECT_EQ(generator.renderPicture({}, 0), kept);
    EXPECT_EQ(generator.keptSymbolPicture(), kept);
}

TEST(QrGeneratorPicture, FormatsOutsideTheFiveAndSizesBeyondTheBoundGiveNothing) {
    QrGenerator generator;
    EXPECT_TRUE(generator.renderPicture(100, 4).isEmpty()); // nothing encoded yet
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC")));
    // 5 is the first number past the last format and -1 the last before the first. Both are tried
    // with and without a size, because an unstretched picture must not skip the format check.
    for (const std::int16_t format : {std::int16_t(5), std::int16_t(-1), std::int16_t(0x7FFF)}) {
        EXPECT_TRUE(generator.renderPicture(100, format).isEmpty()) << format;
        EXPECT_TRUE(generator.renderPicture({}, format).isEmpty()) << format;
    }
    // 16385 is one over the limit for a side. 9000 is under it, but 9000 x 9000 = 81 million
    // pixels is too large an area.
    for (const std::int32_t size : {16385, 9000, 0x7FFFFFFF})
        EXPECT_TRUE(generator.renderPicture(size, 4).isEmpty()) << size;
}

TEST(QrGeneratorPicture, ReductionKeepsDarkByAnd) {
    // Four pixels to two: each pair merges by AND, so the dark one wins and colours combine bitwise.
    QImage source(4, 2, QImage::Format_RGB32);
    // FF00FF AND 00FFFF leaves 0000FF, which is the blue expected below; averaging would give
    // another colour. White AND black is black.
    const QRgb row[4] = {qRgb(0xFF, 0x00, 0xFF), qRgb(0x00, 0xFF, 0xFF), White, Black};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, row[x]);
    // The height shrinks from 2 to 1 as well. Both rows are equal, and a value ANDed with itself
    // doesn't change, so only the merging of columns shows.
    const QImage reduced = QImage::fromData(scalePicture(bitmapToBmp(source), 2, 1), "BMP");
    ASSERT_EQ(reduced.size(), QSize(2, 1));
    EXPECT_EQ(reduced.pixel(0, 0), qRgb(0x00, 0x00, 0xFF));
    EXPECT_EQ(reduced.pixel(1, 0), Black);

    // A symbol reduced below its module count keeps every dark module it can.
    QrGenerator generator;
    // Without margins the symbol is 21 modules wide, so each of the 7 pixels covers exactly 3 x 3
    // modules.
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 1, 1, {}, {}, {}, {}, 0, 0, 0, 0));
    const QImage symbol = symbolOf(generator);
    const QImage small = QImage::fromData(generator.renderPicture(7, 0), "BMP");
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // A single dark module among the nine makes the pixel dark. A reduction that picked
            // one sample per pixel would lose some of them.
            bool anyDark = false;
            for (int sy = y * 3; sy < y * 3 + 3; ++sy)
                for (int sx = x * 3; sx < x * 3 + 3; ++sx)
                    anyDark = anyDark || symbol.pixel(sx, sy) == Black;
            EXPECT_EQ(small.pixel(x, y), anyDark ? Black : White) << x << "," << y;
        }
}

TEST(QrGeneratorPicture, OverlayIsDrawnCentredAndAnUnreadableOneKeepsTheLast) {
    QrGenerator generator;
    const QRgb red = qRgb(0xFF, 0, 0);
    // The overlay is part of the encode call, is kept by the generator and is drawn later by
    // renderPicture. Its odd width of 21 shows which way the half pixel is rounded.
    ASSERT_TRUE(generator.encodeText(QStringLiteral("ABC"), 0, 0, 4, {}, {}, {},
                                     PictureFixtures::png(filled(21, 20, red))));
    QImage picture = QImage::fromData(generator.renderPicture(230, 4), "PNG");
    // x = (230 - 21) / 2 = 104.5 -> 104, y = (230 - 20) / 2 = 105.
    EXPECT_EQ(picture.pixel(104, 105), red);
    // The last overlay pixel is 104 + 20 = 124 across and 105 + 19 = 124 down. The four checks
    // after it look one pixel outside each edge.
    EXPECT_EQ(picture.pixel(124, 124), red);
    EXPECT_NE(picture.pixel(103, 105), red);
    EXPECT_NE(picture.pixel(125, 105), red);
    EXPECT_NE(picture.pixel(104, 104), red);
    EXPECT_NE(picture.pixel(104, 125), red);
    // Level H has room for an overlay this size.
    EXPECT_EQ(decodeQr(picture), QByteArray("ABC"));
    // Without a size there is no overlay.
    EXPECT_EQ(QImage::fromData(generator.renderPicture({}, 4)).pixel(11, 11),
              symbolOf(generator).pixel(11, 11));

    // An overlay that can't be read does not make the encoding fail. The generator goes on using
    // the one from the call before, so its state outlives a single symbol.
    ASSERT_TRUE(
        generator.encodeText(QStringLiteral("ABC"), 0, 0, 4, {}, {}, {}, QByteArray("not a picture")));
    picture = QImage::fromData(generator.renderPicture(230, 4), "PNG");
    // (114, 114) lies inside the area from 104 to 124, so red there means the earlier overlay is
    // still drawn.
    EXPECT_EQ(picture.pixel(114, 114), red);
    // An overlay announcing too large a picture is treated like an unreadable one, and the red one
    // stays.
    ASSERT_TRUE(
        generator.encodeText(QStringLiteral("ABC"), 0, 0, 4, {}, {}, {}, forgedBmpHeader(100000, 100000)));
    EXPECT_EQ(QImage::fromData(generator.renderPicture(230, 4), "PNG").pixel(114, 114), red);
}

TEST(QrGeneratorPicture, BackdropTakesItsSizeWithTheSymbolCentredAndDisplaced) {
    QrGenerator generator;
    ASSERT_TRUE(generator.encodeText(QStringLiteral("backdrop"), 0, 0, 1));
    const QRgb blue = qRgb(0x20, 0x40, 0xC0);
    const QByteArray backdrop = PictureFixtures::png(filled(150, 150, blue));
    // After the backdrop come its width and height, the displacement to the right and down, and
    // the switch for scattering. The 150 x 150 source is stretched to 400 x 300.
    const QImage plain = QImage::fromData(generator.renderPicture(200, 4, backdrop, 400, 300, 10, -20, false))
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(plain.size(), QSize(400, 300));
    // x = (400 - 200) / 2 + 10 = 110, y = (300 - 200) / 2 - 20 = 30; the symbol's margin is white.
    EXPECT_EQ(plain.pixel(110, 30), White);
    EXPECT_EQ(plain.pixel(109, 30), blue);
    EXPECT_EQ(plain.pixel(110, 29), blue);
    // The symbol's last pixel is 110 + 199 = 309 across and 30 + 199 = 229 down, so 310 is
    // backdrop again.
    EXPECT_EQ(plain.pixel(309, 229), White);
    EXPECT_EQ(plain.pixel(310, 229), blue);
    EXPECT_EQ(decodeQr(plain), QByteArray("backdrop"));

    const QImage scattered =
        QImage::fromData(generator.renderPicture(200, 4, backdrop, 400, 300, 10, -20, true))
            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(scattered.size(), QSize(400, 300));
    // Counts white pixels outside the symbol. The backdrop is plain blue, so any white there was
    // added by scattering.
    int lightOutside = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // Half-open ranges of 200 pixels from (110, 30), the same rectangle as in the plain
            // picture.
            const bool inSymbol = x >= 110 && x < 310 && y >= 30 && y < 230;
            if (inSymbol) {
                // Scattering must not touch the symbol itself, or it might no longer scan.
                ASSERT_EQ(scattered.pixel(x, y), plain.pixel(x, y));
            } else {
                ASSERT_TRUE(scattered.pixel(x, y) == blue || scattered.pixel(x, y) == White);
                lightOutside += scattered.pixel(x, y) == White ? 1 : 0;
            }
        }
    // Where the light spots fall is not fixed by the test, only that there is at least one.
    EXPECT_GT(lightOutside, 0);

    EXPECT_TRUE(generator.renderPicture(200, 4, backdrop, 20000, 300).isEmpty());
    EXPECT_TRUE(generator.renderPicture(200, 4, forgedBmpHeader(100000, 100000), 400, 300).isEmpty());
    // A backdrop that can't be read gives no picture at all, unlike an overlay, which falls back
    // to the last good one.
    EXPECT_TRUE(generator.renderPicture(200, 4, QByteArray("garbage"), 400, 300).isEmpty());
}

TEST(PictureCodec, ConvertsBetweenTheFiveFormatsAndRefusesOversizedOrBrokenFiles) {
    QImage twoColours = filled(37, 19, White);
    // Sets one black pixel in every second column, on a row that wraps at 19: column 20 gets row
    // 1. The pattern is uneven, so a flipped or shifted picture would differ.
    for (int x = 0; x < 37; x += 2)
        twoColours.setPixel(x, x % 19, Black);
    const QByteArray png = PictureFixtures::png(twoColours);
    for (const PictureFormat format : {PictureFormat::Bmp, PictureFormat::Jpeg, PictureFormat::Gif,
                                       PictureFormat::Tiff, PictureFormat::Png}) {
        const std::optional<QByteArray> converted = convertPicture(png, format);
        ASSERT_TRUE(converted.has_value()) << int(format);
        const QImage back = pictureToBitmap(*converted);
        ASSERT_EQ(back.size(), twoColours.size()) << int(format);
        // JPEG is held to the size alone because it may alter pixels. The others must match
        // exactly, format included.
        if (format != PictureFormat::Jpeg) {
            EXPECT_EQ(back, twoColours) << int(format); // lossless, the GIF palette included
        }
    }
    EXPECT_FALSE(convertPicture(QByteArray(), PictureFormat::Png).has_value());
    // The first 40 bytes of a PNG still hold the signature and the header chunk, 33 bytes
    // together. The size can be read but the pixels can't, and the conversion must fail rather
    // than return a blank picture.
    EXPECT_FALSE(convertPicture(png.left(40), PictureFormat::Png).has_value());
    EXPECT_FALSE(convertPicture(forgedBmpHeader(100000, 100000), PictureFormat::Png).has_value());
    // Only 16385 pixels in area, yet refused for its side alone. The next case is the reverse:
    // both sides fit and the area does not.
    EXPECT_FALSE(convertPicture(forgedBmpHeader(16385, 1), PictureFormat::Png).has_value());
    EXPECT_TRUE(pictureToBitmap(forgedBmpHeader(9000, 9000)).isNull());
    // The requested size is bound by the same limit as the size of the file, though the source is
    // small.
    EXPECT_TRUE(pictureToBitmap(png, 20000, 10).isNull());
    // A size of 0 keeps that side as it is, so the width doubles to 74 and the height stays 19.
    EXPECT_EQ(pictureToBitmap(png, 74, 0).size(), QSize(74, 19));
}

TEST(PictureCodec, GifOfManyColoursStillWritesAndReads) {
    QImage gradient(64, 64, QImage::Format_RGB32);
    // Red follows x and green follows y, so all 4096 pixels differ in colour. A GIF palette holds
    // at most 256, so colours have to be merged.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            gradient.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    const QImage back = QImage::fromData(encodeGif(gradient), "GIF").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), gradient.size());
    // Steps of 9 run from 0 to 63, so both edges are among the 64 points sampled.
    for (int y = 0; y < 64; y += 9)
        for (int x = 0; x < 64; x += 9) {
            // Merged colours can't match exactly, so red and green may each be off by up to 26 of
            // 255. A broken palette or pixel order would miss by far more at some points.
            EXPECT_LE(std::abs(qRed(back.pixel(x, y)) - qRed(gradient.pixel(x, y))), 26);
            EXPECT_LE(std::abs(qGreen(back.pixel(x, y)) - qGreen(gradient.pixel(x, y))), 26);
        }
}

} // namespace
