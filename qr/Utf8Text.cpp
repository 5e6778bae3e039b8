// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/Utf8Text.h"

#include <cstdint>

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

// The length of the sequence a lead byte begins, 0 for a byte that begins none: continuation bytes,
// C0 and C1 (their only sequences are overlong) and F5 to FF (beyond U+10FFFF).
int sequenceLength(unsigned char lead) {
    if (lead < 0x80u)
        return 1;
    if (lead >= 0xC2u && lead <= 0xDFu)
        return 2;
    if (lead >= 0xE0u && lead <= 0xEFu)
        return 3;
    if (lead >= 0xF0u && lead <= 0xF4u)
        return 4;
    return 0;
}

// The code point of a complete sequence of length bytes whose continuation bytes are all in place.
std::uint32_t codePoint(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    std::uint32_t value = lead & (0xFFu >> (sequence.size() + 1));
    for (std::size_t i = 1; i < sequence.size(); ++i)
        value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3Fu);
    return value;
}

// The shortest form is the only well-formed one; surrogates are halves of UTF-16 pairs, no characters.
bool isWellFormed(std::uint32_t value, std::size_t length) {
    static constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return value >= Smallest[length] && value <= 0x10FFFFu && !(value >= 0xD800u && value <= 0xDFFFu);
}

} // namespace

std::string utf8Text(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = sequenceLength(lead);
        if (length == 1) {
            text += bytes[i++];
            continue;
        }
        bool continues = length > 0;
        std::size_t available = 1;
        while (continues && available < static_cast<std::size_t>(length) && i + available < bytes.size()) {
            continues = isContinuation(static_cast<unsigned char>(bytes[i + available]));
            ++available;
        }
        if (continues && available < static_cast<std::size_t>(length))
            break; // cut off by the end
        const std::string_view sequence = bytes.substr(i, static_cast<std::size_t>(length));
        if (continues && isWellFormed(codePoint(sequence), sequence.size())) {
            text += sequence;
            i += sequence.size();
        } else {
            text += ReplacementCharacter;
            ++i;
        }
    }
    return text;
}
