// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/SymbologyContent.h"

#include "elements/barcode/Code128Symbol.h"
#include "elements/barcode/Gs1Elements.h"

#include <algorithm>

namespace {

// Only ASCII digits count. QChar::isDigit would also accept the digits of other scripts, such as
// full-width ones.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Empty text passes, so callers have to check the length themselves.
bool allDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

// A refusal carries no encoder input, only the message for the user and the reason in English.
CheckedContent refused(QString message, QString reason) {
    return CheckedContent{QString(), ContentProblem{std::move(message), std::move(reason)}};
}

// The input is what the encoder gets, which for EAN/UPC can differ from the typed text.
CheckedContent accepted(QString input) {
    return CheckedContent{std::move(input), std::nullopt};
}

// The lengths of the number an EAN/UPC symbology carries, without and with its check digit.
struct RetailNumber {
    // The typed number may have this many digits or one more, the last then being its check digit.
    qsizetype withoutCheck;
    bool addOnAllowed;
};

RetailNumber retailNumberOf(Symbology symbology) {
    switch (symbology) {
    case Symbology::Ean13:
        return {12, true};
    case Symbology::Ean8:
        // GS1 defines add-ons for EAN-13, UPC-A and UPC-E only.
        return {7, false};
    case Symbology::UpcA:
        return {11, true};
    case Symbology::UpcE:
        // The number system and the six digits of the compressed number.
        return {7, true};
    case Symbology::Itf14:
        return {13, false};
    // Not reached from checkSymbologyContent, which sends only the five symbologies above to
    // checkRetail.
    default:
        return {0, false};
    }
}

// UPC-E is UPC-A with zeros suppressed; its check digit is the one of the number it stands for.
QString expandedUpcE(QStringView numberSystemAndSix) {
    // Needs exactly seven digits, as the fixed positions below are read without a check;
    // checkRetail has verified the length by then.
    const QStringView six = numberSystemAndSix.mid(1);
    const QString ns = numberSystemAndSix.first(1).toString();
    // The last of the six digits tells where the zeros were left out.
    const QChar last = six.at(5);
    QString manufacturer;
    QString product;
    // The last digit moves into the manufacturer part: 0 123450 becomes 0 12000 00345.
    if (last <= QLatin1Char('2')) {
        manufacturer = six.first(2).toString() + last + QLatin1String("00");
        product = QLatin1String("00") + six.mid(2, 3).toString();
    } else if (last == QLatin1Char('3')) {
        // Three manufacturer digits and two product digits: 0 123453 becomes 0 12300 00045.
        manufacturer = six.first(3).toString() + QLatin1String("00");
        product = QLatin1String("000") + six.mid(3, 2).toString();
    } else if (last == QLatin1Char('4')) {
        // Four manufacturer digits and one product digit: 0 123454 becomes 0 12340 00005.
        manufacturer = six.first(4).toString() + QLatin1Char('0');
        product = QLatin1String("0000") + six.at(4);
    } else {
        // From 5 to 9 the last digit is itself the product: 0 123457 becomes 0 12345 00007.
        manufacturer = six.first(5).toString();
        product = QLatin1String("0000") + last;
    }
    // Each branch gives 1 + 5 + 5 = 11 digits, the length of a UPC-A number without its check
    // digit.
    return ns + manufacturer + product;
}

// The tests build on each other: digits first, then the add-on and the length, and only then the
// number system and check digit, which read fixed positions.
CheckedContent checkRetail(Symbology symbology, const QString& content) {
    const QString title = symbologyTitle(symbology);
    const RetailNumber number = retailNumberOf(symbology);
    // The first + splits the text. A second one stays in the add-on and fails the digit test.
    const qsizetype plus = content.indexOf(QLatin1Char('+'));
    const QString main = plus < 0 ? content : content.left(plus);
    const QString addOn = plus < 0 ? QString() : content.mid(plus + 1);
    if (!allDigits(main) || (plus >= 0 && !allDigits(addOn))) {
        return refused(QStringLiteral("%1 只能包含数字").arg(title) +
                           (number.addOnAllowed ? QStringLiteral("(附加码写在 + 之后)") : QString()),
                       QStringLiteral("%1 takes digits only").arg(title) +
                           (number.addOnAllowed ? QStringLiteral(" (an add-on after +)") : QString()));
    }
    if (plus >= 0 && !number.addOnAllowed) {
        return refused(QStringLiteral("%1 不能带附加码").arg(title),
                       QStringLiteral("%1 takes no add-on").arg(title));
    }
    // This also refuses a + with nothing after it, since an empty add-on has passed the digit
    // test.
    if (plus >= 0 && addOn.size() != 2 && addOn.size() != 5) {
        return refused(QStringLiteral("附加码应为 2 位或 5 位数字"),
                       QStringLiteral("an add-on takes 2 or 5 digits"));
    }
    if (main.size() != number.withoutCheck && main.size() != number.withoutCheck + 1) {
        return refused(QStringLiteral("%1 需要 %2 位数字(校验位自动计算)或含校验位的 %3 位数字")
                           .arg(title)
                           .arg(number.withoutCheck)
                           .arg(number.withoutCheck + 1),
                       QStringLiteral("%1 takes %2 digits, or %3 with the check digit")
                           .arg(title)
                           .arg(number.withoutCheck)
                           .arg(number.withoutCheck + 1));
    }
    if (symbology == Symbology::UpcE && main.at(0) != QLatin1Char('0') && main.at(0) != QLatin1Char('1')) {
        return refused(QStringLiteral("UPC-E 的第一位(数制)只能是 0 或 1"),
                       QStringLiteral("UPC-E starts with its number system, 0 or 1"));
    }
    const QStringView withoutCheck = QStringView(main).first(number.withoutCheck);
    // UPC-E's check digit is computed over the expanded number. The view of that temporary string
    // is valid because the string lives until the end of the full expression.
    const int expected =
        gs1CheckDigit(symbology == Symbology::UpcE ? QStringView(expandedUpcE(withoutCheck)) : withoutCheck);
    // Compared only when the user typed the check digit: 690123456789 gives 2, so 6901234567892
    // passes and 6901234567893 is refused.
    if (main.size() == number.withoutCheck + 1 && main.back().digitValue() != expected) {
        // In both texts %1 is the expected digit and %2 the typed one. The English text names them
        // in reverse, so the order of the arg calls must stay.
        return refused(
            QStringLiteral("校验位错误:最后一位应为 %1,而不是 %2").arg(expected).arg(main.back()),
            QStringLiteral("the check digit is %2, it should be %1").arg(expected).arg(main.back()));
    }
    // The encoder takes ITF-14's number without its check digit and adds it itself.
    QString input = withoutCheck.toString();
    // The others get the computed digit whether or not it was typed, so 690123456789 and
    // 6901234567892 give the same input.
    if (symbology != Symbology::Itf14)
        input += QString::number(expected);
    // The add-on follows the completed number: 690123456789+12 becomes 6901234567892+12.
    if (plus >= 0)
        input += QLatin1Char('+') + addOn;
    return accepted(input);
}

CheckedContent checkCode39(const QString& content) {
    static const QLatin1String Allowed("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%");
    // Small letters are refused rather than turned into capitals, so the code never holds anything
    // but what was typed.
    if (!std::all_of(content.begin(), content.end(), [](QChar c) { return Allowed.contains(c); })) {
        return refused(QStringLiteral("Code 39 只能包含大写英文字母、数字、空格和 - . $ / + %"),
                       QStringLiteral("Code 39 takes capital letters, digits, space and - . $ / + % only"));
    }
    return accepted(content);
}

CheckedContent checkCode93(const QString& content) {
    // From the space, 0x20, up to ~, 0x7E; control characters and DEL, 0x7F, fall outside.
    if (!std::all_of(content.begin(), content.end(),
                     [](QChar c) { return c >= QChar(0x20) && c < QChar(0x7F); })) {
        return refused(QStringLiteral("Code 93 只能包含数字、英文字母和西文符号"),
                       QStringLiteral("Code 93 takes printable ASCII characters only"));
    }
    return accepted(content);
}

CheckedContent checkCodabar(const QString& content) {
    static const QLatin1String StartStop("ABCD");
    static const QLatin1String Inside("0123456789-$:/.+");
    // The size is tested first because front() and back() need a character to read. Three is the
    // least, so AB, with nothing between its letters, is refused.
    const bool framed =
        content.size() >= 3 && StartStop.contains(content.front()) && StartStop.contains(content.back());
    // The inner range is formed only for framed content; on shorter text begin() + 1 and end() - 1
    // could cross.
    if (!framed ||
        !std::all_of(content.begin() + 1, content.end() - 1, [](QChar c) { return Inside.contains(c); })) {
        return refused(
            QStringLiteral(
                "Codabar 的内容须以 A、B、C 或 D 开头和结尾,中间只能是数字和 - $ : / . +,例如 A123456B"),
            QStringLiteral("Codabar starts and ends with A, B, C or D and holds digits and - $ : / . + "
                           "between them, as in A123456B"));
    }
    return accepted(content);
}

CheckedContent checkCode128(const QString& content) {
    if (!std::all_of(content.begin(), content.end(), isCode128ContentCharacter)) {
        return refused(QStringLiteral("条形码内容只能包含数字、英文字母和西文符号,不能包含中文等其他字符"),
                       QStringLiteral("the barcode content holds characters CODE-128 cannot carry"));
    }
    return accepted(content);
}

// The parsed elements serve only to find a problem. The text goes on as typed, parentheses
// included.
CheckedContent checkGs1(const QString& content) {
    Gs1Elements elements = parseGs1Elements(content);
    if (elements.problem)
        return CheckedContent{QString(), std::move(elements.problem)};
    return accepted(content);
}

// 2-D codes carry any text; control characters have no place on a label's content line, and three of
// them would split the element's descriptor.
CheckedContent checkText(const QString& content) {
    // Tabs and line breaks fall in this category. Characters outside the basic plane pass, as
    // their surrogate halves belong to another one.
    if (std::any_of(content.begin(), content.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; })) {
        return refused(QStringLiteral("内容不能包含控制字符"),
                       QStringLiteral("the content holds a control character"));
    }
    return accepted(content);
}

} // namespace

// Empty content is refused before the switch, so the checks for the single symbologies can count
// on at least one character.
CheckedContent checkSymbologyContent(Symbology symbology, const QString& content) {
    if (content.isEmpty()) {
        return refused(QStringLiteral("请输入条形码内容,建议不要超过20个字节,不含英文"),
                       QStringLiteral("the barcode has no content"));
    }
    // Without a default case, the compiler can warn when a new symbology has no check here.
    switch (symbology) {
    case Symbology::Code128:
        return checkCode128(content);
    case Symbology::Ean13:
    case Symbology::Ean8:
    case Symbology::UpcA:
    case Symbology::UpcE:
    case Symbology::Itf14:
        return checkRetail(symbology, content);
    case Symbology::Code39:
        return checkCode39(content);
    case Symbology::Code93:
        return checkCode93(content);
    case Symbology::Codabar:
        return checkCodabar(content);
    case Symbology::Gs1_128:
    case Symbology::Gs1DataMatrix:
        return checkGs1(content);
    case Symbology::DataMatrix:
    case Symbology::Pdf417:
    case Symbology::Aztec:
        return checkText(content);
    }
    // Reached only by a value that is none of the enumerators, as each of them has a case above.
    return checkText(content);
}
