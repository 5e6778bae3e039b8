// SPDX-License-Identifier: GPL-3.0-or-later
// A barcode's content comes from the panel, from table files and from documents anyone can hand the
// program: for every symbology, whatever the content, checking and encoding it must neither crash nor
// hang, and either give a whole symbol or say in one line why not.
//
// Input: one byte choosing the symbology (modulo their number), then the content in UTF-8.
#include "elements/barcode/Symbology.h"
#include "elements/barcode/SymbologyEncoder.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool oneLine(const QString& text) {
    return !text.isEmpty() && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 8192)
        return 0;
    const auto table = symbologies();
    const Symbology symbology = table[data[0] % table.size()].symbology;
    const QString content =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const SymbolEncoding encoding = encodeBarcodeSymbol(symbology, content);
    if (!encoding.ok()) {
        if (!encoding.symbol.empty() || !oneLine(encoding.problem->reason) ||
            encoding.problem->message.isEmpty())
            std::abort();
        return 0;
    }
    const CodeSymbol& symbol = encoding.symbol;
    if (symbol.empty() || symbol.dark.size() != static_cast<std::size_t>(symbol.columns) *
                                                    static_cast<std::size_t>(symbol.rows))
        std::abort();
    if (symbol.linear != (symbol.rows == 1) || symbol.quiet.left < 0 || symbol.quiet.right < 0)
        std::abort();
    if (!symbol.rowHeights.empty() && symbol.rowHeights.size() != static_cast<std::size_t>(symbol.rows))
        std::abort();
    for (const std::int32_t column : symbol.guardColumns) {
        if (column < 0 || column >= symbol.columns || !symbol.isDark(0, column))
            std::abort();
    }
    for (const CodeSymbol::HumanReadable& run : symbol.humanReadable) {
        // The text stands under the symbol or in its quiet zones, never beyond them.
        if (run.fromColumn >= run.toColumn || run.fromColumn < -symbol.quiet.left ||
            run.toColumn > symbol.columns + symbol.quiet.right)
            std::abort();
    }
    return 0;
}
