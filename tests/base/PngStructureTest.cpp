// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG check before decoding: every sound file passes, whatever wrote it; files whose chunks
// claim more than they hold, or whose compressed data inflate far beyond their pixels, do not.
#include "base/PngStructure.h"

#include "support/PngFixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <random>
#include <zlib.h>

namespace {

using namespace PngFixtures;

// Encodes through a QBuffer, so nothing touches the disk. The result of write is not looked at
// here; FilesFromQtPass asserts that the bytes are not empty before it judges them.
QByteArray qtPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// Painted as ARGB32 first, because setPixel takes a palette index rather than a colour in the
// indexed formats; the conversion comes last. Each channel follows its own formula, so swapped
// channels or axes would show: pixel (1, 2) has red 37, green 22, blue 3 and alpha 15.
QImage pattern(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 37 % 256, y * 11 % 256, (x ^ y) % 256, (x + y) * 5 % 256));
    return image.convertToFormat(format);
}

// Filtered rows of random pixels, each row with filter byte 0: data that deflate cannot shrink.
QByteArray noiseRows(qsizetype rowBytes, int rows, unsigned seed) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    QByteArray bytes((1 + rowBytes) * rows, '\0');
    // Every index that is a multiple of 1 + rowBytes starts a row and gets the filter byte. For
    // 300 RGB pixels a row is 901 bytes, so the filter bytes stand at 0, 901, 1802 and so on.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = i % (1 + rowBytes) == 0 ? '\0' : static_cast<char>(random());
    return bytes;
}

// Letters at random: text that deflate shrinks to about three quarters, no more.
QByteArray randomLetters(qsizetype size, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>('a' + random() % 26);
    return bytes;
}

// A zlib stream as the smallest encoders write it: one block of deflate's fixed codes, literals only.
// zlib itself falls back to stored blocks where they are shorter, so it never writes this.
QByteArray fixedCodesOnly(QByteArrayView data) {
    // The zlib header: deflate with a 32 KiB window. Read as one big-endian number the two bytes
    // must divide by 31, and 0x7801 is 31 * 991.
    QByteArray out("\x78\x01", 2);
    // Bits wait here until they make a whole byte. Between calls fewer than 8 are pending and no
    // call adds more than 7, so 32 bits are ample.
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t value, int length) { // least significant bit first
        bits |= value << count;
        count += length;
        while (count >= 8) {
            out.append(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    // Feeding the code to put one bit at a time, from its top bit down, turns it round for a
    // stream that otherwise fills each byte from its lowest bit.
    const auto putCode = [&](std::uint32_t code, int length) { // Huffman codes go most significant first
        for (int i = length - 1; i >= 0; --i)
            put((code >> i) & 1, 1);
    };
    put(1, 1); // last block
    put(1, 2); // fixed codes
    for (const char c : data) {
        // Plain char may be signed; without the cast, bytes from 128 up would be negative and take
        // the branch for short codes.
        const auto byte = static_cast<std::uint8_t>(c);
        // Deflate's fixed table: literals 0 to 143 have the 8-bit codes 0x30 to 0xBF, literals 144
        // to 255 the 9-bit codes 0x190 to 0x1FF. Byte 143 thus becomes 0xBF and byte 144 becomes
        // 0x190.
        if (byte < 144)
            putCode(0x30 + byte, 8);
        else
            putCode(0x190 + byte - 144, 9);
    }
    putCode(0, 7); // end of block
    // With 1 to 7 bits pending, seven zeros complete exactly one byte, and the zeros left over are
    // never written. With none pending nothing is written at all.
    put(0, 7);     // to a whole byte
    // The checksum covers the data before compression. The inner call with a null pointer yields
    // Adler-32's starting value, 1.
    const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()),
                                static_cast<uInt>(data.size()));
    // Unlike the deflate bits, the checksum is stored with its most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((adler >> shift) & 0xFF));
    return out;
}

// The filtered rows of an Adam7 image counted pixel by pixel: each pass's rows are the image rows that
// hold pixels of that pass, each with a filter byte.
qsizetype interlacedRowBytes(int width, int height, int bitsPerPixel) {
    // The number of the pass that carries each pixel, by row and column modulo 8; the 8 x 8 tile
    // repeats over the whole image.
    static const int Adam7[8][8] = {{1, 6, 4, 6, 2, 6, 4, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
                                    {5, 6, 5, 6, 5, 6, 5, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
                                    {3, 6, 4, 6, 3, 6, 4, 6}, {7, 7, 7, 7, 7, 7, 7, 7},
                                    {5, 6, 5, 6, 5, 6, 5, 6}, {7, 7, 7, 7, 7, 7, 7, 7}};
    qsizetype total = 0;
    for (int pass = 1; pass <= 7; ++pass) {
        for (int y = 0; y < height; ++y) {
            int pixels = 0;
            for (int x = 0; x < width; ++x)
                pixels += Adam7[y % 8][x % 8] == pass ? 1 : 0;
            // A row without pixels in this pass is not stored, not even its filter byte, so small
            // images skip whole passes. RGB of 1 x 1 comes to 4 bytes; 3 x 5 has nothing in pass 2
            // and comes to 55. Pixels narrower than a byte are packed and each row is rounded up:
            // 5 pixels of 1 bit take 1 byte.
            if (pixels > 0)
                total += 1 + (qsizetype(pixels) * bitsPerPixel + 7) / 8;
        }
    }
    return total;
}

// rowBytes is the total for all rows with their filter bytes, not the length of one row; callers
// work it out to suit the header, or overshoot on purpose. The zeros mean filter 0 and samples of
// 0. Chunks in before go ahead of the image data, where a palette has to stand.
QByteArray pngWithRows(std::uint32_t width, std::uint32_t height, int depth, int colour, int interlace,
                       qsizetype rowBytes, const QByteArray& before = {}) {
    return file(header(width, height, depth, colour, interlace),
                before + chunk("IDAT", zlib(QByteArray(rowBytes, '\0'))));
}

QByteArray textChunk(QByteArrayView type, const QByteArray& text) {
    // The lengths are given because the strings hold zero bytes, at which a plain C string would
    // end. For zTXt, 9 is the 7 letters, the zero that ends them and compression method 0; iCCP is
    // laid out the same way. Any other type is built as iTXt.
    if (type == QByteArrayView("zTXt"))
        return chunk("zTXt", QByteArray("Comment\0\0", 9) + zlib(text));
    if (type == QByteArrayView("iCCP"))
        return chunk("iCCP", QByteArray("profile\0\0", 9) + zlib(text));
    // iTXt, compressed: keyword, flag 1, method 0, empty language and translated keyword
    return chunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + zlib(text));
}

// The picture itself is sound, 2 rows of 1 + 2 * 3 bytes, so the verdict on the file depends on
// the added chunks alone.
QByteArray blackWithChunks(const QByteArray& chunks) {
    return file(header(2, 2, 8, 2), chunks + chunk("IDAT", zlib(QByteArray(2 * 7, '\0'))));
}

TEST(PngStructure, FilesFromQtPass) {
    const QImage::Format formats[] = {
        QImage::Format_Mono,  QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_Grayscale16,
        QImage::Format_RGB32, QImage::Format_ARGB32,   QImage::Format_RGBA64};
    for (const QImage::Format format : formats) {
        // The smallest picture, one whose width is no multiple of 8, and a very wide one. At one
        // bit a pixel, 37 pixels take 5 bytes with 3 bits unused.
        for (const QSize size : {QSize(1, 1), QSize(37, 23), QSize(16384, 2)}) {
            const QByteArray png = qtPng(pattern(size.width(), size.height(), format));
            // Empty bytes would be refused too, and a failed encoding would look like a fault of
            // the check.
            ASSERT_FALSE(png.isEmpty());
            EXPECT_TRUE(pngStructureIsSafe(png)) << format << " " << size.width() << "x" << size.height();
        }
    }
    // Texts long and short, Latin and not, and a colour profile.
    QImage described = pattern(20, 10, QImage::Format_ARGB32);
    described.setText(QStringLiteral("Title"), QStringLiteral("label"));
    described.setText(QStringLiteral("Description"), QString(3000, QLatin1Char('x')));
    described.setText(QStringLiteral("Author"), QStringLiteral("中文作者"));
    described.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    const QByteArray png = qtPng(described);
    // Shows that the profile really reached the file; otherwise the next line would pass without
    // testing one.
    EXPECT_TRUE(png.contains("iCCP"));
    EXPECT_TRUE(pngStructureIsSafe(png));
}

TEST(PngStructure, SoundFilesOfEveryLayoutPass) {
    // Four entries of three bytes. The rows are all zeros, so they use entry 0 only, and four
    // entries are also the most that 2 bits can address.
    const QByteArray palette = chunk("PLTE", QByteArray(3 * 4, '\x7F'));
    // size is what Qt's reader must report for the file, which keeps the hand-built files honest:
    // a case that is itself malformed fails there.
    const struct {
        const char* what;
        QByteArray png;
        QSize size;
    } cases[] = {
        {"interlaced 1 x 1", pngWithRows(1, 1, 8, 2, 1, interlacedRowBytes(1, 1, 24)), {1, 1}},
        {"interlaced 3 x 5", pngWithRows(3, 5, 8, 2, 1, interlacedRowBytes(3, 5, 24)), {3, 5}},
        {"interlaced 9 x 17 RGBA 16", pngWithRows(9, 17, 16, 6, 1, interlacedRowBytes(9, 17, 64)), {9, 17}},
        {"interlaced 33 x 1 grey 1", pngWithRows(33, 1, 1, 0, 1, interlacedRowBytes(33, 1, 1)), {33, 1}},
        {"interlaced 13 x 7 palette 2",
         pngWithRows(13, 7, 2, 3, 1, interlacedRowBytes(13, 7, 2), palette),
         {13, 7}},
        {"grey and alpha 16", pngWithRows(5, 3, 16, 4, 0, 3 * (1 + 5 * 4)), {5, 3}},
        {"palette 4", pngWithRows(7, 2, 4, 3, 0, 2 * (1 + 4), palette), {7, 2}},
        {"stored blocks only",
         file(header(300, 300, 8, 2), chunk("IDAT", zlib(noiseRows(900, 300, 1), 0))),
         {300, 300}},
        // Noise in fixed codes grows by about a sixteenth.
        {"fixed codes over noise",
         file(header(400, 300, 8, 2), chunk("IDAT", fixedCodesOnly(noiseRows(1200, 300, 2)))),
         {400, 300}},
        {"image data in many chunks",
         [] {
             // 40 rows of 1 + 40 * 3 bytes. The stream is compressed whole and cut afterwards, as
             // the borders between IDAT chunks mean nothing to zlib.
             const QByteArray stream = zlib(QByteArray(40 * 121, '\0'));
             QByteArray chunks;
             // The last piece may be shorter than 7 bytes, since mid returns only what is left.
             for (qsizetype at = 0; at < stream.size(); at += 7)
                 chunks += chunk("IDAT", stream.mid(at, 7));
             return file(header(40, 40, 8, 2), chunks);
         }(),
         {40, 40}},
        {"bytes after IEND", blackRgb(4, 4) + "trailing", {4, 4}},
        {"small compressed texts and profile",
         blackWithChunks(textChunk("zTXt", QByteArray(4000, ' ')) + textChunk("iTXt", "short") +
                         textChunk("iCCP", randomLetters(200'000, 3))),
         {2, 2}},
        {"uncompressed text of two megabytes",
         blackWithChunks(chunk("iTXt", QByteArray("Comment\0\0\0\0\0", 12) + QByteArray(2'000'000, 'x')) +
                         chunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(2'000'000, 'x'))),
         {2, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(pngStructureIsSafe(c.png)) << c.what;
        // Each case is a file the decoder reads, so the check refuses nothing sound.
        EXPECT_EQ(QImage::fromData(c.png, "png").size(), c.size) << c.what;
    }
}

TEST(PngStructure, FilesClaimingMoreThanTheyHoldAreRefused) {
    const QByteArray sound = blackRgb(3, 2);
    // Two rows of 1 + 3 * 3 bytes, which suit a 3 x 2 RGB header. In the cases with a bad size,
    // the header is what makes the file unsound.
    const QByteArray idat = chunk("IDAT", zlib(QByteArray(2 * 10, '\0')));
    const QByteArray withHeader = signature() + header(3, 2, 8, 2);
    // An IHDR holds 13 bytes: width and height of 4 each and five single bytes.
    QByteArray headerOfTwelve = chunk("IHDR", QByteArray(12, '\1'));
    // An IEND chunk is 12 bytes long, 4 each for length, type and checksum, so chopped(12) removes
    // exactly that chunk. Cases that lack a part or change the order are put together by hand from
    // signature() on.
    const struct {
        const char* what;
        QByteArray png;
    } cases[] = {
        {"empty", {}},
        {"signature cut short", signature().left(7)},
        {"wrong signature", "\x89PNG\r\n\x1A\r" + sound.mid(8)},
        {"image data before the header", signature() + idat + header(3, 2, 8, 2) + chunk("IEND", {})},
        {"header of twelve bytes", signature() + headerOfTwelve + idat + chunk("IEND", {})},
        {"width 0", file(header(0, 2, 8, 2), idat)},
        {"height over 2^31 - 1", file(header(3, 0x80000000u, 8, 2), idat)},
        {"bit depth 3", file(header(3, 2, 3, 0), idat)},
        {"RGB of 4 bits", file(header(3, 2, 4, 2), idat)},
        {"palette of 16 bits", file(header(3, 2, 16, 3), idat)},
        {"colour type 5", file(header(3, 2, 8, 5), idat)},
        {"interlace method 2", file(header(3, 2, 8, 2, 2), idat)},
        {"text claiming 0x7ffffff0 bytes", claimingTwoGigabytes()},
        {"length over 2^31 - 1", withHeader + chunkClaiming("tEXt", 0x80000000u, QByteArray(64, 'a'))},
        {"last chunk one byte short", sound.chopped(1)},
        {"IEND claiming one byte", sound.chopped(12) + chunkClaiming("IEND", 1, QByteArray(4, '\0'))},
        {"no IEND", withHeader + idat},
        {"no image data", signature() + header(3, 2, 8, 2) + chunk("IEND", {})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(pngStructureIsSafe(c.png)) << c.what;
    // The file is 80 bytes long in all, so the length it claims cannot be backed by data.
    EXPECT_EQ(claimingTwoGigabytes().size(), 80);
    // The file that several cases cut or alter passes when whole, so their refusal comes from the
    // change.
    EXPECT_TRUE(pngStructureIsSafe(sound));
}

TEST(PngStructure, DataInflatingFarBeyondThePixelsIsRefused) {
    // What the pixels need, 262,400 bytes. The 100,000,000 zeros that follow them in the case
    // below are about 381 times as much.
    const qsizetype rgba256 = 256 * (1 + 256 * 4);
    // The cases built with blackWithChunks have sound image data, so only their compressed text or
    // profile can get them refused.
    const struct {
        const char* what;
        QByteArray png;
    } cases[] = {
        // 4 KiB of image data for 4 bytes of pixels: refused before anything is inflated.
        {"1 x 1 with 4 MB of image data", inflatingBeyondItsPixels(4'000'000)},
        // Small enough in compressed form for its pixels, yet 100 MB inflated.
        {"256 x 256 inflating to 100 MB",
         file(header(256, 256, 8, 6),
              chunk("IDAT", zlibFollowedByZeros(QByteArray(rgba256, '\0'), 100'000'000)))},
        {"interlaced, 2 KiB past its rows",
         pngWithRows(9, 17, 8, 2, 1, interlacedRowBytes(9, 17, 24) + 2048)},
        {"text inflating to 2 MiB", blackWithChunks(textChunk("zTXt", QByteArray(2 << 20, 'a')))},
        {"international text inflating to 2 MiB",
         blackWithChunks(textChunk("iTXt", QByteArray(2 << 20, 'a')))},
        {"colour profile inflating to 2 MiB", blackWithChunks(textChunk("iCCP", QByteArray(2 << 20, 'a')))},
        // Far more than 64 times its compressed size, though well under a mebibyte.
        {"text of 100 kB of spaces", blackWithChunks(textChunk("zTXt", QByteArray(100'000, ' ')))},
        // Each shrinks only a little, but together they pass a mebibyte.
        {"six texts of 200 kB",
         [] {
             // Six texts make 1,200,000 bytes, past the 1,048,576 of a mebibyte; five would stay
             // below it. Each has its own seed, so no two are alike.
             QByteArray chunks;
             for (unsigned i = 0; i < 6; ++i)
                 chunks += textChunk("zTXt", randomLetters(200'000, i));
             return blackWithChunks(chunks);
         }()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(pngStructureIsSafe(c.png)) << c.what;
}

} // namespace

namespace {

// Gives a null image when Qt cannot read the bytes, which the caller has to rule out before
// comparing.
QImage readByQt(const QByteArray& png) {
    QImage image;
    image.loadFromData(png, "PNG");
    return image;
}

// Rows filtered with each of the five filters in turn, so that every one is undone.
QByteArray everyFilter(const QImage& rgb) {
    QByteArray rows;
    const int width = rgb.width();
    // PNG counts the row above the first one as all zeros.
    QByteArray previous(width * 3, '\0');
    for (int y = 0; y < rgb.height(); ++y) {
        QByteArray raw;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            raw.append(static_cast<char>(qRed(pixel)));
            raw.append(static_cast<char>(qGreen(pixel)));
            raw.append(static_cast<char>(qBlue(pixel)));
        }
        // With the 23 rows used below, each filter comes up at least four times: none, left,
        // above, average and Paeth, in PNG's numbering.
        const int filter = y % 5;
        rows.append(static_cast<char>(filter));
        for (int i = 0; i < raw.size(); ++i) {
            // The neighbour is the same channel of the pixel before, 3 bytes back, and 0 for the
            // first pixel. Neighbours come from the unfiltered bytes, since those are what a
            // decoder has restored by then. They are read as unsigned because PNG predicts with
            // values from 0 to 255.
            const int left = i >= 3 ? static_cast<unsigned char>(raw[i - 3]) : 0;
            const int above = static_cast<unsigned char>(previous[i]);
            const int upperLeft = i >= 3 ? static_cast<unsigned char>(previous[i - 3]) : 0;
            int predicted = 0;
            // The average is taken in int, so its sum does not wrap at 256: 200 and 100 give 150.
            if (filter == 1)
                predicted = left;
            else if (filter == 2)
                predicted = above;
            else if (filter == 3)
                predicted = (left + above) / 2;
            else if (filter == 4) {
                // Paeth picks the neighbour closest to left + above - upperLeft. With 50, 60 and
                // 52 the estimate is 58, the distances are 8, 2 and 6, and above wins.
                const int p = left + above - upperLeft;
                const int pa = std::abs(p - left), pb = std::abs(p - above), pc = std::abs(p - upperLeft);
                // On a tie the order left, above, upperLeft decides. PNG fixes this order, and a
                // decoder that follows it would restore other bytes if it differed here.
                predicted = pa <= pb && pa <= pc ? left : pb <= pc ? above : upperLeft;
            }
            // The difference is kept modulo 256, as PNG defines it: 5 predicted as 10 is stored as
            // 251.
            rows.append(static_cast<char>(static_cast<unsigned char>(raw[i]) - predicted));
        }
        // The next row is predicted from the raw bytes, not from the filtered ones just written.
        previous = raw;
    }
    return file(header(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(rgb.height()), 8, 2),
                chunk("IDAT", zlib(rows)));
}

// Pictures kept in documents are checked and decoded with one inflation: the very image Qt's reader
// makes of them, format, pixels and density.
TEST(PlainPng, DecodesToWhatQtsReaderMakesOfIt) {
    QImage dense = pattern(33, 17, QImage::Format_RGB32);
    // The two densities differ so that an exchange of the axes would be noticed.
    dense.setDotsPerMeterX(10'000);
    dense.setDotsPerMeterY(5'000);
    const struct {
        const char* what;
        QByteArray png;
    } cases[] = {
        {"RGB", qtPng(pattern(97, 41, QImage::Format_RGB32))},
        {"RGB with alpha", qtPng(pattern(64, 30, QImage::Format_ARGB32))},
        {"grey", qtPng(pattern(51, 9, QImage::Format_Grayscale8))},
        {"one pixel", qtPng(pattern(1, 1, QImage::Format_RGB32))},
        {"one column", qtPng(pattern(1, 300, QImage::Format_ARGB32))},
        {"a density", qtPng(dense)},
        {"every filter", everyFilter(pattern(40, 23, QImage::Format_RGB32))},
        {"image data in many chunks", [] {
             // Each row has a shade of its own, from 0 to 200 in steps of 40, so rows lost or
             // misplaced at a chunk border would show.
             QByteArray rows;
             for (int y = 0; y < 6; ++y)
                 rows += QByteArray(1, '\0') + QByteArray(5 * 3, static_cast<char>(y * 40));
             const QByteArray stream = zlib(rows);
             // The first cut falls one byte past the two-byte zlib header, and an empty IDAT
             // follows it: a decoder must carry on over both.
             return file(header(5, 6, 8, 2), chunk("IDAT", stream.left(3)) + chunk("IDAT", QByteArray()) +
                                                 chunk("IDAT", stream.mid(3, 7)) + chunk("IDAT", stream.mid(10)));
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage expected = readByQt(c.png);
        ASSERT_FALSE(expected.isNull());
        // The limit counts pixels. 1 << 20 is far above the largest case, 97 x 41 or 3,977 pixels,
        // so it plays no part here.
        const std::optional<QImage> decoded = decodePlainPng(c.png, 1 << 20);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->format(), expected.format());
        EXPECT_EQ(*decoded, expected);
        // Equality of QImages leaves the density out, so it is compared separately.
        EXPECT_EQ(decoded->dotsPerMeterX(), expected.dotsPerMeterX());
        EXPECT_EQ(decoded->dotsPerMeterY(), expected.dotsPerMeterY());
    }
}

// Whatever is not plain, or not whole, is left to the general way: the check and Qt's reader.
TEST(PlainPng, LeavesEveryOtherPngToTheGeneralWay) {
    const QByteArray sound = blackRgb(4, 3);
    QByteArray badChecksum = sound;
    // IEND takes the last 12 bytes, so the 13th from the end is the last checksum byte of the
    // chunk before it. Flipping one bit is sure to make it wrong while the data stay sound.
    badChecksum[badChecksum.size() - 13] = static_cast<char>(badChecksum[badChecksum.size() - 13] ^ 1);
    QImage withText = pattern(8, 8, QImage::Format_RGB32);
    withText.setText(QStringLiteral("Title"), QStringLiteral("label"));
    QImage withColourSpace = pattern(8, 8, QImage::Format_RGB32);
    withColourSpace.setColorSpace(QColorSpace::SRgb);
    // Three rows of four RGB pixels, 13 bytes each. Under a header of height 4 they are one row
    // short, under height 2 one too many, and under height 3 they fit, so that there only the
    // filter byte 5 is wrong.
    QByteArray rows;
    for (int y = 0; y < 3; ++y)
        rows += QByteArray(1, '\0') + QByteArray(12, '\x7f');
    const struct {
        const char* what;
        QByteArray png;
    } cases[] = {
        {"a palette", qtPng(pattern(8, 8, QImage::Format_Indexed8))},
        {"one bit a pixel", qtPng(pattern(8, 8, QImage::Format_Mono))},
        {"16 bits a channel", qtPng(pattern(8, 8, QImage::Format_RGBA64))},
        {"a text", qtPng(withText)},
        {"a colour space", qtPng(withColourSpace)},
        {"interlaced", file(header(1, 1, 8, 2, 1), chunk("IDAT", zlib(QByteArray(4, '\0'))))},
        {"a checksum that does not hold", badChecksum},
        {"rows missing", file(header(4, 4, 8, 2), chunk("IDAT", zlib(rows)))},
        {"data after the rows", file(header(4, 2, 8, 2), chunk("IDAT", zlib(rows)))},
        {"a filter that does not exist",
         file(header(4, 3, 8, 2), chunk("IDAT", zlib(QByteArray(rows).replace(0, 1, "\x05"))))},
        {"inflating far beyond its pixels", inflatingBeyondItsPixels(1 << 24)},
        {"no IEND", sound.left(sound.size() - 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decodePlainPng(c.png, 1 << 20).has_value());
    }
    // A plain picture larger than it may be is left to the decoder, which refuses it.
    EXPECT_FALSE(decodePlainPng(blackRgb(100, 100), 9'999).has_value());
    // 100 x 100 is exactly 10,000 pixels: the limit itself is still allowed, one less is not.
    EXPECT_TRUE(decodePlainPng(blackRgb(100, 100), 10'000).has_value());
}

} // namespace
