// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/barcode/ContentProblem.h"
#include "elements/barcode/Symbology.h"

#include <QString>

#include <optional>

// A content checked against its symbology's rules, as the panel, a batch row and the headless modes
// check it: either what the encoder is given (EAN/UPC with the check digit computed when it was left
// out) or why the content is refused.
struct CheckedContent {
    QString encoderInput;
    std::optional<ContentProblem> problem;

    bool ok() const { return !problem.has_value(); }
};

CheckedContent checkSymbologyContent(Symbology symbology, const QString& content);
