// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/barcode/ContentProblem.h"

#include <QString>

#include <optional>
#include <vector>

// One GS1 element string: an application identifier and its data.
struct Gs1Element {
    QString identifier; // the AI's digits, without the parentheses
    QString data;
};

struct Gs1Elements {
    std::vector<Gs1Element> elements;
    std::optional<ContentProblem> problem; // set when the text is refused
};

// The element strings of a text typed as a label prints them, "(01)09501101530003(17)261231(10)ABC123",
// each checked against the GS1 application identifier table: a known AI, its data's length and
// characters (digits where the AI takes digits, GS1's 82 characters otherwise), the check digit of the
// identification keys and the month and day of dates. A scanner hands the data to a warehouse system
// that files it by AI, so a wrong one is refused here rather than read as another item.
Gs1Elements parseGs1Elements(const QString& text);

// The check digit of a GS1 key (GTIN, SSCC, GLN, ...) from its other digits: weights 3 and 1 from the
// right.
int gs1CheckDigit(QStringView digitsWithoutCheck);
