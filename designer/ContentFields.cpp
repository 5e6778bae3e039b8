// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ContentFields.h"

#include <optional>

namespace {

const QString DateName = QStringLiteral("日期");
const QString TimeName = QStringLiteral("时间");
const QString DefaultDateFormat = QStringLiteral("yyyy-MM-dd");
const QString DefaultTimeFormat = QStringLiteral("HH:mm:ss");

// Five digits of days reach 270 years either way: more is a slip of the keyboard, not an expiry date,
// and QDate's own range is never approached.
constexpr qsizetype MostDayDigits = 5;

// One field as written between its braces.
struct Field {
    bool isDate = false;
    int days = 0;
    QString format;
};

// The number of days after the name: "+30", "-1", or nothing.
std::optional<int> readDays(QStringView text) {
    if (text.isEmpty())
        return 0;
    const QChar sign = text.front();
    if (sign != QLatin1Char('+') && sign != QLatin1Char('-'))
        return std::nullopt;
    const QStringView digits = text.mid(1);
    if (digits.isEmpty() || digits.size() > MostDayDigits)
        return std::nullopt;
    int days = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        days = days * 10 + (c.unicode() - '0');
    }
    return sign == QLatin1Char('-') ? -days : days;
}

// The text between the braces read as a field; std::nullopt when it is none.
std::optional<Field> readField(QStringView inside) {
    const qsizetype colon = inside.indexOf(QLatin1Char(':'));
    const QStringView head = colon < 0 ? inside : inside.left(colon);
    Field field;
    QStringView rest;
    if (head.startsWith(DateName)) {
        field.isDate = true;
        rest = head.mid(DateName.size());
    } else if (head.startsWith(TimeName)) {
        rest = head.mid(TimeName.size());
    } else {
        return std::nullopt;
    }
    // Days move a date; a time of day has no such step that a label asks for.
    const std::optional<int> days = readDays(rest);
    if (!days || (!field.isDate && *days != 0) || (!field.isDate && !rest.isEmpty()))
        return std::nullopt;
    field.days = *days;
    if (colon >= 0) {
        field.format = inside.mid(colon + 1).toString();
        if (field.format.trimmed().isEmpty())
            return std::nullopt;
    } else {
        field.format = field.isDate ? DefaultDateFormat : DefaultTimeFormat;
    }
    return field;
}

QString fieldText(const Field& field, const QDateTime& moment) {
    // The time of day stays as it is when days are added, so a format may show both.
    const QDateTime shown =
        field.days == 0 ? moment : QDateTime(moment.date().addDays(field.days), moment.time());
    return shown.toString(field.format);
}

// Walks the content once: literal text, doubled braces, fields. Each field found is handed to onField,
// which gives the text that stands for it.
template <typename OnField> QString walkContent(QStringView content, OnField onField) {
    QString filled;
    filled.reserve(content.size());
    qsizetype i = 0;
    while (i < content.size()) {
        const QChar c = content.at(i);
        const bool doubled = i + 1 < content.size() && content.at(i + 1) == c;
        if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && doubled) {
            filled += c;
            i += 2;
            continue;
        }
        if (c == QLatin1Char('{')) {
            const qsizetype close = content.indexOf(QLatin1Char('}'), i + 1);
            if (close > i) {
                if (const std::optional<Field> field = readField(content.mid(i + 1, close - i - 1))) {
                    filled += onField(*field);
                    i = close + 1;
                    continue;
                }
            }
        }
        filled += c;
        ++i;
    }
    return filled;
}

} // namespace

QDateTime fieldMoment(const FieldClock& clock) {
    return clock ? clock() : QDateTime::currentDateTime();
}

QString fillContentFields(QStringView content, const QDateTime& moment) {
    return walkContent(content, [&](const Field& field) { return fieldText(field, moment); });
}

bool holdsContentFields(QStringView content) {
    if (!content.contains(QLatin1Char('{')))
        return false;
    bool found = false;
    walkContent(content, [&](const Field&) {
        found = true;
        return QString();
    });
    return found;
}
