// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The tag text of a placed element: the kind letter, 0x05, then the kind's fields separated by 0x03
// (and, for text, 0x06 before the text itself). Which fields a kind has, and how they are read and
// written, is the kind's own business: each reads them through one typed view of its own.
enum class ElementKind { None, Text, Barcode, Qr, Picture };

inline constexpr QChar KindEnd = QChar(0x05);
inline constexpr QChar FieldSeparator = QChar(0x03);
inline constexpr QChar TextSeparator = QChar(0x06);

struct ElementDescriptor {
    ElementKind kind = ElementKind::None;
    QString kindLetter; // the text before the first 0x05
    QString fields;     // everything after it
};

ElementDescriptor parseDescriptor(const QString& tag);

// The letter that names the kind in a tag; empty for no kind.
QString kindLetterOf(ElementKind kind);

// A tag of that kind with those fields, written as they stand.
QString composeDescriptor(ElementKind kind, const QString& fields);

// Splits off the part before the first separator; without one the whole text is the head and the
// rest is empty, so a descriptor cut short leaves its missing fields empty.
QString takeDescriptorField(QString& rest, QChar separator);

// Whether a field holds one of the three bytes that split a descriptor: stored, the field would be cut
// there and the rest read as the next field. Panels refuse such fields; only the text element's text,
// which runs to the descriptor's end, may hold them.
bool holdsDescriptorSeparator(const QString& field);
