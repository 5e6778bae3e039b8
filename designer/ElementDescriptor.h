// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The tag text of a placed element: the kind letter, 0x05, then the kind's fields separated by 0x03
// (and, for text, 0x06 before the text itself). Which fields a kind has, and how they are read and
// written, is the kind's own business: each reads them through one typed view of its own.
enum class ElementKind { None, Text, Barcode, Qr, Picture, Shape };

inline constexpr QChar KindEnd = QChar(0x05);
inline constexpr QChar FieldSeparator = QChar(0x03);
inline constexpr QChar TextSeparator = QChar(0x06);

// One extension of a descriptor: a key of lower-case letters, digits and '-', and a value. Extensions
// ride in the kind part of the tag, after the letter: "t;sym=ean13" 05 fields. A label made only of the
// original kinds and fields has none, so it is stored exactly as before; see docs/FORMAT.md.
struct DescriptorExtension {
    QString key;
    QString value;

    friend bool operator==(const DescriptorExtension&, const DescriptorExtension&) = default;
};

inline constexpr QChar ExtensionSeparator = QLatin1Char(';');

struct ElementDescriptor {
    ElementKind kind = ElementKind::None;
    QString kindLetter;                          // the text before the first 0x05, up to its first ';'
    QString fields;                              // everything after the first 0x05
    std::vector<DescriptorExtension> extensions; // in stored order
    // The kind part held a ';' whose extensions could not be read (no '=', a bad key or escape).
    bool malformedExtensions = false;

    bool extended() const { return !extensions.empty() || malformedExtensions; }
    bool hasExtension(QStringView key) const;
    // The value of the extension, empty when there is none.
    QString extension(QStringView key) const;
    // Sets (or, for an empty value, removes) the extension, keeping the others in their order.
    void setExtension(const QString& key, const QString& value);
};

ElementDescriptor parseDescriptor(const QString& tag);

// Whether this build reads everything the descriptor says. A tag without extensions always is (an
// unknown letter is simply no element); an extended tag is understood only when its letter is a known
// kind and each of its keys is one this build knows for that kind, with a value it knows where the key
// names one of a set (a barcode's symbology). A label holding a tag that is not
// understood was made by a newer version, and opening it would lose what that version stored.
bool descriptorUnderstood(const ElementDescriptor& descriptor);

// The letter that names the kind in a tag; empty for no kind.
QString kindLetterOf(ElementKind kind);

// A tag of that kind with those fields, written as they stand, and the extensions (values escaped) after
// the letter.
QString composeDescriptor(ElementKind kind, const QString& fields,
                          const std::vector<DescriptorExtension>& extensions = {});

// Splits off the part before the first separator; without one the whole text is the head and the
// rest is empty, so a descriptor cut short leaves its missing fields empty.
QString takeDescriptorField(QString& rest, QChar separator);

// Whether a field holds one of the three bytes that split a descriptor: stored, the field would be cut
// there and the rest read as the next field. Panels refuse such fields; only the text element's text,
// which runs to the descriptor's end, may hold them.
bool holdsDescriptorSeparator(const QString& field);
