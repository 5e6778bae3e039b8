// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/SymbologyContent.h"
#include "elements/barcode/Gs1Elements.h"
#include "elements/barcode/SymbologyEncoder.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules for barcode content before anything is drawn: which contents are refused and
// with what words, how GS1 element strings are split, and how left-out check digits are completed.
// The rows of the refusal table go through both checkSymbologyContent and encodeBarcodeSymbol,
// which must give the same reason. A row whose message is null stands for content that both
// accept.
struct Refusal {
    Symbology symbology;
    const char* content;
    const char* message; // the panel's box, in full
    const char* reason;  // the line for scripts
};

// Check digits use the weights 1 and 3. In 950110153000 the digits in odd places add up to 14 and
// those in even places to 11; 14 + 3 * 11 is 47, so 3 completes it to 50 and a final 4 is refused.
// The texts are compared in full, so a reworded message has to be changed here too.
const Refusal Refusals[] = {
    {Symbology::Ean13, "", "请输入条形码内容,建议不要超过20个字节,不含英文", "the barcode has no content"},
    {Symbology::Ean13, "9501101530004", "校验位错误:最后一位应为 3,而不是 4",
     "the check digit is 4, it should be 3"},
    {Symbology::UpcA, "036000291453", "校验位错误:最后一位应为 2,而不是 3",
     "the check digit is 3, it should be 2"},
    {Symbology::UpcE, "01234566", "校验位错误:最后一位应为 5,而不是 6",
     "the check digit is 6, it should be 5"},
    {Symbology::Itf14, "15400141288764", "校验位错误:最后一位应为 3,而不是 4",
     "the check digit is 4, it should be 3"},
    {Symbology::Ean8, "9638507", nullptr, nullptr}, // accepted: 7 digits and a computed check digit
    {Symbology::Ean13, "95011015300", "EAN-13 需要 12 位数字(校验位自动计算)或含校验位的 13 位数字",
     "EAN-13 takes 12 digits, or 13 with the check digit"},
    {Symbology::Ean13, "95011O1530003", "EAN-13 只能包含数字(附加码写在 + 之后)",
     "EAN-13 takes digits only (an add-on after +)"},
    {Symbology::Ean13, "9501101530003+123", "附加码应为 2 位或 5 位数字", "an add-on takes 2 or 5 digits"},
    {Symbology::Ean8, "96385074+12", "EAN-8 不能带附加码", "EAN-8 takes no add-on"},
    {Symbology::UpcE, "2123456", "UPC-E 的第一位(数制)只能是 0 或 1",
     "UPC-E starts with its number system, 0 or 1"},
    {Symbology::Code39, "abc", "Code 39 只能包含大写英文字母、数字、空格和 - . $ / + %",
     "Code 39 takes capital letters, digits, space and - . $ / + % only"},
    {Symbology::Code93, "价格", "Code 93 只能包含数字、英文字母和西文符号",
     "Code 93 takes printable ASCII characters only"},
    {Symbology::Codabar, "123456",
     "Codabar 的内容须以 A、B、C 或 D 开头和结尾,中间只能是数字和 - $ : / . +,例如 A123456B",
     "Codabar starts and ends with A, B, C or D and holds digits and - $ : / . + between them, as in "
     "A123456B"},
    {Symbology::Code128, "价格", "条形码内容只能包含数字、英文字母和西文符号,不能包含中文等其他字符",
     "the barcode content holds characters CODE-128 cannot carry"},
    {Symbology::DataMatrix, "a\tb", "内容不能包含控制字符", "the content holds a control character"},
    // GS1 element strings: the AI table's lengths, characters, check digits and dates.
    {Symbology::Gs1_128, "0109501101530003",
     "GS1 内容应由带括号的应用标识符和数据组成,例如 (01)09501101530003(17)261231(10)ABC123",
     "GS1 content is application identifiers in parentheses, each followed by its data, as in "
     "(01)09501101530003(17)261231(10)ABC123"},
    {Symbology::Gs1_128, "(01)09501101530004", "应用标识符 (01) 的校验位错误:应为 3,而不是 4",
     "AI (01) has the check digit 4, it should be 3"},
    {Symbology::Gs1_128, "(00)095011015000000018", "应用标识符 (00) 的校验位错误:应为 3,而不是 8",
     "AI (00) has the check digit 8, it should be 3"},
    {Symbology::Gs1DataMatrix, "(02)09501101530004(37)12", "应用标识符 (02) 的校验位错误:应为 3,而不是 4",
     "AI (02) has the check digit 4, it should be 3"},
    {Symbology::Gs1_128, "(01)0950110153000", "应用标识符 (01) 的数据应为 14 位,而不是 13 位",
     "AI (01) takes 14 characters of data, not 13"},
    {Symbology::Gs1_128, "(10)ABCDEFGHIJKLMNOPQRSTU", "应用标识符 (10) 的数据应为 1–20 位,而不是 21 位",
     "AI (10) takes 1–20 characters of data, not 21"},
    {Symbology::Gs1_128, "(10)", "应用标识符 (10) 的数据应为 1–20 位,而不是 0 位",
     "AI (10) takes 1–20 characters of data, not 0"},
    {Symbology::Gs1_128, "(17)26123A", "应用标识符 (17) 的数据只能是数字", "AI (17) takes digits only"},
    {Symbology::Gs1_128, "(17)261331", "应用标识符 (17) 的日期 261331 无效(格式为 年年月月日日)",
     "AI (17) holds 261331, which is no date YYMMDD"},
    {Symbology::Gs1_128, "(10)AB#1",
     "应用标识符 (10) 的数据含有 GS1 不允许的字符(只能是字母、数字和 !\"%&'*+,-./:;<=>?_)",
     "AI (10) holds a character outside GS1's character set"},
    {Symbology::Gs1_128, "(23)1", "未知的应用标识符 (23)", "(23) is no GS1 application identifier"},
    {Symbology::Gs1DataMatrix, "(01)09501101530003(1A)5",
     "GS1 内容应由带括号的应用标识符和数据组成,例如 (01)09501101530003(17)261231(10)ABC123",
     "GS1 content is application identifiers in parentheses, each followed by its data, as in "
     "(01)09501101530003(17)261231(10)ABC123"},
    {Symbology::Gs1_128, "(3103)0012", "应用标识符 (3103) 的数据应为 6 位,而不是 4 位",
     "AI (3103) takes 6 characters of data, not 4"},
};

} // namespace

TEST(SymbologyContent, WrongContentIsRefusedWithItsMessageAndItsScriptLine) {
    for (const Refusal& r : Refusals) {
        SCOPED_TRACE(r.content);
        const CheckedContent checked = checkSymbologyContent(r.symbology, QString::fromUtf8(r.content));
        // The encoder gets the raw content rather than the checked result, so it has to reach the
        // same verdict by itself.
        const SymbolEncoding encoding = encodeBarcodeSymbol(r.symbology, QString::fromUtf8(r.content));
        // Has to come before the comparisons below, which would otherwise compare a string with a
        // null pointer.
        if (r.message == nullptr) {
            EXPECT_TRUE(checked.ok());
            EXPECT_TRUE(encoding.ok());
            continue;
        }
        // The problem is dereferenced next, so wrongly accepted content ends the test here instead
        // of reading a problem that is not there.
        ASSERT_FALSE(checked.ok());
        EXPECT_EQ(checked.problem->message.toStdString(), r.message);
        EXPECT_EQ(checked.problem->reason.toStdString(), r.reason);
        // The encoder refuses what the check refuses, with the same words.
        ASSERT_FALSE(encoding.ok());
        EXPECT_TRUE(encoding.symbol.empty());
        EXPECT_EQ(encoding.problem->reason, checked.problem->reason);
    }
}

TEST(SymbologyContent, Gs1ElementStringsAreSplitByTheirIdentifiers) {
    // The parentheses only mark the identifiers and end up in neither part. The string mixes
    // fixed-length elements with (10), whose length varies.
    const Gs1Elements parsed =
        parseGs1Elements(QStringLiteral("(01)09501101530003(3103)001250(17)260200(10)A/B-1"));
    ASSERT_FALSE(parsed.problem.has_value());
    // The indexing below relies on this count, so a different one must stop the test.
    ASSERT_EQ(parsed.elements.size(), 4u);
    EXPECT_EQ(parsed.elements[1].identifier, QStringLiteral("3103"));
    // Data stays text: the leading zeros count towards the six characters AI (3103) takes, and a
    // number would lose them.
    EXPECT_EQ(parsed.elements[1].data, QStringLiteral("001250"));
    // Day 00 is the month's last day.
    EXPECT_EQ(parsed.elements[2].data, QStringLiteral("260200"));
    EXPECT_EQ(parsed.elements[3].data, QStringLiteral("A/B-1"));
    // A GLN's extension may be left out.
    EXPECT_FALSE(parseGs1Elements(QStringLiteral("(253)9501101530003")).problem.has_value());
    EXPECT_FALSE(parseGs1Elements(QStringLiteral("(253)9501101530003ABC")).problem.has_value());
}

TEST(SymbologyContent, RetailCheckDigitsAreComputedWhenLeftOut) {
    // 400638133393 weighs 20 + 3 * 23 = 89, so 1 completes it to 90, and the digit goes in before
    // the add-on's plus. UPC-E takes the check digit of the UPC-A number it shortens: 0654321
    // stands for 06510000432, which weighs 3 * 11 + 10 = 43 and gives 7.
    const struct {
        Symbology symbology;
        const char* typed;
        const char* encoded;
    } cases[] = {
        {Symbology::Ean13, "400638133393", "4006381333931"},
        {Symbology::Ean13, "400638133393+05", "4006381333931+05"},
        {Symbology::Ean8, "5512345", "55123457"},
        {Symbology::UpcA, "72527273070", "725272730706"},
        {Symbology::UpcE, "0654321", "06543217"},
        // The encoder adds ITF-14's check digit itself.
        {Symbology::Itf14, "10012345678902", "1001234567890"},
    };
    for (const auto& c : cases) {
        const CheckedContent checked = checkSymbologyContent(c.symbology, QString::fromLatin1(c.typed));
        ASSERT_TRUE(checked.ok()) << c.typed;
        // This is the text handed on to the encoder, not the one typed. For ITF-14 it is a digit
        // shorter: the final 2 is the right check digit for 1001234567890 and is taken off again.
        EXPECT_EQ(checked.encoderInput.toStdString(), c.encoded);
    }
}
