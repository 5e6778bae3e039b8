// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/LabelQuantity.h"

#include "base/PrintableLine.h"

#include <algorithm>

std::optional<int> labelQuantity(const QString& cell) {
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return 1;
    // Nine digits fit an int, so toInt cannot overflow. Only the digits 0 to 9 pass, so a sign is
    // refused, while "007" is 7.
    if (text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int quantity = text.toInt();
    if (quantity < 1 || quantity > MaxLabelQuantity)
        return std::nullopt;
    return quantity;
}

QString badQuantityText(const QString& cell) {
    // The cell is cut to 40 characters to keep the message short.
    return QStringLiteral("the quantity \"%1\" is no whole number from 1 to %2")
        .arg(QString::fromStdString(printableLine(cell.left(40).toStdString())))
        .arg(MaxLabelQuantity);
}
