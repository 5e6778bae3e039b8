// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/Code128Symbol.h"

#include <QByteArray>

#include <zint.h>

#include <memory>

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPointer = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The encoder keeps each row as a bit field, the module at x in bit (x mod 8) of byte x / 8.
bool moduleIsBar(const zint_symbol& symbol, int x) {
    return ((symbol.encoded_data[0][x >> 3] >> (x & 7)) & 1) != 0;
}

// Every CODE-128 symbol is a whole number of 11-module characters and the 13-module stop character.
bool hasCode128Shape(const zint_symbol& symbol) {
    constexpr int MaxModules = static_cast<int>(sizeof symbol.encoded_data[0]) * 8;
    return symbol.rows == 1 && symbol.width >= 3 * 11 + 13 && symbol.width <= MaxModules &&
           (symbol.width - 13) % 11 == 0;
}

// Scanners need a light margin of ten modules on either side of the bars to lock on to the symbol.
constexpr std::int32_t QuietZoneModules = 10;

} // namespace

std::vector<bool> Code128Symbol::bars() const {
    std::vector<bool> result;
    result.reserve(static_cast<std::size_t>(symbol.columns));
    for (std::int32_t column = 0; column < symbol.columns; ++column) {
        result.push_back(symbol.isDark(0, column));
    }
    return result;
}

bool isCode128ContentCharacter(QChar c) {
    const char16_t code = c.unicode();
    return (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF);
}

Code128Symbol encodeCode128(const QString& content) {
    Code128Symbol result;
    if (content.isEmpty()) {
        result.failure = Code128Symbol::Failure::EmptyContent;
        return result;
    }
    for (const QChar c : content) {
        if (!isCode128ContentCharacter(c)) {
            result.failure = Code128Symbol::Failure::InvalidCharacter;
            return result;
        }
    }

    const SymbolPointer symbol(ZBarcode_Create());
    if (!symbol) {
        result.failure = Code128Symbol::Failure::EncoderFailed;
        return result;
    }
    symbol->symbology = BARCODE_CODE128;
    // Latin-1 bytes as they are: the encoder writes the upper half with FNC4, which readers turn back
    // into the same ISO 8859-1 characters.
    symbol->input_mode = DATA_MODE;
    const QByteArray bytes = content.toLatin1();
    const int status =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                        static_cast<int>(bytes.size()));
    if (status == ZINT_ERROR_TOO_LONG) {
        result.failure = Code128Symbol::Failure::TooLong;
        return result;
    }
    if (status >= ZINT_ERROR || !hasCode128Shape(*symbol)) {
        result.failure = Code128Symbol::Failure::EncoderFailed;
        return result;
    }
    CodeSymbol& code = result.symbol;
    code.columns = symbol->width;
    code.rows = 1;
    code.linear = true;
    code.dark.reserve(static_cast<std::size_t>(symbol->width));
    for (int x = 0; x < symbol->width; ++x) {
        code.dark.push_back(moduleIsBar(*symbol, x) ? 1 : 0);
    }
    code.quiet = {QuietZoneModules, QuietZoneModules, 0, 0};
    code.humanReadable.push_back({content, 0, static_cast<double>(symbol->width)});
    return result;
}
