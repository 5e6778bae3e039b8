// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/QrEncoder.h"

#include "qr/QrVersionTables.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

constexpr int Unreachable = 0x70000000; // loses every comparison, survives small additions
constexpr int ModeCount = 4;

bool validVersion(int version) {
    return version >= QrEncoder::MinVersion && version <= QrEncoder::MaxVersion;
}
bool validLevel(int level) {
    return level >= 1 && level <= 4;
}
std::size_t tableIndex(int version, int level) {
    return static_cast<std::size_t>((version - 1) * 4 + level - 1);
}

// The count-field widths grow in three steps: versions 1-9, 10-26 and 27-40.
int groupIncrement(int version) {
    return version < 10 ? 2 : (version < 27 ? 4 : 6);
}

struct CountWidths {
    std::array<int, ModeCount> width;
    std::array<int, ModeCount> limit; // the largest count one segment can carry, in characters
};

CountWidths countWidths(int t) {
    CountWidths w{{8 + 2 * (t & 4), 8 + t, 7 + t, 6 + t}, {}};
    for (int m = 0; m < ModeCount; ++m)
        w.limit[static_cast<std::size_t>(m)] = (1 << w.width[static_cast<std::size_t>(m)]) - 1;
    return w;
}

// Writes bits MSB first; a write beyond the buffer is dropped rather than made.
class BitWriter {
public:
    BitWriter(BitBuffer& bits, int position) : bits_(bits), position_(position) {}
    void write(std::uint32_t value, int count) {
        if (position_ + count <= MaxBitStreamLength) {
            std::uint8_t* out = bits_.data() + position_;
            for (int i = 0; i < count; ++i)
                out[i] = static_cast<std::uint8_t>((value >> (count - 1 - i)) & 1u);
            position_ += count;
            return;
        }
        for (int i = count - 1; i >= 0; --i) {
            if (position_ < MaxBitStreamLength)
                bits_[static_cast<std::size_t>(position_)] = static_cast<std::uint8_t>((value >> i) & 1u);
            ++position_;
        }
    }
    int position() const { return position_; }

private:
    BitBuffer& bits_;
    int position_;
};

struct Candidate {
    std::int32_t previous = -1;
    std::int32_t cost = Unreachable;
    std::int32_t run = 0;
};

// The cheapest way into mode M from the four cells of an earlier position: continuing M's run
// (while it is below the count limit) costs continueBits, starting a new segment newBits. A
// candidate replaces the best so far only when strictly cheaper, so ties go to the lower mode.
// Without Kanji its cell is unreachable and is not looked at.
template <int M, bool WithKanji, typename Cell>
Cell cheapestInto(const Cell* from, int limit, int continueBits, int newBits) {
    Candidate best;
    auto consider = [&](auto previous) {
        constexpr int prev = decltype(previous)::value;
        const Cell& c = from[prev];
        const bool continuing = prev == M && c.run < limit;
        const int candidate = c.cost + (continuing ? continueBits : newBits);
        const bool better = candidate < best.cost;
        best.cost = better ? candidate : best.cost;
        best.previous = better ? prev : best.previous;
        best.run = better ? (continuing ? c.run + 1 : 1) : best.run;
    };
    consider(std::integral_constant<int, 0>{});
    consider(std::integral_constant<int, 1>{});
    consider(std::integral_constant<int, 2>{});
    if constexpr (WithKanji)
        consider(std::integral_constant<int, 3>{});
    return Cell{best.previous, best.cost, best.run};
}

} // namespace

QrEncoder::QrEncoder() {
    initTables();
}

void QrEncoder::initTables() {
    field_.setUp(256, 285, 2);
    work_.rsDataLength = 0; // the Reed-Solomon encoder must take the field again
    for (int v = 1; v <= 40; ++v) {
        int step = 255;
        if (v >= 35)
            step = 2 * (v / 3) + 2;
        else if (v >= 28)
            step = 2 * (v / 3) + 6;
        else if (v >= 21)
            step = (v + 2) & ~1;
        else if (v >= 14)
            step = 2 * ((2 * v + 4) / 3);
        else if (v >= 7)
            step = 2 * v + 2;
        alignmentSteps_[static_cast<std::size_t>(v - 1)] = static_cast<std::uint8_t>(step);
    }
    blockCounts_ = qrtables::BlockCounts;
    eccPerBlock_ = qrtables::EccPerBlock;
    for (int k = 0; k < 18; ++k)
        bitWeights_[static_cast<std::size_t>(k)] = 1 << k;
}

int QrEncoder::symbolSize(int version) {
    return validVersion(version) ? 4 * version + 17 : 0;
}

int QrEncoder::alignmentCoordinateCount(int version) {
    return version >= 2 ? version / 7 + 2 : 1;
}

int QrEncoder::alignmentPatternCount(int version) {
    const int n = alignmentCoordinateCount(version);
    return n >= 2 ? n * n - 3 : 0;
}

int QrEncoder::rawModuleCount(int version) {
    if (!validVersion(version))
        return 0;
    const int s = symbolSize(version);
    const int n = alignmentCoordinateCount(version);
    int r = s * (s - 2) - 191;
    if (n >= 2)
        r += n * (10 - 25 * n) + 55;
    if (n >= 3)
        r -= 36;
    return r;
}

int QrEncoder::codewordCount(int version) {
    return rawModuleCount(version) / 8;
}

int QrEncoder::blockCount(int version, int level) const {
    return validVersion(version) && validLevel(level) ? blockCounts_[tableIndex(version, level)] : 0;
}

int QrEncoder::eccPerBlock(int version, int level) const {
    return validVersion(version) && validLevel(level) ? eccPerBlock_[tableIndex(version, level)] : 0;
}

int QrEncoder::dataCodewordCount(int version, int level) const {
    if (!validVersion(version) || !validLevel(level))
        return 0;
    return codewordCount(version) - blockCount(version, level) * eccPerBlock(version, level);
}

int QrEncoder::alignmentStep(int version) const {
    return validVersion(version) ? alignmentSteps_[static_cast<std::size_t>(version - 1)] : 0;
}

int QrEncoder::characterClass(std::uint8_t b) {
    if (b >= '0' && b <= '9')
        return 1;
    if (b >= 'A' && b <= 'Z')
        return 2;
    switch (b) {
    case ' ':
    case '$':
    case '%':
    case '*':
    case '+':
    case '-':
    case '.':
    case '/':
    case ':':
        return 2;
    default:
        return 0;
    }
}

int QrEncoder::alphanumericValue(std::uint8_t b) {
    if (b >= '0' && b <= '9')
        return b - '0';
    if (b >= 'A' && b <= 'Z')
        return b - 'A' + 10;
    switch (b) {
    case ' ':
        return 36;
    case '$':
        return 37;
    case '%':
        return 38;
    case '*':
        return 39;
    case '+':
        return 40;
    case '-':
        return 41;
    case '.':
        return 42;
    case '/':
        return 43;
    case ':':
        return 44;
    default:
        return 0;
    }
}

bool QrEncoder::isKanjiPair(std::uint8_t first, std::uint8_t second) {
    if (second < 0x40)
        return false;
    if ((first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xEA))
        return true;
    return first == 0xEB && second <= 0xBF;
}

// Fills the path table: for every byte position and mode, the cheapest stream of bytes 0..p that
// ends in that mode. Returns the cost of the cheapest complete stream (terminator not counted).
int QrEncoder::segment(const std::uint8_t* data, int length, int t, KanjiSegments kanji) {
    const CountWidths counts = countWidths(t);
    const int byteHeader = 4 + counts.width[0];
    const bool kanjiAllowed = kanji == KanjiSegments::Allowed;
    auto& path = work_.path;
    path.resize(static_cast<std::size_t>(length) * ModeCount);
    work_.segmentedGroup = 0;

    for (int p = 0; p < length; ++p) {
        PathCell* cell = path.data() + static_cast<std::size_t>(p) * ModeCount;
        const PathCell* before = p > 0 ? cell - ModeCount : nullptr;
        const int cls = characterClass(data[p]);

        // Cheapest way into mode m from the cells `from`: extra bits for continuing the run of m,
        // header bits plus extra for starting a new segment.
        auto best = [&](const PathCell* from, auto mode, int continueBits, int newBits) {
            constexpr int m = decltype(mode)::value;
            return kanjiAllowed ? cheapestInto<m, true>(from, counts.limit[m], continueBits, newBits)
                                : cheapestInto<m, false>(from, counts.limit[m], continueBits, newBits);
        };

        // Byte: always possible.
        if (!before)
            cell[0] = PathCell{-1, byteHeader + 8, 1};
        else
            cell[0] = best(before, std::integral_constant<int, 0>{}, 8, byteHeader + 8);

        // Numeric: 10 bits per three digits, so a digit costs 4 when it opens a group and 3 after.
        if (cls != 1) {
            cell[1] = PathCell{-1, Unreachable, 0};
        } else if (!before) {
            cell[1] = PathCell{-1, t + 16, 1};
        } else {
            const int opensGroup = before[1].run % 3 == 0 ? 1 : 0;
            cell[1] = best(before, std::integral_constant<int, 1>{}, 3 + opensGroup, t + 16);
        }

        // Alphanumeric: 11 bits per pair, so a character costs 6 when it opens a pair and 5 after.
        if (cls < 1) {
            cell[2] = PathCell{-1, Unreachable, 0};
        } else if (!before) {
            cell[2] = PathCell{-1, t + 17, 1};
        } else {
            const int opensPair = before[2].run % 2 == 0 ? 1 : 0;
            cell[2] = best(before, std::integral_constant<int, 2>{}, 5 + opensPair, t + 17);
        }

        // Kanji: the double-byte character ending at p, 13 bits, reached from position p - 2.
        if (!kanjiAllowed || p < 1 || !isKanjiPair(data[p - 1], data[p])) {
            cell[3] = PathCell{-1, Unreachable, 0};
        } else if (p == 1) {
            cell[3] = PathCell{-1, t + 23, 1};
        } else {
            cell[3] = best(cell - 2 * ModeCount, std::integral_constant<int, 3>{}, 13, t + 23);
        }
    }

    const PathCell* last = path.data() + static_cast<std::size_t>(length - 1) * ModeCount;
    int cost = last[0].cost;
    for (int m = 1; m < ModeCount; ++m)
        cost = std::min(cost, last[m].cost);
    work_.segmentedGroup = t;
    return cost;
}

// Back-traces the path table filled by segment() and writes the segments and the terminator.
int QrEncoder::writeSegments(BitBuffer& bits, const std::uint8_t* data, int length, int t) {
    const PathCell* path = work_.path.data();
    auto& modes = work_.modes;
    modes.resize(static_cast<std::size_t>(length));

    const PathCell* last = path + static_cast<std::size_t>(length - 1) * ModeCount;
    int mode = 0;
    for (int m = 1; m < ModeCount; ++m) {
        if (last[m].cost < last[mode].cost)
            mode = m;
    }
    for (int p = length - 1; p >= 0 && mode >= 0;) {
        modes[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(mode);
        const bool kanji = mode == static_cast<int>(SegmentMode::Kanji);
        if (kanji)
            modes[static_cast<std::size_t>(p - 1)] = static_cast<std::uint8_t>(mode);
        const int previous =
            path[static_cast<std::size_t>(p) * ModeCount + static_cast<std::size_t>(mode)].previous;
        p -= kanji ? 2 : 1;
        mode = previous;
    }

    CountWidths counts = countWidths(t);
    counts.limit[3] *= 2; // Kanji runs are now measured in bytes
    static constexpr std::array<std::uint32_t, ModeCount> Indicator = {0b0100, 0b0001, 0b0010, 0b1000};

    BitWriter out(bits, 0);
    for (int p = 0; p < length;) {
        const int m = modes[static_cast<std::size_t>(p)];
        const int limit = counts.limit[static_cast<std::size_t>(m)];
        int run = 1;
        while (p + run < length && modes[static_cast<std::size_t>(p + run)] == m && run < limit)
            ++run;
        const std::uint8_t* s = data + p;
        out.write(Indicator[static_cast<std::size_t>(m)], 4);
        const int width = counts.width[static_cast<std::size_t>(m)];
        switch (static_cast<SegmentMode>(m)) {
        case SegmentMode::Byte:
            out.write(static_cast<std::uint32_t>(run), width);
            for (int i = 0; i < run; ++i)
                out.write(s[i], 8);
            break;
        case SegmentMode::Numeric: {
            out.write(static_cast<std::uint32_t>(run), width);
            int i = 0;
            for (; i + 3 <= run; i += 3)
                out.write(100u * (s[i] & 15u) + 10u * (s[i + 1] & 15u) + (s[i + 2] & 15u), 10);
            if (run - i == 1)
                out.write(s[i] & 15u, 4);
            else if (run - i == 2)
                out.write(10u * (s[i] & 15u) + (s[i + 1] & 15u), 7);
            break;
        }
        case SegmentMode::Alphanumeric: {
            out.write(static_cast<std::uint32_t>(run), width);
            int i = 0;
            for (; i + 2 <= run; i += 2)
                out.write(45u * static_cast<std::uint32_t>(alphanumericValue(s[i])) +
                              static_cast<std::uint32_t>(alphanumericValue(s[i + 1])),
                          11);
            if (i < run)
                out.write(static_cast<std::uint32_t>(alphanumericValue(s[i])), 6);
            break;
        }
        case SegmentMode::Kanji:
            out.write(static_cast<std::uint32_t>(run / 2), width);
            for (int i = 0; i + 1 < run; i += 2) {
                const std::uint32_t hi = s[i];
                const std::uint32_t lo = s[i + 1];
                const std::uint32_t high = hi <= 0x9F ? hi - 0x81 : hi - 0xC1;
                out.write(high * 192 + (lo - 0x40), 13);
            }
            break;
        }
        p += run;
    }
    out.write(0, 4);
    return out.position();
}

int QrEncoder::buildBitStream(BitBuffer& bits, const std::uint8_t* data, int length, int version,
                              std::optional<bool> countOnly, KanjiSegments kanji) {
    const bool onlyCount = countOnly.value_or(false);
    if (length <= 0 || data == nullptr) {
        if (!onlyCount)
            std::fill_n(bits.begin(), 4, 0);
        return 4;
    }
    // A digit takes at least 10/3 bits, so a longer input can never fit the buffer; refusing it
    // here also bounds the path table.
    if (length > MaxBitStreamLength * 3 / 10)
        return -1;
    const int t = groupIncrement(version);
    const int cost = segment(data, length, t, kanji);
    if (cost > MaxBitStreamLength - 4)
        return -1;
    if (onlyCount)
        return cost + 4;
    return writeSegments(bits, data, length, t);
}

void QrEncoder::addErrorCorrection(int version, int level, const BitBuffer& dataBits) {
    const int total = codewordCount(version);
    const int k = dataCodewordCount(version, level);
    const int b = blockCount(version, level);
    const int e = eccPerBlock(version, level);
    const int longLength = (k + b - 1) / b;
    const int shortBlocks = k % b > 0 ? b - k % b : 0;

    auto& codewords = work_.codewords;
    codewords.resize(static_cast<std::size_t>(total));
    // The generator depends only on the block shape; consecutive symbols of one shape share it.
    if (work_.rsDataLength != longLength || work_.rsParityLength != e) {
        rs_.setUp(longLength, e, field_);
        work_.rsDataLength = longLength;
        work_.rsParityLength = e;
    }

    std::array<std::int32_t, 256> block{};
    int next = 0; // the next data codeword to deal out
    for (int i = 0; i < b; ++i) {
        const int n = i < shortBlocks ? longLength - 1 : longLength;
        block[static_cast<std::size_t>(longLength + e - 1)] = 0;
        for (int j = 0; j < n; ++j, ++next) {
            const std::uint8_t* bit = dataBits.data() + static_cast<std::size_t>(next) * 8;
            int value = 0;
            for (int x = 0; x < 8; ++x)
                value = (value << 1) | bit[x];
            block[static_cast<std::size_t>(n + e - 1 - j)] = value;
            const int position = j < longLength - 1 ? j * b + i : (longLength - 1) * b + (i - shortBlocks);
            codewords[static_cast<std::size_t>(position)] = static_cast<std::uint8_t>(value);
        }
        rs_.encode(std::span<std::int32_t>(block.data(), static_cast<std::size_t>(longLength + e)));
        for (int x = 0; x < e; ++x)
            codewords[static_cast<std::size_t>(k + x * b + i)] =
                static_cast<std::uint8_t>(block[static_cast<std::size_t>(e - 1 - x)]);
    }
}

void QrEncoder::ensureBitBuffers() {
    if (!work_.dataBits) {
        work_.dataBits = std::make_unique<BitBuffer>();
    }
}

// The given version when it is 1..40, otherwise the smallest version that holds the data at the
// level, or 0 when none does. segmentedGroup tells which group's segmentation the search left in
// the path table (0 for none), so that the stream need not be segmented twice.
int QrEncoder::chooseVersion(const std::uint8_t* data, int length, int version, int level,
                             KanjiSegments kanji, int& segmentedGroup) {
    segmentedGroup = 0;
    if (validVersion(version))
        return version;
    ensureBitBuffers();
    static constexpr std::array<std::pair<int, int>, 3> Groups = {{{1, 9}, {10, 26}, {27, 40}}};
    for (const auto& [first, lastVersion] : Groups) {
        // No stream spends less than 10 bits on 3 bytes (Numeric); a group whose largest version
        // cannot hold that many is not worth segmenting for.
        if (10LL * length > 3LL * 8 * dataCodewordCount(lastVersion, level))
            continue;
        const int bits = buildBitStream(*work_.dataBits, data, length, first, true, kanji);
        if (bits < 0)
            continue;
        for (int candidate = first; candidate <= lastVersion; ++candidate) {
            if (bits - 4 <= 8 * dataCodewordCount(candidate, level)) {
                segmentedGroup = length > 0 ? groupIncrement(first) : 0;
                return candidate;
            }
        }
    }
    return 0;
}

// The data bit stream with padding, then the blocks with their error correction, interleaved into
// the codeword sequence and its bit stream. False when the data do not fit the version.
bool QrEncoder::makeCodewords(const std::uint8_t* data, int length, int version, int level,
                              KanjiSegments kanji, int segmentedGroup) {
    ensureBitBuffers();
    BitBuffer& dataBits = *work_.dataBits;
    const int capacityBits = 8 * dataCodewordCount(version, level);
    int bits = 0;
    if (segmentedGroup != 0 && segmentedGroup == work_.segmentedGroup)
        bits = writeSegments(dataBits, data, length, segmentedGroup);
    else
        bits = buildBitStream(dataBits, data, length, version, false, kanji);
    if (bits < 0 || bits - 4 > capacityBits)
        return false;

    // Pad to a codeword boundary with zeros, then alternate the two pad codewords.
    if (bits < capacityBits) {
        BitWriter pad(dataBits, bits);
        const int boundary = (bits + 7) / 8 * 8;
        pad.write(0, boundary - bits);
        for (bool first = true; pad.position() < capacityBits; first = !first)
            pad.write(first ? 0xECu : 0x11u, 8);
    }
    addErrorCorrection(version, level, dataBits);
    return true;
}

std::vector<std::uint8_t> QrEncoder::symbolCodewords(const std::uint8_t* data, int length,
                                                     std::optional<int> version, std::optional<int> level,
                                                     KanjiSegments kanji) {
    const int v = version.value_or(0);
    const int lvl = validLevel(level.value_or(2)) ? level.value_or(2) : 2;
    if (v < 0 || (length > 0 && data == nullptr))
        return {};
    length = std::max(length, 0);
    int segmentedGroup = 0;
    const int chosen = chooseVersion(data, length, v, lvl, kanji, segmentedGroup);
    if (chosen == 0 || !makeCodewords(data, length, chosen, lvl, kanji, segmentedGroup))
        return {};
    return work_.codewords;
}

std::optional<SymbolBitmap>
QrEncoder::encodeSymbol(const std::uint8_t* data, int length, std::optional<int> version,
                        std::optional<int> level, std::optional<int> mask,
                        std::optional<std::int32_t> darkColour, std::optional<std::int32_t> lightColour,
                        std::optional<int> left, std::optional<int> top, std::optional<int> right,
                        std::optional<int> bottom, KanjiSegments kanji) {
    int v = version.value_or(0);
    const int lvl = validLevel(level.value_or(2)) ? level.value_or(2) : 2;
    const int requestedMask = mask.value_or(-1);
    const std::int32_t dark = darkColour.value_or(0);
    const std::int32_t light = lightColour.value_or(0xFFFFFF);
    const std::array<int, 4> margins = {left.value_or(0), top.value_or(0), right.value_or(0),
                                        bottom.value_or(0)};
    if (v < 0)
        return std::nullopt;
    if (std::any_of(margins.begin(), margins.end(), [](int m) { return m < 0; }))
        return std::nullopt;
    if (length > 0 && data == nullptr)
        return std::nullopt;
    if (length < 0)
        length = 0;

    int segmentedGroup = 0;
    v = chooseVersion(data, length, v, lvl, kanji, segmentedGroup);
    if (v == 0)
        return std::nullopt;

    const int size = symbolSize(v);
    const std::int64_t width = std::int64_t{size} + margins[0] + margins[2];
    const std::int64_t height = std::int64_t{size} + margins[1] + margins[3];
    if (width > MaxBitmapSide || height > MaxBitmapSide || width * height > MaxBitmapPixels)
        return std::nullopt;
    if (!makeCodewords(data, length, v, lvl, kanji, segmentedGroup))
        return std::nullopt;

    ModuleMatrix& matrix = work_.matrix;
    matrix.reset(size);
    drawFunctionPatterns(matrix, v);
    auto& grid = work_.grid;
    grid.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    placeCodewords(matrix, v, grid);
    const int maskUsed = applyMaskAndMerge(matrix, grid, size, requestedMask);
    writeVersionInformation(matrix, v);
    writeFormatInformation(matrix, lvl, maskUsed);

    // The finished grid becomes the last symbol; the previous one's storage is kept for the next call.
    std::swap(lastSymbol_, matrix);
    lastMargins_ = margins;

    SymbolBitmap bitmap;
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    const std::uint32_t lightPixel = colourToPixel(light);
    const std::array<std::uint32_t, 2> palette = {lightPixel, colourToPixel(dark)};
    bitmap.pixels.assign(static_cast<std::size_t>(width * height), lightPixel);
    for (int r = 0; r < size; ++r) {
        const std::uint8_t* row = &lastSymbol_.at(r, 0);
        std::uint32_t* out = bitmap.pixels.data() +
                             static_cast<std::size_t>(r + margins[1]) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(margins[0]);
        for (int c = 0; c < size; ++c)
            out[c] = palette[row[c] & 1u];
    }
    return bitmap;
}
