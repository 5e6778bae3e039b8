#include "qr/QrEncoder.h"

QrEncoder::QrEncoder() = default;

std::optional<SymbolBitmap> QrEncoder::encodeSymbol(const std::uint8_t*, int, std::optional<int>,
                                                    std::optional<int>, std::optional<int>,
                                                    std::optional<std::int32_t>, std::optional<std::int32_t>,
                                                    std::optional<int>, std::optional<int>,
                                                    std::optional<int>, std::optional<int>, KanjiSegments) {
    return std::nullopt;
}
