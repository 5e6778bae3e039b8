#include "designer/ElementDescriptor.h"

namespace {

ElementKind kindOfLetter(const QString& letter) {
    if (letter == QLatin1String("w")) {
        return ElementKind::Text;
    }
    if (letter == QLatin1String("t")) {
        return ElementKind::Barcode;
    }
    if (letter == QLatin1String("e")) {
        return ElementKind::Qr;
    }
    if (letter == QLatin1String("p")) {
        return ElementKind::Picture;
    }
    return ElementKind::None;
}

// Splits off the part before the first separator; without one the whole text is the head and the
// rest is empty, so a descriptor cut short leaves its missing fields empty.
QString takeField(QString& rest, QChar separator) {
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

bool styleSet(const QString& styles, qsizetype index) {
    return index < styles.size() && styles[index] != QLatin1Char('0');
}

std::int16_t alignmentOf(const QString& styles) {
    if (styles.size() > 3) {
        if (styles[3] == QLatin1Char('1')) {
            return 1;
        }
        if (styles[3] == QLatin1Char('2')) {
            return 2;
        }
    }
    return 3;
}

QChar alignmentCharacter(std::int16_t alignment) {
    return alignment == 1 ? QLatin1Char('1') : alignment == 2 ? QLatin1Char('2') : QLatin1Char('3');
}

QChar flagCharacter(bool on) {
    return on ? QLatin1Char('1') : QLatin1Char('0');
}

QString composeThreeFields(const QString& letter, const QString& first, const QString& second,
                           const QString& third) {
    return letter + KindEnd + first + FieldSeparator + second + FieldSeparator + third;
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
    QString rest = tag.mid(kindEnd + 1);

    switch (descriptor.kind) {
    case ElementKind::Text: {
        QString header = takeField(rest, TextSeparator);
        descriptor.text = rest;
        const QString styles = takeField(header, FieldSeparator);
        descriptor.bold = styleSet(styles, 0);
        descriptor.italic = styleSet(styles, 1);
        descriptor.underline = styleSet(styles, 2);
        descriptor.alignment = alignmentOf(styles);
        descriptor.fontName = takeField(header, FieldSeparator);
        descriptor.size = takeField(header, FieldSeparator);
        descriptor.colour = header;
        break;
    }
    case ElementKind::Barcode:
    case ElementKind::Qr:
    case ElementKind::Picture:
        descriptor.first = takeField(rest, FieldSeparator);
        descriptor.second = takeField(rest, FieldSeparator);
        descriptor.third = rest;
        break;
    case ElementKind::None:
        break;
    }
    return descriptor;
}

bool holdsDescriptorSeparator(const QString& field) {
    return field.contains(KindEnd) || field.contains(FieldSeparator) || field.contains(TextSeparator);
}

QString composeTextDescriptor(bool bold, bool italic, bool underline, std::int16_t alignment,
                              const QString& fontName, const QString& size, std::uint32_t colour,
                              const QString& text) {
    QString descriptor = QStringLiteral("w") + KindEnd;
    descriptor += flagCharacter(bold);
    descriptor += flagCharacter(italic);
    descriptor += flagCharacter(underline);
    descriptor += alignmentCharacter(alignment);
    descriptor += FieldSeparator + fontName + FieldSeparator + size + FieldSeparator +
                  QString::number(colour) + TextSeparator + text;
    return descriptor;
}

QString composeBarcodeDescriptor(const QString& content, const QString& heightMm, const QString& widthMm) {
    return composeThreeFields(QStringLiteral("t"), content, heightMm, widthMm);
}

QString composeQrDescriptor(const QString& content, const QString& sizeMm) {
    return composeThreeFields(QStringLiteral("e"), content, sizeMm, QStringLiteral("1"));
}

QString composePictureDescriptor(const QString& path, const QString& widthMm, const QString& heightMm) {
    return composeThreeFields(QStringLiteral("p"), path, widthMm, heightMm);
}
