// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/CodeSymbol.h"
#include "elements/barcode/ContentProblem.h"
#include "elements/barcode/Symbology.h"

#include <QString>

#include <optional>

struct SymbolEncoding {
    CodeSymbol symbol; // empty when the content is refused
    std::optional<ContentProblem> problem;

    bool ok() const { return !problem.has_value(); }
};

// The content checked against its symbology's rules and encoded into the symbol's modules, with the
// quiet zones its standard asks for and its human-readable text laid out the way the symbology prints
// it: EAN/UPC digits in groups under the halves, the first (and UPC's last) beside the guard bars, which
// reach down between the groups; ITF-14 framed by its bearer bars; the others' text centred under the
// bars. 2-D codes carry no text. The content goes to the encoder as UTF-8 for 2-D codes (with the ECI
// that tells readers so when it is not Latin-1) and as Latin-1 for CODE-128.
SymbolEncoding encodeBarcodeSymbol(Symbology symbology, const QString& content);
