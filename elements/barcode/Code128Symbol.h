// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/CodeSymbol.h"

#include <QString>

#include <cstdint>
#include <vector>

// One CODE-128 symbol (ISO/IEC 15417) as a code of one row: start character, data, check character and
// stop character with its termination bar, one column per module; ten modules of quiet zone on either
// side, which scanners need to lock on to the symbol; the content as its human-readable text, centred
// under the bars.
struct Code128Symbol {
    enum class Failure {
        None,
        EmptyContent,
        InvalidCharacter, // outside what a CODE-128 symbol carries here
        TooLong,
        EncoderFailed, // the encoder gave no usable pattern
    };

    CodeSymbol symbol;
    Failure failure = Failure::None;

    bool ok() const { return failure == Failure::None; }
    std::int32_t moduleCount() const { return symbol.columns; }
    // One entry per module, true for a bar.
    std::vector<bool> bars() const;
};

// Whether a character can stand in a barcode's content: the printable characters of ISO 8859-1
// (Latin-1), the upper half reached through FNC4. Control characters are refused as well: they have
// no human-readable form, and 0x03, 0x05 and 0x06 would split the element's descriptor.
bool isCode128ContentCharacter(QChar c);

// The symbol of the content, code sets chosen automatically for the shortest symbol.
Code128Symbol encodeCode128(const QString& content);
