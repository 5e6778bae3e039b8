// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// Numbers that count up label by label: a prefix, a number from start in steps of step, at least
// digits digits (zero-padded), and a suffix: "LOT-" 7 1 4 "" gives LOT-0007, LOT-0008, ...
struct SerialNumbering {
    QString prefix;
    std::int64_t start = 1;
    std::int64_t step = 1;
    int digits = 0;
    QString suffix;

    friend bool operator==(const SerialNumbering&, const SerialNumbering&) = default;
};

// Bounds of the numbers, so that no sum or product of them leaves 64 bits: fifteen digits are more than
// any serial on a label, and a count of labels far beyond a run's.
inline constexpr std::int64_t LargestSerialMagnitude = 999'999'999'999'999;
inline constexpr int MostSerialDigits = 15;

// Whether start, step and digits lie within the bounds.
bool serialNumberingValid(const SerialNumbering& numbering);

// The number of the label at index (0 for the first), or std::nullopt when it would leave the bounds.
// A negative number keeps its sign before the zeros: -007.
std::optional<std::int64_t> serialNumberAt(const SerialNumbering& numbering, std::int64_t index);
std::optional<QString> serialTextAt(const SerialNumbering& numbering, std::int64_t index);

// The written form PREFIX{START[,STEP[,DIGITS]]}SUFFIX, as the command line and the descriptor take it:
// "LOT-{7,1,4}" counts LOT-0007, LOT-0008, ... A brace in the prefix or the suffix is written doubled.
// std::nullopt when the text is no such form or its numbers leave the bounds.
std::optional<SerialNumbering> parseSerialPattern(QStringView pattern);
QString serialPatternText(const SerialNumbering& numbering);
