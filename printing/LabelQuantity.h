// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The batch column "份数": how many labels a row prints.
inline const QString QuantityColumnName = QStringLiteral("份数");

// More labels of one row than any roll holds is taken for a typing error (a price, an article number
// in the wrong column), not printed.
inline constexpr int MaxLabelQuantity = 100000;

// A quantity cell: a whole number from 1 to MaxLabelQuantity, blanks around it allowed; an empty cell
// is one label. std::nullopt for anything else (0, -3, 2.5, "abc").
std::optional<int> labelQuantity(const QString& cell);

// Why a quantity cell is refused, one line in English for scripts ("the quantity "0" is no whole number
// from 1 to 100000").
QString badQuantityText(const QString& cell);
