// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/SerialNumbering.h"

#include <QStringList>

namespace {

bool withinBounds(std::int64_t number) {
    return number >= -LargestSerialMagnitude && number <= LargestSerialMagnitude;
}

std::optional<std::int64_t> readNumber(QStringView text) {
    const QString trimmed = text.trimmed().toString();
    bool ok = false;
    const qlonglong number = trimmed.toLongLong(&ok);
    if (!ok || !withinBounds(number))
        return std::nullopt;
    return number;
}

QString doubledBraces(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('{'), QStringLiteral("{{"));
    doubled.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return doubled;
}

// A prefix or suffix as written: doubled braces stand for one; a single brace is none of its text.
std::optional<QString> readAffix(QStringView text) {
    QString affix;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
            if (i + 1 >= text.size() || text.at(i + 1) != c)
                return std::nullopt;
            ++i;
        }
        affix += c;
    }
    return affix;
}

// Where the single brace that opens the numbers stands; -1 when there is none.
qsizetype openingBrace(QStringView pattern) {
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) != QLatin1Char('{'))
            continue;
        if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('{')) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

} // namespace

bool serialNumberingValid(const SerialNumbering& numbering) {
    return withinBounds(numbering.start) && withinBounds(numbering.step) && numbering.digits >= 0 &&
           numbering.digits <= MostSerialDigits;
}

std::optional<std::int64_t> serialNumberAt(const SerialNumbering& numbering, std::int64_t index) {
    if (!serialNumberingValid(numbering) || index < 0 || index > LargestSerialMagnitude)
        return std::nullopt;
    std::int64_t offset = 0;
    std::int64_t number = 0;
    if (__builtin_mul_overflow(numbering.step, index, &offset) ||
        __builtin_add_overflow(numbering.start, offset, &number) || !withinBounds(number))
        return std::nullopt;
    return number;
}

std::optional<QString> serialTextAt(const SerialNumbering& numbering, std::int64_t index) {
    const std::optional<std::int64_t> number = serialNumberAt(numbering, index);
    if (!number)
        return std::nullopt;
    const std::int64_t magnitude = *number < 0 ? -*number : *number;
    const QString digits = QString::number(magnitude).rightJustified(numbering.digits, QLatin1Char('0'));
    return numbering.prefix + (*number < 0 ? QStringLiteral("-") : QString()) + digits + numbering.suffix;
}

std::optional<SerialNumbering> parseSerialPattern(QStringView pattern) {
    const qsizetype open = openingBrace(pattern);
    if (open < 0)
        return std::nullopt;
    const qsizetype close = pattern.indexOf(QLatin1Char('}'), open + 1);
    if (close < 0)
        return std::nullopt;
    const std::optional<QString> prefix = readAffix(pattern.left(open));
    const std::optional<QString> suffix = readAffix(pattern.mid(close + 1));
    if (!prefix || !suffix)
        return std::nullopt;
    const QStringList parts = pattern.mid(open + 1, close - open - 1).toString().split(QLatin1Char(','));
    if (parts.size() > 3)
        return std::nullopt;
    SerialNumbering numbering;
    numbering.prefix = *prefix;
    numbering.suffix = *suffix;
    const std::optional<std::int64_t> start = readNumber(parts.at(0));
    if (!start)
        return std::nullopt;
    numbering.start = *start;
    if (parts.size() > 1) {
        const std::optional<std::int64_t> step = readNumber(parts.at(1));
        if (!step)
            return std::nullopt;
        numbering.step = *step;
    }
    if (parts.size() > 2) {
        const std::optional<std::int64_t> digits = readNumber(parts.at(2));
        if (!digits || *digits < 0 || *digits > MostSerialDigits)
            return std::nullopt;
        numbering.digits = static_cast<int>(*digits);
    }
    return numbering;
}

QString serialPatternText(const SerialNumbering& numbering) {
    // Put together piece by piece: arguments placed one after another would read a "%2" typed in the
    // prefix as the place of the next one.
    return doubledBraces(numbering.prefix) + QLatin1Char('{') + QString::number(numbering.start) +
           QLatin1Char(',') + QString::number(numbering.step) + QLatin1Char(',') +
           QString::number(numbering.digits) + QLatin1Char('}') + doubledBraces(numbering.suffix);
}
