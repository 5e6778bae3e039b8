// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/SymbolText.h"

// Walks the picture row by row, masking off each pixel's top byte before testing for black, and
// ends every row, the last too, with a newline.
std::string symbolAsText(const RasterView& symbol) {
    std::string text;
    if (symbol.isEmpty())
        return text;
    text.reserve(static_cast<std::size_t>(symbol.width + 1) * static_cast<std::size_t>(symbol.height));
    for (int y = 0; y < symbol.height; ++y) {
        const std::uint32_t* row = symbol.row(y);
        for (int x = 0; x < symbol.width; ++x)
            text += (row[x] & 0xFFFFFFu) == 0 ? '#' : '.';
        text += '\n';
    }
    return text;
}
