// SPDX-License-Identifier: GPL-3.0-or-later
// Every symbol the generator makes must read back, with an independent decoder, as exactly the
// bytes that went in; data that cannot fit must give no picture at all.
#include "DecodeHelpers.h"

#include "qr/QrGenerator.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct RoundTrip {
    const char* name;
    QByteArray bytes;     // the bytes the symbol must hold
    int textMode;         // 0: bytes are UTF-8 text, 1: raw bytes
    std::int16_t level;   // 1 L .. 4 H
    std::int16_t version; // 0 automatic
};

QByteArray repeated(char c, int count) {
    return QByteArray(count, c);
}

QByteArray allByteValues() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

std::vector<RoundTrip> roundTrips() {
    return {
        {"digits", "01234567890123456789", 0, 2, 0},
        {"upperCase", "HELLO WORLD $%*+-./:", 0, 2, 0},
        {"lowerCase", "the quick brown fox jumps over the lazy dog", 0, 1, 0},
        {"mixedModes", "abc123456789012345678901234567890ABCDEFGHIJ/xyz", 0, 3, 0},
        {"chinese", QString::fromUtf8("中文标签打印机，二维码测试").toUtf8(), 0, 1, 0},
        {"emoji", QString::fromUtf8("标签 😀🏷️ ok").toUtf8(), 0, 4, 0},
        {"binaryBytes", allByteValues(), 1, 2, 0},
        {"empty", QByteArray(), 0, 1, 0},
        {"version1HAtCapacity", "abcdefg", 1, 4, 1},
        {"version40LBytesAtCapacity", repeated('x', 2953), 1, 1, 0},
        {"version40LDigitsAtCapacity", repeated('7', 7089), 1, 1, 0},
        {"version40HAlphanumericAtCapacity", repeated('Q', 1852), 1, 4, 0},
    };
}

bool encode(QrGenerator& generator, const RoundTrip& trip) {
    if (trip.textMode == 0)
        return generator.encodeText(QString::fromUtf8(trip.bytes), 0, trip.version, trip.level);
    return generator.encodeText(trip.bytes, 1, trip.version, trip.level);
}

void PrintTo(const RoundTrip& trip, std::ostream* out) {
    *out << trip.name;
}

class DecodeRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(DecodeRoundTrip, PngAtEverySizeDecodesToTheInputBytes) {
    const RoundTrip& trip = GetParam();
    QrGenerator generator;
    ASSERT_TRUE(encode(generator, trip));

    const int modules = QImage::fromData(generator.keptSymbolPicture()).width();
    ASSERT_GT(modules, 0);
    // One pixel per module, a whole multiple, and sizes that do not divide evenly. (The decoder
    // itself loses large versions stretched by fractions below about 4 pixels per module.)
    for (const std::int32_t size : {0, 3 * modules, 4 * modules + 7, 10 * modules + 3}) {
        const QByteArray png = generator.renderPicture(size, 4);
        const QImage picture = QImage::fromData(png, "PNG");
        ASSERT_FALSE(picture.isNull()) << "size " << size;
        EXPECT_EQ(picture.width(), size > 0 ? size : modules);
        EXPECT_EQ(decodeQr(picture), trip.bytes) << "size " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, DecodeRoundTrip, ::testing::ValuesIn(roundTrips()),
                         [](const ::testing::TestParamInfo<RoundTrip>& trip) {
                             return std::string(trip.param.name);
                         });

struct TooLong {
    const char* name;
    QByteArray bytes;
    std::int16_t level;
    std::int16_t version;
};

TEST(DecodeRoundTrip, DataOneByteOverCapacityGiveNoPicture) {
    const std::vector<TooLong> cases = {
        {"version1H", "abcdefgh", 4, 1},
        {"version40LBytes", repeated('x', 2954), 1, 0},
        {"version40LDigits", repeated('7', 7090), 1, 0},
        {"version40HAlphanumeric", repeated('Q', 1853), 4, 0},
        {"farBeyondAnySymbol", repeated('7', 1'000'000), 1, 0},
    };
    for (const TooLong& tooLong : cases) {
        QrGenerator generator;
        ASSERT_TRUE(generator.encodeText(QByteArray("earlier"), 1));
        EXPECT_FALSE(generator.encodeText(tooLong.bytes, 1, tooLong.version, tooLong.level)) << tooLong.name;
        EXPECT_TRUE(generator.keptSymbolPicture().isEmpty()) << tooLong.name;
        EXPECT_TRUE(generator.renderPicture(200, 4).isEmpty()) << tooLong.name;
    }
}

// The element's own call: text, mode 0, automatic version, level L, mask -1, black on white.
TEST(DecodeRoundTrip, EveryPictureFormatDecodes) {
    const QByteArray content = "https://pinvaro.example/label?id=2026";
    QrGenerator generator;
    ASSERT_TRUE(generator.encodeText(QString::fromUtf8(content), 0, 0, 1, -1, 0, 0xFFFFFF));
    const struct {
        std::int16_t format;
        const char* qtName;
    } formats[] = {{0, "BMP"}, {1, "JPEG"}, {2, "GIF"}, {3, "TIFF"}, {4, "PNG"}};
    for (const auto& format : formats) {
        const QByteArray file = generator.renderPicture(290, format.format);
        const QImage picture = QImage::fromData(file, format.qtName);
        ASSERT_FALSE(picture.isNull()) << format.qtName;
        EXPECT_EQ(picture.size(), QSize(290, 290)) << format.qtName;
        EXPECT_EQ(decodeQr(picture), content) << format.qtName;
    }
}

} // namespace
