// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/Gs1Elements.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// How the data of an AI is made up: parts joined by '+', each 'N' (digits) or 'X' (GS1's 82
// characters) followed by a fixed length ("N14") or ".." and a largest one ("X..20").
struct AiRule {
    const char* pattern; // the AI's digits; 'n' stands for any digit (the decimal point of 310n)
    // A variable part may stand only at the end, as in "N13+X..17". checkData lets such a part
    // take as many characters as it can, so a part after it could find nothing left.
    const char* format;
    // Needs a first part of digits with a fixed length. checkData takes off its last character and
    // reads it as a number without looking at the format again.
    bool checkDigit = false; // the first part ends in a GS1 check digit
    // Needs "N6" as the first part, because validDate cuts month and day out at fixed positions.
    bool date = false;       // the first part is a date YYMMDD (DD 00: the month's end)
};

// The application identifiers of the GS1 General Specifications that labels carry: identification
// keys, batch, dates, measures, logistics and company-internal ones.
constexpr AiRule Rules[] = {
    {"00", "N18", true},
    {"01", "N14", true},
    {"02", "N14", true},
    {"10", "X..20"},
    {"11", "N6", false, true},
    {"12", "N6", false, true},
    {"13", "N6", false, true},
    {"15", "N6", false, true},
    {"16", "N6", false, true},
    {"17", "N6", false, true},
    {"20", "N2"},
    {"21", "X..20"},
    {"22", "X..20"},
    {"235", "X..28"},
    {"240", "X..30"},
    {"241", "X..30"},
    {"242", "N..6"},
    {"243", "X..20"},
    {"250", "X..30"},
    {"251", "X..30"},
    {"253", "N13+X..17", true},
    {"254", "X..20"},
    {"255", "N13+N..12", true},
    {"30", "N..8"},
    {"310n", "N6"},
    {"311n", "N6"},
    {"312n", "N6"},
    {"313n", "N6"},
    {"314n", "N6"},
    {"315n", "N6"},
    {"316n", "N6"},
    {"320n", "N6"},
    {"321n", "N6"},
    {"322n", "N6"},
    {"323n", "N6"},
    {"324n", "N6"},
    {"325n", "N6"},
    {"326n", "N6"},
    {"327n", "N6"},
    {"328n", "N6"},
    {"329n", "N6"},
    {"330n", "N6"},
    {"331n", "N6"},
    {"332n", "N6"},
    {"333n", "N6"},
    {"334n", "N6"},
    {"335n", "N6"},
    {"336n", "N6"},
    {"337n", "N6"},
    {"340n", "N6"},
    {"341n", "N6"},
    {"342n", "N6"},
    {"343n", "N6"},
    {"344n", "N6"},
    {"345n", "N6"},
    {"346n", "N6"},
    {"347n", "N6"},
    {"348n", "N6"},
    {"349n", "N6"},
    {"350n", "N6"},
    {"351n", "N6"},
    {"352n", "N6"},
    {"353n", "N6"},
    {"354n", "N6"},
    {"355n", "N6"},
    {"356n", "N6"},
    {"357n", "N6"},
    {"360n", "N6"},
    {"361n", "N6"},
    {"362n", "N6"},
    {"363n", "N6"},
    {"364n", "N6"},
    {"365n", "N6"},
    {"366n", "N6"},
    {"367n", "N6"},
    {"368n", "N6"},
    {"369n", "N6"},
    {"37", "N..8"},
    {"390n", "N..15"},
    {"391n", "N3+N..15"},
    {"392n", "N..15"},
    {"393n", "N3+N..15"},
    {"400", "X..30"},
    {"401", "X..30"},
    {"402", "N17", true},
    {"403", "X..30"},
    {"410", "N13", true},
    {"411", "N13", true},
    {"412", "N13", true},
    {"413", "N13", true},
    {"414", "N13", true},
    {"415", "N13", true},
    {"416", "N13", true},
    {"417", "N13", true},
    {"420", "X..20"},
    {"421", "N3+X..9"},
    {"422", "N3"},
    {"423", "N3+N..12"},
    {"424", "N3"},
    {"425", "N3+N..12"},
    {"426", "N3"},
    {"7001", "N13"},
    {"7003", "N10"},
    {"7006", "N6", false, true},
    {"8003", "N14+X..16", true},
    {"8004", "X..30"},
    {"8005", "N6"},
    {"8006", "N14+N2+N2", true},
    {"8007", "X..34"},
    {"8008", "N8+N..4"},
    {"8017", "N18", true},
    {"8018", "N18", true},
    {"8020", "X..25"},
    {"90", "X..30"},
    {"91", "X..90"},
    {"92", "X..90"},
    {"93", "X..90"},
    {"94", "X..90"},
    {"95", "X..90"},
    {"96", "X..90"},
    {"97", "X..90"},
    {"98", "X..90"},
    {"99", "X..90"},
};

// Only ASCII 0 to 9 count. QChar::isDigit would also accept the decimal digits of other scripts,
// which must not get into a symbol's numeric data.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// True for an empty text as well, which lets an omitted variable part pass in checkData.
bool allDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

// GS1's 82 characters that every scanner and every GS1 system takes in alphanumeric data. The
// parentheses among them mark AIs in the typed form and cannot stand in data here.
bool isGs1Character(QChar c) {
    // These 18 signs with 10 digits and 52 letters make 80; the two parentheses left out here
    // complete the 82. A space is not among them, so it is refused.
    static const QLatin1String Punctuation("!\"%&'*+,-./:;<=>?_");
    return isDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || Punctuation.contains(c);
}

// The pattern must match over its whole length: "3102" finds "310n", while "310" finds nothing.
// The result points into the constant table, so it stays valid and must not be deleted; null means
// that no rule fits.
const AiRule* ruleFor(const QString& identifier) {
    const auto matches = [&](const AiRule& rule) {
        const QLatin1String pattern(rule.pattern);
        if (pattern.size() != identifier.size())
            return false;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            // An 'n' accepts whatever stands at its place, so the identifier has to be known to be
            // all digits beforehand, as parseGs1Elements makes sure.
            if (pattern.at(i) != QLatin1Char('n') && pattern.at(i) != identifier.at(i))
                return false;
        }
        return true;
    };
    const auto found = std::find_if(std::begin(Rules), std::end(Rules), matches);
    return found != std::end(Rules) ? found : nullptr;
}

struct DataPart {
    bool numeric = true;
    qsizetype length = 0; // fixed length, or the largest for a variable part
    bool variable = false;
};

// Splits the format into its parts in the order of the data: "N13+X..17" becomes 13 fixed digits,
// then a variable part of at most 17 characters.
std::vector<DataPart> partsOf(const AiRule& rule) {
    std::vector<DataPart> parts;
    for (const QString& text : QString::fromLatin1(rule.format).split(QLatin1Char('+'))) {
        DataPart part;
        part.numeric = text.startsWith(QLatin1Char('N'));
        part.variable = text.mid(1).startsWith(QLatin1String(".."));
        // The number starts after the letter, or after the letter and two dots: "N14" gives 14
        // from position 1, "X..20" gives 20 from position 3.
        part.length = text.mid(part.variable ? 3 : 1).toInt();
        parts.push_back(part);
    }
    return parts;
}

// The permitted length as the messages show it: "N14+N2+N2" gives 18, "X..20" gives 1–20 and
// "N13+X..17" gives 13–30. The lower bounds must agree with what checkData accepts.
QString lengthWords(const std::vector<DataPart>& parts) {
    qsizetype fixed = 0;
    qsizetype largest = 0;
    bool variable = false;
    for (const DataPart& part : parts) {
        (part.variable ? largest : fixed) += part.length;
        variable = variable || part.variable;
    }
    if (!variable)
        return QString::number(fixed);
    // With a fixed part in front the variable one may be empty, so the range starts at the fixed
    // length; a variable part alone needs at least one character.
    return fixed > 0 ? QStringLiteral("%1–%2").arg(fixed).arg(fixed + largest)
                     : QStringLiteral("1–%1").arg(largest);
}

// The panel's message comes first and the English line second. Both are QString, so swapping them
// would still compile.
ContentProblem problem(QString message, QString reason) {
    return ContentProblem{std::move(message), std::move(reason)};
}

// Expects six digits. The year is not looked at, so February accepts 29 in every year, and day 00
// passes as the end of the month.
bool validDate(QStringView date) {
    const int month = date.mid(2, 2).toInt();
    const int day = date.mid(4, 2).toInt();
    constexpr int DaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested first because it indexes the table: month 00 would read before its start
    // and 13 past its end.
    return month >= 1 && month <= 12 && day <= DaysIn[month - 1];
}

// The data checked against its AI's rule; nullopt when it passes.
std::optional<ContentProblem> checkData(const Gs1Element& element, const AiRule& rule) {
    const QString ai = QStringLiteral("(%1)").arg(element.identifier);
    const std::vector<DataPart> parts = partsOf(rule);
    // Where the current part starts. It never passes the end of the data, since a part longer than
    // what is left is refused before the position moves on.
    qsizetype at = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const DataPart& part = parts[k];
        const qsizetype left = element.data.size() - at;
        // A fixed part asks for its full length even when less is left, which the test below then
        // catches. A variable part takes what is there up to its largest length, so 21 characters
        // for "X..20" give 20 and leave one over.
        const qsizetype length = part.variable ? std::min(left, part.length) : part.length;
        const bool last = k + 1 == parts.size();
        // A variable part after a fixed one may be left out (a GLN without its extension).
        if (left < length || (part.variable && length == 0 && k == 0) || (last && left > length)) {
            return problem(QStringLiteral("应用标识符 %1 的数据应为 %2 位,而不是 %3 位")
                               .arg(ai, lengthWords(parts))
                               .arg(element.data.size()),
                           QStringLiteral("AI %1 takes %2 characters of data, not %3")
                               .arg(ai, lengthWords(parts))
                               .arg(element.data.size()));
        }
        const QStringView value = QStringView(element.data).mid(at, length);
        // Comes before the check digit and the date, which both read the characters as numbers.
        if (part.numeric && !allDigits(value)) {
            return problem(QStringLiteral("应用标识符 %1 的数据只能是数字").arg(ai),
                           QStringLiteral("AI %1 takes digits only").arg(ai));
        }
        if (!std::all_of(value.begin(), value.end(), isGs1Character)) {
            return problem(
                QStringLiteral(
                    "应用标识符 %1 的数据含有 GS1 不允许的字符(只能是字母、数字和 !\"%&'*+,-./:;<=>?_)")
                    .arg(ai),
                QStringLiteral("AI %1 holds a character outside GS1's character set").arg(ai));
        }
        // Only the first part carries the check digit: for "N14+N2+N2" it is the 14th digit, and
        // the four digits after it stay out of the sum.
        if (k == 0 && rule.checkDigit) {
            const int expected = gs1CheckDigit(value.first(value.size() - 1));
            const int given = value.back().digitValue();
            if (given != expected) {
                // The placeholders are filled by number, not by place, so both texts take
                // identifier, expected and given digit in the same order although the English one
                // names the given digit first.
                return problem(QStringLiteral("应用标识符 %1 的校验位错误:应为 %2,而不是 %3")
                                   .arg(ai)
                                   .arg(expected)
                                   .arg(given),
                               QStringLiteral("AI %1 has the check digit %3, it should be %2")
                                   .arg(ai)
                                   .arg(expected)
                                   .arg(given));
            }
        }
        if (k == 0 && rule.date && !validDate(value)) {
            return problem(
                QStringLiteral("应用标识符 %1 的日期 %2 无效(格式为 年年月月日日)").arg(ai, value.toString()),
                QStringLiteral("AI %1 holds %2, which is no date YYMMDD").arg(ai, value.toString()));
        }
        at += length;
    }
    // Nothing is left over at this point, because the last part is refused when data remains
    // behind it.
    return std::nullopt;
}

ContentProblem syntaxProblem() {
    return problem(
        QStringLiteral(
            "GS1 内容应由带括号的应用标识符和数据组成,例如 (01)09501101530003(17)261231(10)ABC123"),
        QStringLiteral("GS1 content is application identifiers in parentheses, each followed by its data, "
                       "as in (01)09501101530003(17)261231(10)ABC123"));
}

} // namespace

// Weights the digits 3, 1, 3, 1 and so on from the right and returns what is missing to the next
// multiple of ten. For 0950110153000 the sum is 47, so the check digit is 3. The text must hold
// digits only, since digitValue gives -1 for anything else.
int gs1CheckDigit(QStringView digitsWithoutCheck) {
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digitsWithoutCheck.size() - 1; i >= 0; --i) {
        sum += digitsWithoutCheck.at(i).digitValue() * weight;
        weight = 4 - weight;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10;
}

// Reads the elements from left to right and stops at the first problem; elements accepted before
// it remain in the result, so the problem has to be looked at first. Empty text is refused as a
// syntax problem.
Gs1Elements parseGs1Elements(const QString& text) {
    Gs1Elements result;
    if (!text.startsWith(QLatin1Char('('))) {
        result.problem = syntaxProblem();
        return result;
    }
    qsizetype at = 0;
    while (at < text.size()) {
        // In "(01)0950" the element starts at 0 and closes at 3, so the identifier is the two
        // characters from position 1.
        const qsizetype close = text.indexOf(QLatin1Char(')'), at);
        if (text.at(at) != QLatin1Char('(') || close < 0) {
            result.problem = syntaxProblem();
            return result;
        }
        Gs1Element element;
        element.identifier = text.mid(at + 1, close - at - 1);
        // The next opening parenthesis always ends the data, so data can never hold one: in
        // "(10)AB(C" the "(C" is read as a new element and refused because it is never closed.
        qsizetype next = text.indexOf(QLatin1Char('('), close);
        if (next < 0)
            next = text.size();
        element.data = text.mid(close + 1, next - close - 1);
        // The next start lies behind the closing parenthesis, so each round moves forward and the
        // loop ends.
        at = next;
        if (element.identifier.size() < 2 || element.identifier.size() > 4 ||
            !allDigits(element.identifier)) {
            result.problem = syntaxProblem();
            return result;
        }
        const AiRule* rule = ruleFor(element.identifier);
        if (!rule) {
            result.problem =
                problem(QStringLiteral("未知的应用标识符 (%1)").arg(element.identifier),
                        QStringLiteral("(%1) is no GS1 application identifier").arg(element.identifier));
            return result;
        }
        // Tested ahead of checkData, which would otherwise report a stray ")" as a wrong length or
        // a character outside the set.
        if (element.data.contains(QLatin1Char(')'))) {
            result.problem =
                problem(QStringLiteral("应用标识符 (%1) 的数据不能包含括号").arg(element.identifier),
                        QStringLiteral("the data of AI (%1) holds a parenthesis").arg(element.identifier));
            return result;
        }
        if (std::optional<ContentProblem> refused = checkData(element, *rule)) {
            result.problem = std::move(refused);
            return result;
        }
        // Added only after its rule has passed, in the order typed; an identifier that occurs
        // twice is kept twice.
        result.elements.push_back(std::move(element));
    }
    return result;
}
