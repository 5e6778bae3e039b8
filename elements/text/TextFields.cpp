// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/TextFields.h"

namespace {

// Converts between a text element's descriptor and its separate fields. Reading cuts the header
// off the text, then takes the fields from the front of the header in the order in which writing
// puts them back. Reading also normalises: a style character "x" is written back as "1", and a
// missing alignment as "3".
bool styleSet(const QString& styles, qsizetype index) {
    return index < styles.size() && styles[index] != QLatin1Char('0');
}

// The alignment is the fourth style character: "1002" gives 2, while "100" is too short and gives
// 3.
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

} // namespace

TextFields TextFields::of(const ElementDescriptor& descriptor) {
    TextFields fields;
    QString rest = descriptor.fields;
    QString header = takeDescriptorField(rest, TextSeparator);
    fields.text = rest;
    const QString styles = takeDescriptorField(header, FieldSeparator);
    fields.bold = styleSet(styles, 0);
    fields.italic = styleSet(styles, 1);
    fields.underline = styleSet(styles, 2);
    fields.alignment = alignmentOf(styles);
    fields.fontName = takeDescriptorField(header, FieldSeparator);
    fields.size = takeDescriptorField(header, FieldSeparator);
    // The colour is whatever remains of the header, so the three takes above must run in this
    // order.
    fields.colour = header;
    return fields;
}

QString TextFields::descriptor() const {
    QString written;
    written += flagCharacter(bold);
    written += flagCharacter(italic);
    written += flagCharacter(underline);
    written += alignmentCharacter(alignment);
    // Nothing is escaped: a separator inside the font name or size would shift the fields when
    // read back, so callers must keep them out.
    written +=
        FieldSeparator + fontName + FieldSeparator + size + FieldSeparator + colour + TextSeparator + text;
    return composeDescriptor(ElementKind::Text, written);
}

QString composeTextDescriptor(bool bold, bool italic, bool underline, std::int16_t alignment,
                              const QString& fontName, const QString& size, std::uint32_t colour,
                              const QString& text) {
    // The values fill the members by position, so this list must follow the declaration order in
    // TextFields.
    return TextFields{bold, italic, underline, alignment, fontName, size, QString::number(colour), text}
        .descriptor();
}
