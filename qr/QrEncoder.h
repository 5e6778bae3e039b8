#pragma once

#include "qr/SymbolBitmap.h"

#include <cstdint>
#include <optional>

// Whether the segmenter may choose Kanji segments. Kanji segments are only right for Shift JIS
// double-byte characters, so callers whose bytes are UTF-8 or GB18030 leave them out.
enum class KanjiSegments { Allowed, Excluded };

class QrEncoder {
public:
    QrEncoder();

    // One QR Code symbol of the bytes data[0 .. length), one pixel per module, with light margins
    // of left/top/right/bottom modules. std::nullopt when the version is negative or the data do
    // not fit. Absent parameters take their defaults: automatic version, level M, mask -1 (pattern 0),
    // dark 0 (black), light 0xFFFFFF (white), margins 0.
    std::optional<SymbolBitmap> encodeSymbol(const std::uint8_t* data, int length,
                                             std::optional<int> version = {}, std::optional<int> level = {},
                                             std::optional<int> mask = {}, std::optional<std::int32_t> darkColour = {},
                                             std::optional<std::int32_t> lightColour = {},
                                             std::optional<int> left = {}, std::optional<int> top = {},
                                             std::optional<int> right = {}, std::optional<int> bottom = {},
                                             KanjiSegments kanji = KanjiSegments::Allowed);

    // ... the remaining operations, tables and members are added by the engine's implementation.
};
