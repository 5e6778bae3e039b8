// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/ElementTypes.h"

#include "designer/ElementDescriptor.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/picture/PictureFields.h"
#include "elements/qr/QrFields.h"
#include "elements/text/TextFields.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

QString controls(QString text) {
    text.replace(QStringLiteral("<05>"), QString(QChar(0x05)));
    text.replace(QStringLiteral("<03>"), QString(QChar(0x03)));
    text.replace(QStringLiteral("<06>"), QString(QChar(0x06)));
    return text;
}

// Every kind is registered once, under the letter its descriptors start with, and a tag of that letter
// finds it again; the batch table tells the kinds apart by their names.
TEST(ElementTypes, EveryKindIsRegisteredOnceUnderItsLetter) {
    const std::vector<const ElementType*>& types = elementTypes();
    ASSERT_EQ(types.size(), 5u);
    QSet<QString> letters;
    QSet<QString> names;
    for (const ElementType* type : types) {
        ASSERT_FALSE(type->letter().isEmpty());
        letters.insert(type->letter());
        names.insert(type->batchColumnName());
        EXPECT_EQ(elementType(type->kind()), type);
        EXPECT_EQ(elementTypeOfTag(type->letter() + KindEnd), type) << type->letter().toStdString();
    }
    EXPECT_EQ(letters, (QSet<QString>{"w", "t", "e", "p", "s"}));
    EXPECT_EQ(names, (QSet<QString>{"文本", "条形码", "二维码", "图片", "图形"}));
    EXPECT_EQ(elementType(ElementKind::None), nullptr);
    EXPECT_EQ(elementTypeOfTag(QStringLiteral("描框")), nullptr);
    EXPECT_EQ(elementTypeOfTag(controls(QStringLiteral("q<05>A<03>1<03>2"))), nullptr);
}

// What a batch row replaces is the designed content each kind holds, its other fields left aside.
TEST(ElementTypes, DesignedContentIsEachKindsOwnField) {
    const struct {
        QString tag;
        QString content;
        bool pictureCells;
    } cases[] = {
        {controls(QStringLiteral("w<05>1002<03>宋体<03>10<03>255<06>AB\r\n12")), QStringLiteral("AB\r\n12"),
         false},
        {controls(QStringLiteral("t<05>123456<03>10<03>40")), QStringLiteral("123456"), false},
        {controls(QStringLiteral("e<05>ABC<03>20<03>1")), QStringLiteral("ABC"), false},
        {controls(QStringLiteral("p<05>C:\\pics\\logo.png<03>25<03>12.5")),
         QStringLiteral("C:\\pics\\logo.png"), true},
    };
    for (const auto& c : cases) {
        const ElementDescriptor descriptor = parseDescriptor(c.tag);
        const ElementType* type = elementType(descriptor.kind);
        ASSERT_NE(type, nullptr) << c.tag.toStdString();
        EXPECT_EQ(type->designedContent(descriptor), c.content) << c.tag.toStdString();
        EXPECT_EQ(type->takesPictureCells(), c.pictureCells) << c.tag.toStdString();
    }
}

// Each kind's view reads and writes its descriptor in one place each: a descriptor read and written
// again is the same text to the byte, so documents do not change by being opened and saved.
TEST(ElementTypes, FieldViewsWriteBackWhatTheyRead) {
    const QString tags[] = {
        controls(QStringLiteral("w<05>1002<03>宋体<03>10<03>255<06>AB\r\n12<05>x<03>y<06>z")),
        controls(QStringLiteral("w<05>0113<03>Sans<03>8<03>16711680<06>")),
        controls(QStringLiteral("t<05>123456<03>10<03>40")),
        controls(QStringLiteral("t<05>A<03>1<03>2<03>3")),
        controls(QStringLiteral("e<05>ABC<03>20<03>1")),
        controls(QStringLiteral("p<05>C:\\pics\\logo.png<03>25<03>12.5")),
    };
    for (const QString& tag : tags) {
        const ElementDescriptor descriptor = parseDescriptor(tag);
        QString written;
        switch (tag.front().toLatin1()) {
        case 'w':
            written = TextFields::of(descriptor).descriptor();
            break;
        case 't':
            written = BarcodeFields::of(descriptor).descriptor();
            break;
        case 'e':
            written = QrFields::of(descriptor).descriptor();
            break;
        default:
            written = PictureFields::of(descriptor).descriptor();
            break;
        }
        EXPECT_EQ(written, tag) << tag.toStdString();
    }
}

} // namespace
