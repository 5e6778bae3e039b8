// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ElementDescriptor.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace {

struct KindLetter {
    ElementKind kind;
    const char* letter;
};

// The letters documents carry; a tag with any other letter is no element.
constexpr KindLetter KindLetters[] = {
    {ElementKind::Text, "w"},    {ElementKind::Barcode, "t"}, {ElementKind::Qr, "e"},
    {ElementKind::Picture, "p"}, {ElementKind::Shape, "s"},
};

ElementKind kindOfLetter(const QString& letter) {
    for (const KindLetter& entry : KindLetters) {
        if (letter == QLatin1String(entry.letter)) {
            return entry.kind;
        }
    }
    return ElementKind::None;
}

struct KnownExtension {
    const char* letter; // "*" for every kind
    const char* key;
    const char* const* values; // the values this build can draw, ending in nullptr; nullptr for any
};

// The symbologies a barcode may name. A newer version may add one, and a barcode of it must not open
// as something else; the barcode kind's table holds the same names (a test keeps them so).
constexpr const char* SymbologyNames[] = {
    "code128", "ean13",   "ean8",       "upca",           "upce",   "itf14", "code39", "code93",
    "codabar", "gs1-128", "datamatrix", "gs1-datamatrix", "pdf417", "aztec", nullptr,
};

// The turns an element may have: a newer version's free angle must not open as no turn at all.
constexpr const char* TurnValues[] = {"90", "180", "270", nullptr};

// The forms of a shape.
constexpr const char* ShapeFormNames[] = {"line", "box", "ellipse", nullptr};

// The extensions this build reads. A new extension adds its row here and its section to docs/FORMAT.md.
constexpr KnownExtension KnownExtensions[] = {
    {"*", "turn", TurnValues},    // quarter turns of the element's picture
    {"t", "sym", SymbologyNames}, // the barcode's symbology, when it is not CODE-128
    {"w", "serial", nullptr},     // numbers counting up copy by copy (see CopySerial.h)
    {"t", "serial", nullptr},     {"e", "serial", nullptr}, {"s", "form", ShapeFormNames}, // a shape's form
};

bool knownExtension(const QString& letter, const DescriptorExtension& extension) {
    const auto knownValue = [&](const KnownExtension& known) {
        if (known.values == nullptr)
            return true;
        for (const char* const* value = known.values; *value != nullptr; ++value) {
            if (extension.value == QLatin1String(*value))
                return true;
        }
        return false;
    };
    return std::any_of(
        std::begin(KnownExtensions), std::end(KnownExtensions), [&](const KnownExtension& known) {
            return (qstrcmp(known.letter, "*") == 0 || letter == QLatin1String(known.letter)) &&
                   extension.key == QLatin1String(known.key) && knownValue(known);
        });
}

bool isExtensionKey(const QString& key) {
    return !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
    });
}

// Values are percent-encoded as UTF-8, so that no separator of the tag (0x05, 0x03, 0x06, ';', '=')
// and no control character can stand in one.
QString escapeExtensionValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArray(), QByteArrayLiteral(";=")));
}

bool unescapeExtensionValue(const QString& escaped, QString& value) {
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (c.unicode() < 0x21 || c.unicode() > 0x7E || c == QLatin1Char('=') || c == ExtensionSeparator)
            return false;
        if (c == QLatin1Char('%')) {
            const auto isHex = [](QChar h) {
                return QByteArrayView("0123456789ABCDEFabcdef").contains(h.toLatin1());
            };
            if (i + 2 >= escaped.size() || !isHex(escaped.at(i + 1)) || !isHex(escaped.at(i + 2)))
                return false;
        }
    }
    const QByteArray utf8 = QByteArray::fromPercentEncoding(escaped.toLatin1());
    value = QString::fromUtf8(utf8);
    return value.toUtf8() == utf8;
}

void readExtensions(const QString& text, ElementDescriptor& descriptor) {
    for (const QString& item : text.split(ExtensionSeparator)) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        DescriptorExtension extension;
        extension.key = item.left(equals);
        if (equals < 0 || !isExtensionKey(extension.key) ||
            !unescapeExtensionValue(item.mid(equals + 1), extension.value) || extension.value.isEmpty() ||
            descriptor.hasExtension(extension.key)) {
            descriptor.malformedExtensions = true;
            continue;
        }
        descriptor.extensions.push_back(std::move(extension));
    }
}

} // namespace

ElementDescriptor parseDescriptor(const QString& tag) {
    ElementDescriptor descriptor;
    const qsizetype kindEnd = tag.indexOf(KindEnd);
    if (kindEnd < 0) {
        return descriptor;
    }
    const QString kindPart = tag.left(kindEnd);
    const qsizetype extensionsStart = kindPart.indexOf(ExtensionSeparator);
    descriptor.kindLetter = kindPart.left(extensionsStart);
    if (extensionsStart >= 0)
        readExtensions(kindPart.mid(extensionsStart + 1), descriptor);
    descriptor.kind = kindOfLetter(descriptor.kindLetter);
    descriptor.fields = tag.mid(kindEnd + 1);
    return descriptor;
}

bool ElementDescriptor::hasExtension(QStringView key) const {
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const DescriptorExtension& extension) { return extension.key == key; });
}

QString ElementDescriptor::extension(QStringView key) const {
    for (const DescriptorExtension& extension : extensions) {
        if (extension.key == key)
            return extension.value;
    }
    return QString();
}

void ElementDescriptor::setExtension(const QString& key, const QString& value) {
    const auto found =
        std::find_if(extensions.begin(), extensions.end(),
                     [&](const DescriptorExtension& extension) { return extension.key == key; });
    if (value.isEmpty()) {
        if (found != extensions.end())
            extensions.erase(found);
    } else if (found != extensions.end()) {
        found->value = value;
    } else {
        extensions.push_back(DescriptorExtension{key, value});
    }
}

bool descriptorUnderstood(const ElementDescriptor& descriptor) {
    if (!descriptor.extended())
        return true;
    if (kindLetterOf(descriptor.kind).isEmpty() || descriptor.malformedExtensions)
        return false;
    return std::all_of(descriptor.extensions.begin(), descriptor.extensions.end(),
                       [&](const DescriptorExtension& extension) {
                           return knownExtension(descriptor.kindLetter, extension);
                       });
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

QString composeDescriptor(ElementKind kind, const QString& fields,
                          const std::vector<DescriptorExtension>& extensions) {
    QString kindPart = kindLetterOf(kind);
    for (const DescriptorExtension& extension : extensions) {
        kindPart +=
            ExtensionSeparator + extension.key + QLatin1Char('=') + escapeExtensionValue(extension.value);
    }
    return kindPart + KindEnd + fields;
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
