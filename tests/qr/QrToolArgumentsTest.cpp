// SPDX-License-Identifier: GPL-3.0-or-later
// pinvaro-qr's command line read without Qt: options found as Qt's parser finds them, numbers read
// as Qt reads them, and the tool's own rules on top.
#include "qr/QrToolArguments.h"
#include "qr/CommandLineOptions.h"
#include "support/QtOptionParsing.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The flag says whether the option takes a value. h and help are two names of one option. The set
// is small but has both sorts in short and long form, which is what makes clusters such as -hv
// ambiguous enough to test.
const std::vector<DeclaredOption> Declared{
    {{"v"}, true}, {{"o"}, true}, {{"margin"}, true}, {{"raw"}, false}, {{"h", "help"}, false}};

// Runs Qt's own parser over the same declarations, so the expected results come from Qt and are
// not written down by hand.
ParsedOptions qtParse(const std::vector<std::string>& arguments) {
    return qtParsedOptions(Declared, arguments);
}

// Keeps the order and repeats of the options found, so -v given twice appears twice.
std::vector<std::string> names(const ParsedOptions& parsed) {
    std::vector<std::string> found;
    for (const ParsedOptions::Found& f : parsed.found)
        found.push_back(f.name);
    return found;
}

TEST(CommandLineOptions, FindOptionsValuesAndArgumentsAsQtsParserDoes) {
    // Chosen for cases where parsers tend to differ. In -vo the o is the value of v, but in -hv
    // the h takes none, so v looks to the next argument. A bare -- ends the options, unless it
    // stands where a value is due, as after -o. A single - is an ordinary argument.
    const std::vector<std::vector<std::string>> lines{
        {"x"},
        {"-v", "3", "text"},
        {"-v3", "-v=4", "--margin=2", "--margin", "5"},
        {"text", "-o", "file", "--raw"},
        {"--", "-v", "--raw"},
        {"-", "--raw", "-"},
        {"-hv", "7"},
        {"-hv"},
        {"-h=x"},
        {"--raw=1", "x"},
        {"--raw=1", "--help=2"},
        {"--bogus", "-z", "x"},
        {"-rv", "1"},
        {"-x=v", "-zz"},
        {"x", "-o"},
        {"--margin"},
        {"--=x", "--margin=", "-v="},
        {"-o", "--", "-v", "--", "y"},
        {"--o", "file", "--v=2"},
        {"-vo", "-ov"},
        {"-\n", "--a\rb"},
    };
    for (const std::vector<std::string>& line : lines) {
        // The first entry is the program name, which neither parser treats as an argument.
        std::vector<std::string> arguments{"tool"};
        arguments.insert(arguments.end(), line.begin(), line.end());
        // The brackets keep empty arguments and spaces visible in the trace.
        std::string shown;
        for (const std::string& argument : line)
            shown += "[" + argument + "]";
        SCOPED_TRACE(shown);
        const ParsedOptions ours = parseOptions(Declared, arguments);
        const ParsedOptions qt = qtParse(arguments);
        EXPECT_EQ(ours.ok, qt.ok);
        EXPECT_EQ(ours.unknownNames, qt.unknownNames);
        // The error texts are compared only when no option is unknown. With unknown options, the
        // list of their names above is what has to agree.
        if (ours.unknownNames.empty()) {
            EXPECT_EQ(ours.errorText, qt.errorText);
        }
        EXPECT_EQ(names(ours), names(qt));
        EXPECT_EQ(ours.values, qt.values);
        EXPECT_EQ(ours.arguments, qt.arguments);
    }
}

TEST(QrToolArguments, NumbersAreReadAsQtReadsThem) {
    // Covers white space on either side, signs, leading zeros, both ends of the int range and one
    // past them, and a digit outside ASCII. Twenty-three places with leading zeros are still 12,
    // so length alone must not count as overflow.
    const char* const texts[] = {"5",
                                 " 5",
                                 "5 ",
                                 "\t7\n",
                                 "+5",
                                 "-0",
                                 "05",
                                 "-1",
                                 "0x5",
                                 "5a",
                                 "",
                                 "  ",
                                 "+",
                                 "-",
                                 "- 5",
                                 "1e2",
                                 "2147483647",
                                 "2147483648",
                                 "-2147483649",
                                 "99999999999999999999",
                                 "00000000000000000000012",
                                 "1 2",
                                 "\v3\f",
                                 "٣"};
    for (const char* text : texts) {
        bool ok = false;
        // Base 10 is fixed: 0x5 fails, and 05 is 5.
        const int qt = QByteArray(text).toInt(&ok, 10);
        // The smallest int is written as a subtraction because 2147483648 does not fit an int
        // before the minus is applied.
        const std::optional<int> ours = wholeNumber(text, -2147483647 - 1, 2147483647);
        EXPECT_EQ(ours.has_value(), ok) << "[" << text << "]";
        // The values are compared only if both readings succeeded; a disagreement on that is
        // already reported above.
        if (ours && ok) {
            EXPECT_EQ(*ours, qt) << "[" << text << "]";
        }
    }
    // The bounds are inclusive: 40 passes and 41 gives no value.
    EXPECT_EQ(wholeNumber("41", 0, 40), std::nullopt);
    EXPECT_EQ(wholeNumber("40", 0, 40), 40);
}

// Takes the arguments by value because it puts the program name in front of them, the place
// parseQrToolArguments expects it.
QrToolCommand parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "pinvaro-qr");
    return parseQrToolArguments(arguments);
}

TEST(QrToolArguments, TheToolsRulesComeOnTopOfTheOptions) {
    // Mixes the ways to give a value: joined to the letter, after =, and as the next argument.
    QrToolCommand command = parse({"-ftxt", "--margin=4", "-v1", "-l", "q", "-m", "5", "-s", "200", "x"});
    ASSERT_FALSE(command.failure) << *command.failure;
    EXPECT_EQ(command.options.format, QrToolFormat::Text);
    EXPECT_EQ(command.options.margin, 4);
    EXPECT_EQ(command.options.version, 1);
    // A lower-case q is accepted and becomes 3, the generator's number for level Q.
    EXPECT_EQ(command.options.level, 3);
    EXPECT_EQ(command.options.mask, 5);
    EXPECT_EQ(command.options.size, 200);
    EXPECT_EQ(command.options.text, "x");

    // Options of Qt's own are accepted and passed over. -platform takes xcb with it, and without
    // that xcb would count as a TEXT and y as a second one.
    command = parse({"-s", "10", "-s", "20", "-platform", "xcb", "--style=fusion", "-reverse", "y"});
    ASSERT_FALSE(command.failure) << *command.failure;
    EXPECT_EQ(command.options.size, 20); // the last value counts
    EXPECT_EQ(command.options.text, "y");

    command = parse({"--payload", "tel", "--field", "number=1", "--field=x=y"});
    ASSERT_FALSE(command.failure) << *command.failure;
    EXPECT_EQ(command.options.payloadType, "tel");
    // Fields stay in the order given and unsplit. Only the first = of --field=x=y ends the
    // option's name, so x=y survives whole.
    EXPECT_EQ(command.options.fields, (std::vector<std::string>{"number=1", "x=y"}));

    EXPECT_EQ(parse({"--help"}).request, QrToolRequest::Help);
    EXPECT_EQ(parse({"--version"}).request, QrToolRequest::Version);

    // The order of checks is fixed here too: -v is reported before -l, whichever comes first on
    // the line. A missing value wins over help, as -hv shows. For margins, 3911 on both sides of a
    // 177-module symbol makes 7999, within the 8000 that -s allows, and 3912 would make 8001.
    const struct {
        std::vector<std::string> arguments;
        std::string failure;
    } refused[] = {
        {{"--bo\ngus"}, "unknown option --bo\ngus"},
        {{"-rv", "x"}, "unknown option -r"},
        {{"x", "-o"}, "option -o needs a value"},
        {{"-hv"}, "Missing value after '-hv'"},
        {{"--raw=1", "--kanji=2"}, "Unexpected value after '--kanji'"},
        {{"-h", "-h"}, "--help takes no arguments"},
        {{"--version", "x"}, "--version takes no arguments"},
        {{"x", "-platform"}, "option -platform needs a value"},
        {{"-v", "41", "-l", "X"}, "-v takes a version from 1 to 40, or 0 for the smallest that fits"},
        {{"-l", "X", "-v", "41"}, "-v takes a version from 1 to 40, or 0 for the smallest that fits"},
        {{"-s", "8001"}, "-s takes a size from 1 to 8000 pixels"},
        {{"--margin", "3912"}, "--margin takes a number of modules from 0 to 3911"},
        {{"-f", "webp"}, "-f takes one of png, bmp, jpg, gif, tiff, txt, svg, eps"},
        {{"one", "two"}, "only one TEXT may be given (quote it, or use standard input)"},
        {{"--kanji", "x"}, "--kanji needs --raw: it declares the bytes given to be Shift JIS"},
        {{"--batch", "x"}, "--batch reads its contents from standard input, one per line: no TEXT is given"},
        {{"--field", "a=b"}, "--field gives a field of a --payload, and no --payload is given"},
    };
    for (const auto& c : refused) {
        const QrToolCommand failed = parse(c.arguments);
        // Stops before the message is read if the line was accepted. The expected text names the
        // row, since these cases have no name of their own.
        ASSERT_TRUE(failed.failure) << c.failure;
        EXPECT_EQ(*failed.failure, c.failure);
    }
}

} // namespace
