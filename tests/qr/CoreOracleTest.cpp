// SPDX-License-Identifier: GPL-3.0-or-later
// Every version, level and mask against an independent encoder: single-mode data at a fixed
// version, level and mask must give the same module grid, module for module.
#include "qr/QrEncoder.h"

#include <gtest/gtest.h>
#include <qrcodegen/qrcodegen.hpp>

#include <random>
#include <string>
#include <vector>

namespace {

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

// For one mode at a time, draws random text at the largest length a version and level hold and
// again at about half that length, then has QrEncoder and the qrcodegen library encode it and
// compares the results. countWidth and dataBits give the bit cost of a segment, capacity turns
// that into a length, makeData draws the characters and compare walks the two grids. The order of
// the Mode values matters: they index the tables in countWidth and modeName and set the random
// seed.
enum class Mode { Byte, Numeric, Alphanumeric };

// Levels run from 1 to 4 in the order L, M, Q, H, hence the index level - 1; callers must stay in
// that range.
QrCode::Ecc eccOf(int level) {
    static const QrCode::Ecc levels[] = {QrCode::Ecc::LOW, QrCode::Ecc::MEDIUM, QrCode::Ecc::QUARTILE,
                                         QrCode::Ecc::HIGH};
    return levels[level - 1];
}

int countWidth(Mode mode, int version) {
    // The character count field widens at versions 10 and 27. A numeric segment in version 10
    // falls in group 1 and gets 12 bits.
    const int group = version < 10 ? 0 : (version < 27 ? 1 : 2);
    static const int widths[3][3] = {{8, 16, 16}, {10, 12, 14}, {9, 11, 13}};
    return widths[static_cast<int>(mode)][group];
}

int dataBits(Mode mode, int count) {
    switch (mode) {
    case Mode::Byte:
        return 8 * count;
    case Mode::Numeric:
        // Three digits take 10 bits, a leftover pair 7 and a single digit 4, so 8 digits cost 20 +
        // 7 = 27 bits.
        return 10 * (count / 3) + (count % 3 == 0 ? 0 : (count % 3 == 1 ? 4 : 7));
    case Mode::Alphanumeric:
        return 11 * (count / 2) + 6 * (count % 2);
    }
    return 0;
}

// The most characters one segment of the mode carries at this version and level.
int capacity(const QrEncoder& encoder, Mode mode, int version, int level) {
    // The 4 is the mode indicator. Version 1 at level L has 19 data codewords, so bytes get 152 -
    // 4 - 8 = 140 bits, which is room for 17 characters.
    const int bits = 8 * encoder.dataCodewordCount(version, level) - 4 - countWidth(mode, version);
    int count = 0;
    // The second test keeps the length within what the count field can express, for example 255
    // for an 8-bit field, even if more data bits are free.
    while (dataBits(mode, count + 1) <= bits && count + 1 < (1 << countWidth(mode, version)))
        ++count;
    return count;
}

// Characters for which one segment of the mode is the only cheapest stream.
std::string makeData(Mode mode, int count, std::mt19937& random) {
    // Holds no digit, capital, space or other character of the alphanumeric set, so no run could
    // be cheaper in a denser mode.
    static const std::string byteChars = "abcdefghijklmnopqrstuvwxyz!\"#&'()=?@[]^_`{|}~\x01\x7f\xa0\xb5\xdf";
    static const std::string digits = "0123456789";
    // Digits are left out, since a long run of them would be cheaper as a numeric segment.
    static const std::string alphaChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    const std::string& pool = mode == Mode::Byte ? byteChars : (mode == Mode::Numeric ? digits : alphaChars);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += pool[random() % pool.size()];
    return text;
}

QrSegment makeSegment(Mode mode, const std::string& text) {
    switch (mode) {
    case Mode::Byte:
        // Converting to unsigned bytes keeps values such as 0xA0 intact whether or not plain char
        // is signed.
        return QrSegment::makeBytes(std::vector<std::uint8_t>(text.begin(), text.end()));
    case Mode::Numeric:
        return QrSegment::makeNumeric(text.c_str());
    case Mode::Alphanumeric:
        return QrSegment::makeAlphanumeric(text.c_str());
    }
    return QrSegment::makeBytes({});
}

// Returns the first differing module as text, or empty when the grids agree.
std::string compare(QrEncoder& encoder, Mode mode, const std::string& text, int version, int level,
                    int mask) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // This call is given no mode, so the grids can agree only if the encoder itself settles on the
    // single segment built for the other side.
    const auto ours = encoder.encodeSymbol(bytes, static_cast<int>(text.size()), version, level, mask);
    const std::string where = "version " + std::to_string(version) + " level " + std::to_string(level) +
                              " mask " + std::to_string(mask) + " length " + std::to_string(text.size());
    if (!ours)
        return where + ": no symbol";
    // Equal minimum and maximum pin the version. The final false stops qrcodegen from raising the
    // level when the data would also fit a higher one, as the half-length text often does.
    const QrCode theirs =
        QrCode::encodeSegments({makeSegment(mode, text)}, eccOf(level), version, version, mask, false);
    if (theirs.getSize() != ours->width || ours->width != ours->height)
        return where + ": size differs";
    for (int y = 0; y < ours->height; ++y) {
        for (int x = 0; x < ours->width; ++x) {
            const bool dark = ours->pixel(x, y) == 0;
            // moduleAt counts from 1 and takes the row first, while pixel and getModule count from
            // 0 and take x first: x 0, y 2 is row 3, column 1.
            if (dark != theirs.getModule(x, y) || encoder.moduleAt(y + 1, x + 1) != (dark ? 1 : 0))
                return where + ": module row " + std::to_string(y) + " column " + std::to_string(x);
        }
    }
    return {};
}

class CoreOracle : public testing::TestWithParam<Mode> {};

TEST_P(CoreOracle, everyVersionLevelAndMaskMatchesTheIndependentEncoder) {
    // One encoder serves the whole run, so state carried over from an earlier symbol would show up
    // as a difference too.
    QrEncoder encoder;
    // The fixed seed gives the same texts on every run, because the output of mt19937 is set by
    // the C++ standard.
    std::mt19937 random(static_cast<unsigned>(GetParam()) + 7);
    int failures = 0;
    for (int version = 1; version <= 40; ++version) {
        for (int level = 1; level <= 4; ++level) {
            const int full = capacity(encoder, GetParam(), version, level);
            const std::string filling = makeData(GetParam(), full, random);
            // The shorter text leaves room for padding. Version 1 at level H holds 7 bytes, so
            // this one has 4 and leaves 28 bits for terminator and padding.
            const std::string partial = makeData(GetParam(), full / 2 + 1, random);
            for (int mask = 0; mask < 8; ++mask) {
                for (const std::string* text : {&filling, &partial}) {
                    const std::string difference = compare(encoder, GetParam(), *text, version, level, mask);
                    // Every difference is counted but only the first ten are printed; the final
                    // check reports the total.
                    if (!difference.empty() && ++failures <= 10)
                        ADD_FAILURE() << difference;
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// GoogleTest needs unique suffixes of letters, digits or underscores, which these names satisfy.
std::string modeName(const testing::TestParamInfo<Mode>& param) {
    static const char* names[] = {"Byte", "Numeric", "Alphanumeric"};
    return names[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(SingleMode, CoreOracle,
                         testing::Values(Mode::Byte, Mode::Numeric, Mode::Alphanumeric), modeName);

} // namespace
