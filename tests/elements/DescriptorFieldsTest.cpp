// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ElementDescriptor.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/picture/PictureFields.h"
#include "elements/qr/QrFields.h"
#include "elements/text/TextFields.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes control characters as 05, 03 and 06 the way the descriptors are read aloud.
QString controls(QString text) {
    // Lets the expected tags be written legibly: "t<05>X" becomes the letter t, the character
    // U+0005 and X. In a tag, 05 ends the kind part, 03 separates fields and 06 ends a text
    // element's header.
    text.replace(QStringLiteral("<05>"), QString(QChar(0x05)));
    text.replace(QStringLiteral("<03>"), QString(QChar(0x03)));
    text.replace(QStringLiteral("<06>"), QString(QChar(0x06)));
    return text;
}

// Pins the stored form character by character, since labels already saved are read by the same
// layout. Sizes and millimetres are passed as strings and written unchanged, so "12.5" stays
// "12.5".
TEST(ElementDescriptor, WorkedExamplesComposeExactly) {
    // The style field 1002 is bold on, italic off, underline off, alignment 2. The text comes
    // last, behind 06, with its line breaks as they are.
    EXPECT_EQ(composeTextDescriptor(true, false, false, 2, QStringLiteral("宋体"), QStringLiteral("10"), 255,
                                    QStringLiteral("AB\r\n12")),
              controls(QStringLiteral("w<05>1002<03>宋体<03>10<03>255<06>AB\r\n12")));
    // A barcode's height is written before its width: 10 high, 40 wide.
    EXPECT_EQ(composeBarcodeDescriptor(QStringLiteral("123456"), QStringLiteral("10"), QStringLiteral("40")),
              controls(QStringLiteral("t<05>123456<03>10<03>40")));
    // The closing 1 is added by the composer; callers give just content and size.
    EXPECT_EQ(composeQrDescriptor(QStringLiteral("ABC"), QStringLiteral("20")),
              controls(QStringLiteral("e<05>ABC<03>20<03>1")));
    EXPECT_EQ(composePictureDescriptor(QStringLiteral("C:\\pics\\logo.png"), QStringLiteral("25"),
                                       QStringLiteral("12.5")),
              controls(QStringLiteral("p<05>C:\\pics\\logo.png<03>25<03>12.5")));
    // Colours are written in decimal, so 0xFF0000 becomes 16711680. The styles 0113 are the
    // reverse of the first example: not bold, but italic and underlined, with alignment 3.
    EXPECT_EQ(composeTextDescriptor(false, true, true, 3, QStringLiteral("Sans"), QStringLiteral("8"),
                                    0xFF0000, QStringLiteral("x")),
              controls(QStringLiteral("w<05>0113<03>Sans<03>8<03>16711680<06>x")));
}

TEST(ElementDescriptor, TextReadsBackWithEveryLineAndInnerControls) {
    // The text holds all three control characters and a trailing line break. It must come back
    // whole, which works only if the header ends at the first 06 and nothing behind it is split or
    // trimmed.
    const QString text = controls(QStringLiteral("AB\r\n12<05>a<03>b<06>c\r\n"));
    const ElementDescriptor descriptor = parseDescriptor(
        composeTextDescriptor(true, false, true, 2, QStringLiteral("宋体"), QStringLiteral("10"), 255, text));
    EXPECT_EQ(descriptor.kind, ElementKind::Text);
    EXPECT_EQ(descriptor.kindLetter, QStringLiteral("w"));
    const TextFields d = TextFields::of(descriptor);
    EXPECT_TRUE(d.bold);
    EXPECT_FALSE(d.italic);
    EXPECT_TRUE(d.underline);
    EXPECT_EQ(d.alignment, 2);
    EXPECT_EQ(d.fontName, QStringLiteral("宋体"));
    // Size and colour stay strings when read; turning them into numbers is left to the user of the
    // fields.
    EXPECT_EQ(d.size, QStringLiteral("10"));
    EXPECT_EQ(d.colour, QStringLiteral("255"));
    EXPECT_EQ(d.text, text);
}

// Each kind's fields in the order its descriptor holds them.
std::vector<QString> barcodeFields(const ElementDescriptor& d) {
    // Height before width, as in the tag, so that a swap of the two shows up as a difference in
    // the list.
    const BarcodeFields fields = BarcodeFields::of(d);
    return {fields.content, fields.heightMm, fields.widthMm};
}
std::vector<QString> qrFields(const ElementDescriptor& d) {
    // The tag's third field, the constant 1, has no place in the fields compared here.
    const QrFields fields = QrFields::of(d);
    return {fields.content, fields.sizeMm};
}
std::vector<QString> pictureFields(const ElementDescriptor& d) {
    // Width before height, the opposite of a barcode.
    const PictureFields fields = PictureFields::of(d);
    return {fields.path, fields.widthMm, fields.heightMm};
}

// One table serves three field types: each row brings the function that turns its descriptor into
// a plain list of strings. A tag shorter or longer than its kind calls for still has to be read,
// without losing characters or being refused.
TEST(ElementDescriptor, ThreeFieldKindsReadBackInTheirOrder) {
    struct Case {
        QString tag;
        ElementKind kind;
        std::vector<QString> (*read)(const ElementDescriptor&);
        std::vector<QString> fields;
    };
    const Case cases[] = {
        {controls(QStringLiteral("t<05>X<03>10<03>40")),
         ElementKind::Barcode,
         barcodeFields,
         {QStringLiteral("X"), QStringLiteral("10"), QStringLiteral("40")}},
        {controls(QStringLiteral("e<05>ABC<03>20<03>1")),
         ElementKind::Qr,
         qrFields,
         {QStringLiteral("ABC"), QStringLiteral("20")}},
        {controls(QStringLiteral("p<05>C:\\pics\\logo.png<03>25<03>12.5")),
         ElementKind::Picture,
         pictureFields,
         {QStringLiteral("C:\\pics\\logo.png"), QStringLiteral("25"), QStringLiteral("12.5")}},
        // The last field keeps everything after its separator, further separators included.
        {controls(QStringLiteral("t<05>A<03>1<03>2<03>3<05>4")),
         ElementKind::Barcode,
         barcodeFields,
         {QStringLiteral("A"), QStringLiteral("1"), controls(QStringLiteral("2<03>3<05>4"))}},
        // Cut short: the missing fields are empty.
        {controls(QStringLiteral("e<05>ABC")), ElementKind::Qr, qrFields, {QStringLiteral("ABC"), QString()}},
        {controls(QStringLiteral("p<05>")),
         ElementKind::Picture,
         pictureFields,
         {QString(), QString(), QString()}},
    };
    for (const Case& c : cases) {
        const ElementDescriptor d = parseDescriptor(c.tag);
        EXPECT_EQ(d.kind, c.kind) << c.tag.toStdString();
        // A null and an empty QString compare equal, so a missing field matches QString()
        // whichever of the two the reader gives.
        EXPECT_EQ(c.read(d), c.fields) << c.tag.toStdString();
    }
}

// The first three characters are bold, italic and underline, the fourth the alignment. Alignment 1
// and 2 are kept, while 3, any other character tried here and a missing one read as 3. So "2x02"
// is bold and italic with alignment 2, and "x1y7" has all three styles with alignment 3.
TEST(ElementDescriptor, StyleCharactersOtherThanZeroAreSet) {
    struct Case {
        QString styles;
        bool bold, italic, underline;
        std::int16_t alignment;
    };
    const Case cases[] = {
        {QStringLiteral("1001"), true, false, false, 1},  {QStringLiteral("2x02"), true, true, false, 2},
        {QStringLiteral("0003"), false, false, false, 3}, {QStringLiteral("x1y7"), true, true, true, 3},
        {QStringLiteral("000"), false, false, false, 3},  {QString(), false, false, false, 3},
    };
    for (const Case& c : cases) {
        // Just the style field changes from row to row. The text is checked as well, because a
        // short or empty style field must not shift the fields after it.
        const TextFields d = TextFields::of(parseDescriptor(
            controls(QStringLiteral("w<05>") + c.styles + QStringLiteral("<03>F<03>8<03>0<06>t"))));
        EXPECT_EQ(d.bold, c.bold) << c.styles.toStdString();
        EXPECT_EQ(d.italic, c.italic) << c.styles.toStdString();
        EXPECT_EQ(d.underline, c.underline) << c.styles.toStdString();
        EXPECT_EQ(d.alignment, c.alignment) << c.styles.toStdString();
        EXPECT_EQ(d.text, QStringLiteral("t"));
    }
}

// A damaged text tag yields what it holds and leaves the rest empty, instead of losing its kind.
TEST(ElementDescriptor, TextCutShortLeavesMissingFieldsEmpty) {
    // There is no 06 in this tag, so all of it is header: styles and font name are found, and
    // size, colour and text are empty.
    const ElementDescriptor cut = parseDescriptor(controls(QStringLiteral("w<05>1002<03>宋体")));
    EXPECT_EQ(cut.kind, ElementKind::Text);
    const TextFields header = TextFields::of(cut);
    EXPECT_EQ(header.fontName, QStringLiteral("宋体"));
    EXPECT_TRUE(header.size.isEmpty());
    EXPECT_TRUE(header.colour.isEmpty());
    EXPECT_TRUE(header.text.isEmpty());

    // Here 06 follows 05 directly. The header is empty, yet what stands behind 06 is still the
    // text.
    const TextFields noHeader =
        TextFields::of(parseDescriptor(controls(QStringLiteral("w<05><06>only text"))));
    EXPECT_EQ(noHeader.text, QStringLiteral("only text"));
    EXPECT_TRUE(noHeader.fontName.isEmpty());
}

// The kind is None in four ways, and the kind letter tells them apart. Without 05 in the tag there
// is no kind part, and the letter is empty; with 05, whatever stood before it is kept even though
// no kind matches.
TEST(ElementDescriptor, TagsThatAreNoElementsReadAsNone) {
    const ElementDescriptor marker = parseDescriptor(QStringLiteral("描框"));
    EXPECT_EQ(marker.kind, ElementKind::None);
    EXPECT_TRUE(marker.kindLetter.isEmpty());

    const ElementDescriptor empty = parseDescriptor(QString());
    EXPECT_EQ(empty.kind, ElementKind::None);

    const ElementDescriptor unknown = parseDescriptor(controls(QStringLiteral("q<05>A<03>1<03>2")));
    EXPECT_EQ(unknown.kind, ElementKind::None);
    EXPECT_EQ(unknown.kindLetter, QStringLiteral("q"));

    // The kind part has to match as a whole: "ww" is not read as a text element because it begins
    // with w.
    const ElementDescriptor longLetter = parseDescriptor(controls(QStringLiteral("ww<05>1002")));
    EXPECT_EQ(longLetter.kind, ElementKind::None);
    EXPECT_EQ(longLetter.kindLetter, QStringLiteral("ww"));
}

// The typed views read the worked examples the right way round: height before width for barcodes,
// width before height for pictures.
TEST(Descriptor, TypedViewsNameTheFieldsOfEachKind) {
    // Both numbers are strings, so the compiler would accept them swapped; the different values 10
    // and 40 make such a swap visible.
    const BarcodeFields barcode = BarcodeFields::of(parseDescriptor(
        composeBarcodeDescriptor(QStringLiteral("123456"), QStringLiteral("10"), QStringLiteral("40"))));
    EXPECT_EQ(barcode.content, QStringLiteral("123456"));
    EXPECT_EQ(barcode.heightMm, QStringLiteral("10"));
    EXPECT_EQ(barcode.widthMm, QStringLiteral("40"));

    const QrFields qr =
        QrFields::of(parseDescriptor(composeQrDescriptor(QStringLiteral("ABC"), QStringLiteral("20"))));
    EXPECT_EQ(qr.content, QStringLiteral("ABC"));
    EXPECT_EQ(qr.sizeMm, QStringLiteral("20"));

    const PictureFields picture =
        PictureFields::of(parseDescriptor(controls(QStringLiteral("p<05>C:\\pics\\logo.png<03>25<03>12.5"))));
    EXPECT_EQ(picture.path, QStringLiteral("C:\\pics\\logo.png"));
    EXPECT_EQ(picture.widthMm, QStringLiteral("25"));
    EXPECT_EQ(picture.heightMm, QStringLiteral("12.5"));
}

} // namespace

// Extensions ride after the kind letter, values escaped so that no separator of the tag can stand
// in one, and come back exactly; a descriptor without them is written as it always was.
TEST(ElementDescriptor, ExtensionsRoundTripWithEscapedValues) {
    // The serial value holds every character that could break the tag: the semicolon and equals
    // sign that divide extensions, the controls 05, 03 and 06, and the percent sign that begins an
    // escape. A character outside ASCII is among them too, so the escaping must also work on
    // UTF-8.
    const std::vector<DescriptorExtension> extensions = {
        {QStringLiteral("sym"), QStringLiteral("gs1-128")},
        {QStringLiteral("turn"), QStringLiteral("90")},
        {QStringLiteral("serial"), QString::fromUtf8("号{1,2,3};a=b\x05\x03\x06%")},
    };
    // The literal is split after each \x03 because a hex escape takes in all hex digits that
    // follow it: "\x032" would be one character, not 03 and the digit 2.
    const QString tag = composeDescriptor(ElementKind::Barcode,
                                          QStringLiteral("1\x03"
                                                         "2\x03"
                                                         "3"),
                                          extensions);
    // Extensions are written in the order given, and harmless values such as gs1-128 appear
    // unescaped.
    EXPECT_TRUE(tag.startsWith(QStringLiteral("t;sym=gs1-128;turn=90;serial=")));
    // The serial value contains 05 itself, so a count of one shows that it was escaped and that
    // the sole 05 is the one ending the kind part.
    EXPECT_EQ(tag.count(KindEnd), 1);
    EXPECT_EQ(tag.count(TextSeparator), 0);
    const ElementDescriptor read = parseDescriptor(tag);
    EXPECT_EQ(read.kind, ElementKind::Barcode);
    EXPECT_EQ(read.kindLetter, QStringLiteral("t"));
    EXPECT_EQ(read.extensions, extensions);
    EXPECT_FALSE(read.malformedExtensions);
    // Writing what was read gives the same tag again, so opening and saving an element does not
    // alter it.
    EXPECT_EQ(composeDescriptor(read.kind, read.fields, read.extensions), tag);

    EXPECT_EQ(composeDescriptor(ElementKind::Barcode, QStringLiteral("1")), QStringLiteral("t\x05"
                                                                                           "1"));
}

// Refused are an extension with no name, no equals sign or an empty value, a name with a capital,
// a name given twice or unknown, and one on a kind it does not belong to, such as sym on a text
// element. "%zz" is no hex number; "%e4" is, but a lone E4 byte is not valid UTF-8.
TEST(ElementDescriptor, ExtensionsThatCannotBeReadAreNotUnderstood) {
    const struct {
        const char* kindPart;
        // True does not mean that the element can be drawn: a bare "q" has no known kind but
        // counts as understood, while "q;turn=90" does not.
        bool understood;
    } cases[] = {
        {"t", true},
        {"t;sym=ean13", true},
        {"w;turn=90", true},
        {"t;turn=180;sym=upca", true},
        {"t;", false},
        {"t;sym", false},
        {"t;sym=", false},
        {"t;Sym=ean13", false},
        {"t;sym=%zz", false},
        {"t;sym=%e4", false},
        {"w;sym=ean13", false},
        {"t;sym=a;sym=b", false},
        {"t;later=1", false},
        {"q;turn=90", false},
        {"q", true},
        // A turn of a newer version's free angle is not drawn as no turn.
        {"w;turn=45", false},
        {"p;turn=270", true},
        // A symbology of a newer version is not drawn as one of this build's.
        {"t;sym=maxicode", false},
        {"t;sym=gs1-datamatrix", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kindPart);
        // The part behind 05 is the same in every case, so the answer depends on the kind part
        // alone.
        const ElementDescriptor descriptor =
            parseDescriptor(QString::fromLatin1(c.kindPart) + KindEnd + QStringLiteral("x"));
        EXPECT_EQ(descriptorUnderstood(descriptor), c.understood);
    }
}

// A CODE-128 barcode is stored as barcodes always were; any other symbology rides in the kind part, and
// this build understands every symbology it can draw.
TEST(Descriptor, BarcodeSymbologyIsAnExtensionOnlyBeyondCode128) {
    // Called without a symbology, the composer writes the plain form with no extension.
    EXPECT_EQ(composeBarcodeDescriptor(QStringLiteral("123456"), QStringLiteral("10"), QStringLiteral("40")),
              controls(QStringLiteral("t<05>123456<03>10<03>40")));
    // The brackets in the content are stored as typed; nothing in them needs escaping, since they
    // stand in a field and not in an extension.
    EXPECT_EQ(composeBarcodeDescriptor(QStringLiteral("(00)095011015000000013"), QStringLiteral("20"),
                                       QStringLiteral("90"), Symbology::Gs1_128),
              controls(QStringLiteral("t;sym=gs1-128<05>(00)095011015000000013<03>20<03>90")));
    // The loop runs over the list of symbologies itself, so one added there is covered without a
    // change here. It fails if a symbology can be written but its name is not accepted on reading.
    for (const SymbologyInfo& info : symbologies()) {
        SCOPED_TRACE(info.name);
        const QString tag = composeBarcodeDescriptor(QStringLiteral("x"), QStringLiteral("10"),
                                                     QStringLiteral("40"), info.symbology);
        const ElementDescriptor read = parseDescriptor(tag);
        EXPECT_TRUE(descriptorUnderstood(read));
        EXPECT_EQ(read.kind, ElementKind::Barcode);
        const BarcodeFields fields = BarcodeFields::of(read);
        // For CODE-128 the tag has no sym, so this also checks that a missing extension reads as
        // CODE-128.
        EXPECT_EQ(fields.symbology, info.symbology);
        EXPECT_EQ(fields.content, QStringLiteral("x"));
        EXPECT_EQ(fields.widthMm, QStringLiteral("40"));
        // The fields must write the tag they were read from, symbology included; otherwise editing
        // a barcode could quietly turn it into another type.
        EXPECT_EQ(fields.descriptor(), tag);
    }
}
