// SPDX-License-Identifier: GPL-3.0-or-later
// Elements that count up copy by copy: where the number goes in a content, and how the numbering is
// stored in the descriptor without touching a label that has none.
#include "designer/CopySerial.h"

#include "designer/ContentFields.h"

#include <gtest/gtest.h>

namespace {

TEST(CopySerialTest, TheNumberTakesTheFieldOrTheWholeContent) {
    struct Case {
        const char* content;
        const char* number;
        const char* filled; // after the date fields are filled too
    };
    const Case cases[] = {
        {"No. {序号}", "0007", "No. 0007"},
        {"{序号}-{序号}", "A1", "A1-A1"},
        {"0001", "0042", "0042"}, // no field: the number is the content
        {"", "5", "5"},
        {"{{序号}} {序号}", "3", "{序号} 3"},  // a doubled brace is no field
        {"{序号}/{日期:yyyy}", "9", "9/2024"}, // date fields are still filled
        {"N{序号}", "{x}", "N{x}"},            // braces of the number are drawn as they stand
        {"{序号", "8", "8"},                   // a field never closed is none
    };
    const QDateTime moment(QDate(2024, 2, 29), QTime(12, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const QString numbered = numberedContent(QString::fromUtf8(c.content), QString::fromUtf8(c.number));
        EXPECT_EQ(fillContentFields(numbered, moment), QString::fromUtf8(c.filled));
    }
}

TEST(CopySerialTest, TheNumberingRidesInTheDescriptorAndComesOffCleanly) {
    const QString plain = QStringLiteral("t") + KindEnd + QStringLiteral("LOT") + FieldSeparator +
                          QStringLiteral("10") + FieldSeparator + QStringLiteral("30");
    SerialNumbering numbering;
    numbering.prefix = QStringLiteral("批号 {A};");
    numbering.start = 7;
    numbering.step = -2;
    numbering.digits = 4;
    numbering.suffix = QStringLiteral("=B");
    const QString counted = withCopySerial(plain, numbering);
    const ElementDescriptor descriptor = parseDescriptor(counted);
    EXPECT_TRUE(descriptorUnderstood(descriptor));
    EXPECT_EQ(descriptor.fields, parseDescriptor(plain).fields);
    EXPECT_EQ(copySerialOf(descriptor), numbering);
    // Removing it gives the label its very bytes back.
    EXPECT_EQ(withCopySerial(counted, std::nullopt), plain);
    EXPECT_FALSE(copySerialOf(parseDescriptor(plain)));
}

TEST(CopySerialTest, OnlyTextsAndCodesCount) {
    for (const char* letter : {"w", "t", "e", "p"}) {
        SCOPED_TRACE(letter);
        const QString tag = QString::fromLatin1(letter) + QStringLiteral(";serial=N%7B1%7D") + KindEnd;
        EXPECT_EQ(descriptorUnderstood(parseDescriptor(tag)), QByteArrayView(letter) != "p");
    }
    // A value that is no numbering counts nothing.
    const QString broken = QStringLiteral("w;serial=N%7Bx%7D") + KindEnd;
    EXPECT_TRUE(holdsCopySerial(parseDescriptor(broken)));
    EXPECT_FALSE(copySerialOf(parseDescriptor(broken)));
}

} // namespace
