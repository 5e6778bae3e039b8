// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ElementDescriptor.h"

#include <iterator>

namespace {

struct KindLetter {
    ElementKind kind;
    const char* letter;
};

// The letters documents carry; a tag with any other letter is no element.
constexpr KindLetter KindLetters[] = {
    {ElementKind::Text, "w"},
    {ElementKind::Barcode, "t"},
    {ElementKind::Qr, "e"},
    {ElementKind::Picture, "p"},
};

ElementKind kindOfLetter(const QString& letter) {
    for (const KindLetter& entry : KindLetters) {
        if (letter == QLatin1String(entry.letter)) {
            return entry.kind;
        }
    }
    return ElementKind::None;
}

} // namespace

ElementDescriptor parseDescriptor(const QString& tag) {
    ElementDescriptor descriptor;
    const qsizetype kindEnd = tag.indexOf(KindEnd);
    if (kindEnd < 0) {
        return descriptor;
    }
    descriptor.kindLetter = tag.left(kindEnd);
    descriptor.kind = kindOfLetter(descriptor.kindLetter);
    descriptor.fields = tag.mid(kindEnd + 1);
    return descriptor;
}

QString kindLetterOf(ElementKind kind) {
    for (const KindLetter& entry : KindLetters) {
        if (entry.kind == kind) {
            return QLatin1String(entry.letter);
        }
    }
    return QString();
}

bool holdsDescriptorSeparator(const QString& field) {
    return field.contains(KindEnd) || field.contains(FieldSeparator) || field.contains(TextSeparator);
}

QString composeDescriptor(ElementKind kind, const QString& fields) {
    return kindLetterOf(kind) + KindEnd + fields;
}

QString takeDescriptorField(QString& rest, QChar separator) {
    const qsizetype at = rest.indexOf(separator);
    if (at < 0) {
        QString head = rest;
        rest.clear();
        return head;
    }
    QString head = rest.left(at);
    rest.remove(0, at + 1);
    return head;
}
