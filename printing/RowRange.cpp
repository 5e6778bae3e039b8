// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/RowRange.h"

#include <algorithm>

namespace {

// A row number as typed: digits only, from 1, no larger than an int holds.
std::optional<int> rowNumber(const QString& text) {
    // Nine digits reach 999999999, which an int holds, so toInt cannot overflow. Signs, spaces and
    // digits of other scripts are refused.
    if (text.isEmpty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int row = text.toInt();
    // Refuses "0" and "000".
    return row >= 1 ? std::optional(row) : std::nullopt;
}

} // namespace

QString RowRange::text() const {
    const bool open = last == std::numeric_limits<int>::max();
    if (first == last)
        return QString::number(first);
    // The start is written even when it was left out: "-120" comes back as "1-120".
    return QString::number(first) + u'-' + (open ? QString() : QString::number(last));
}

std::optional<RowRange> parseRowRange(const QString& text) {
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0) {
        const std::optional<int> row = rowNumber(text);
        return row ? std::optional(RowRange{*row, *row}) : std::nullopt;
    }
    // Split at the first dash only, so "5-7-9" leaves "7-9" as the end, which rowNumber refuses.
    const QString from = text.first(dash);
    const QString to = text.mid(dash + 1);
    if (from.isEmpty() && to.isEmpty())
        return std::nullopt;
    // A side left empty keeps its default: 1 for the start, the largest int for the end.
    RowRange range;
    if (!from.isEmpty()) {
        const std::optional<int> first = rowNumber(from);
        if (!first)
            return std::nullopt;
        range.first = *first;
    }
    if (!to.isEmpty()) {
        const std::optional<int> last = rowNumber(to);
        if (!last)
            return std::nullopt;
        range.last = *last;
    }
    // "9-5" is refused, while "5-5" passes as a single row.
    if (range.first > range.last)
        return std::nullopt;
    return range;
}
