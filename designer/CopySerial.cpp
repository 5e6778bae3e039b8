// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/CopySerial.h"

namespace {

// A single brace in the number would otherwise read as the start or end of a field once it stands
// in the content: "A{1" becomes "A{{1".
QString bracesDoubled(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('{'), QStringLiteral("{{"));
    doubled.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return doubled;
}

} // namespace

std::optional<SerialNumbering> copySerialOf(const ElementDescriptor& descriptor) {
    if (!holdsCopySerial(descriptor))
        return std::nullopt;
    return parseSerialPattern(descriptor.extension(CopySerialKey));
}

bool holdsCopySerial(const ElementDescriptor& descriptor) {
    return descriptor.hasExtension(CopySerialKey);
}

QString withCopySerial(const QString& tag, const std::optional<SerialNumbering>& numbering) {
    ElementDescriptor descriptor = parseDescriptor(tag);
    // A kind for which kindLetterOf gives nothing returns the tag untouched, not parsed and
    // composed anew.
    if (kindLetterOf(descriptor.kind).isEmpty())
        return tag;
    descriptor.setExtension(CopySerialKey, numbering ? serialPatternText(*numbering) : QString());
    return composeDescriptor(descriptor.kind, descriptor.fields, descriptor.extensions);
}

QString numberedContent(QStringView content, const QString& number) {
    const QString written = bracesDoubled(number);
    QString numbered;
    bool placed = false;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        // Pairs are tested before the field, so in "{{序号}}" both pairs are copied, the text
        // between them is plain, and no number is placed.
        if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && i + 1 < content.size() &&
            content.at(i + 1) == c) {
            numbered += c;
            numbered += c;
            ++i;
            continue;
        }
        if (content.mid(i).startsWith(CopySerialField)) {
            numbered += written;
            placed = true;
            // One less than the field's length, because the loop's own step adds the last one.
            i += CopySerialField.size() - 1;
            continue;
        }
        numbered += c;
    }
    // Without a field the copied text is dropped and the number alone remains.
    return placed ? numbered : written;
}

QString contentWithFirstNumber(const QString& content, const std::optional<SerialNumbering>& numbering) {
    if (!numbering)
        return content;
    // A numbering that yields no first text counts as an empty number, so the fields vanish, and a
    // content without a field shows empty.
    return numberedContent(content, serialTextAt(*numbering, 0).value_or(QString()));
}
