// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/QrToolArguments.h"

#include "base/QtProgramOptions.h"
#include "qr/CommandLineOptions.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// The tool's options, as the parser knows them.
enum Option : std::size_t { V, L, M, S, F, O, Margin, Payload, Field, Raw, Kanji, Batch, Help, Version };

// The entries stand in the order of the Option enum, because an Option serves as the index into
// this list and into the parser's values. A new option therefore takes the same place in both, and
// one that takes a value also belongs in ValueOptions.
const std::vector<DeclaredOption>& toolOptions() {
    static const std::vector<DeclaredOption> declared{
        {{"v"}, true},      {{"l"}, true},      {{"m"}, true},          {{"s"}, true},       {{"f"}, true},
        {{"o"}, true},      {{"margin"}, true}, {{"payload"}, true},    {{"field"}, true},   {{"raw"}, false},
        {{"kanji"}, false}, {{"batch"}, false}, {{"h", "help"}, false}, {{"version"}, false}};
    return declared;
}

// The options that take a value, in the order their values are checked.
constexpr Option ValueOptions[] = {V, L, M, S, F, O, Margin, Payload, Field};

// One-letter names get a single dash and longer ones two: "v" gives "-v", "margin" gives
// "--margin".
std::string spelled(const std::string& name) {
    return (name.size() == 1 ? "-" : "--") + name;
}

// The characters are listed outright, so the answer does not depend on the locale, and bytes
// beyond ASCII are not blanks.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The level is the letter's place in Letters plus one: "q" becomes 'Q', found at index 2, and
// gives 3. Longer words such as "low" are refused, as is an empty value.
std::optional<int> levelFromLetter(const std::string& letter) {
    static constexpr char Letters[] = "LMQH";
    if (letter.size() != 1)
        return std::nullopt;
    const char upper =
        letter[0] >= 'a' && letter[0] <= 'z' ? static_cast<char>(letter[0] - 'a' + 'A') : letter[0];
    // The bound of 4 leaves out the zero that ends the string literal.
    for (int i = 0; i < 4; ++i)
        if (Letters[i] == upper)
            return i + 1;
    return std::nullopt;
}

struct FormatName {
    const char* name;
    QrToolFormat format;
};
constexpr FormatName Formats[] = {{"png", QrToolFormat::Png},   {"bmp", QrToolFormat::Bmp},
                                  {"jpg", QrToolFormat::Jpeg},  {"gif", QrToolFormat::Gif},
                                  {"tiff", QrToolFormat::Tiff}, {"txt", QrToolFormat::Text},
                                  {"svg", QrToolFormat::Svg},   {"eps", QrToolFormat::Eps}};

// Names are compared exactly, unlike the level letters: "PNG" and "jpeg" both give nullopt.
std::optional<QrToolFormat> formatFromName(const std::string& name) {
    for (const FormatName& known : Formats)
        if (name == known.name)
            return known.format;
    return std::nullopt;
}

// Stores a value that passes its check in options and returns nullopt. A value that does not pass
// leaves options as they were and comes back as the message for the command's failure.
std::optional<std::string> checkValue(QrToolOptions& options, Option option, const std::string& value) {
    switch (option) {
    case V:
        if (const std::optional<int> version = wholeNumber(value, 0, 40))
            options.version = *version;
        else
            return "-v takes a version from 1 to 40, or 0 for the smallest that fits";
        break;
    case L:
        if (const std::optional<int> level = levelFromLetter(value))
            options.level = *level;
        else
            return "-l takes one of L, M, Q, H";
        break;
    case M:
        if (const std::optional<int> mask = wholeNumber(value, -1, 7))
            options.mask = *mask;
        else
            return "-m takes a mask pattern from 0 to 7, or -1 for the default";
        break;
    case S:
        if (const std::optional<int> size = wholeNumber(value, 1, QrToolMaxSize))
            options.size = *size;
        else
            return "-s takes a size from 1 to " + std::to_string(QrToolMaxSize) + " pixels";
        break;
    case F:
        // The format and its name are set together, so they keep agreeing as their defaults do.
        if (const std::optional<QrToolFormat> format = formatFromName(value)) {
            options.format = *format;
            options.formatName = value;
        } else {
            return "-f takes one of png, bmp, jpg, gif, tiff, txt, svg, eps";
        }
        break;
    case Margin:
        if (const std::optional<int> margin = wholeNumber(value, 0, QrToolMaxMargin))
            options.margin = *margin;
        else
            return "--margin takes a number of modules from 0 to " + std::to_string(QrToolMaxMargin);
        break;
    // Any text is taken as a file name here; nothing looks at the file system yet.
    case O:
        options.outputFile = value;
        break;
    default:
        break;
    }
    return std::nullopt;
}

// How an option was typed ("--bogus" for "bogus"), so the message names what is on the line.
std::string typedSpelling(const std::vector<std::string>& arguments, const std::string& name) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Options end at "--", so a later word that looks like the unknown option is text and must
        // not be matched.
        if (argument == "--")
            break;
        if (argument.empty() || argument[0] != '-')
            continue;
        // The value is cut off first: "--bogus=1" is compared, and shown, as "--bogus".
        const std::string typed = argument.substr(0, argument.find('='));
        const std::size_t dashes = std::min(typed.size(), std::size_t(argument.starts_with("--") ? 2 : 1));
        if (typed.substr(dashes) == name)
            return typed;
    }
    // No word matched as a whole, so the message falls back to the usual dashes for a name of that
    // length.
    return spelled(name);
}

// Taking the array by reference keeps its length N, so the lists need no end marker or separate
// count.
template <std::size_t N> bool isOneOf(const std::string& word, const char* const (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names), [&](const char* name) { return word == name; });
}

// The arguments without Qt's options: -platform NAME, --platform NAME or -platform=NAME, and the
// flags. The tool shows no window, so they change nothing. Their names are whole words that none of
// the tool's own options begins a value with in a way that could mean something else ("-style" read
// as -s would be the size "tyle").
std::optional<std::string> removeQtOptions(const std::vector<std::string>& arguments,
                                           std::vector<std::string>& kept) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "--" and all that follows it is copied unchanged, so a text that happens to read
        // "-platform" survives.
        if (argument == "--") {
            kept.insert(kept.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
            break;
        }
        // Stays empty for an argument without a dash, and for a lone "-", which keeps both in the
        // list below.
        const std::string word = argument.starts_with("--")  ? argument.substr(2)
                                 : argument.starts_with('-') ? argument.substr(1)
                                                             : std::string();
        const std::string name = word.substr(0, word.find('='));
        // A value option is looked up by the part before '=', a flag by the whole word. A flag
        // written with "=1" is thus not removed but left for the parser to judge.
        const bool takesValue = isOneOf(name, QtValueOptions);
        const bool isFlag = isOneOf(word, QtFlagOptions);
        // The first argument is the program's name and is kept whatever it looks like.
        if (i == 0 || word.empty() || (!takesValue && !isFlag)) {
            kept.push_back(argument);
            continue;
        }
        // "-platform=xcb" is dropped as one word, "-platform xcb" as two. In the second form the
        // next word is skipped unread, even if it begins with a dash.
        if (takesValue && word.find('=') == std::string::npos) {
            if (i + 1 == arguments.size())
                return "option " + argument + " needs a value";
            ++i; // its value
        }
    }
    return std::nullopt;
}

// The options of a failed command keep their defaults and say nothing of what was typed.
QrToolCommand failed(std::string message) {
    QrToolCommand command;
    command.failure = std::move(message);
    return command;
}

} // namespace

// Blanks are trimmed first, then one sign is taken, then the rest must be digits: " +7 " gives 7,
// while "- 7", "7.0" and "0x7" give nullopt. Leading zeros do no harm.
std::optional<int> wholeNumber(const std::string& text, int lowest, int highest) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    bool negative = false;
    if (first < last && (text[first] == '+' || text[first] == '-')) {
        negative = text[first] == '-';
        ++first;
    }
    // Covers an empty text, one of blanks alone and a lone sign, which would otherwise count as 0.
    if (first == last)
        return std::nullopt;
    // Each step starts from at most 2^40, so ten times that plus a digit is about 1.1e13 and fits
    // easily in 64 bits.
    std::int64_t value = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t(1) << 40) // far beyond any bound, and no overflow
            return std::nullopt;
    }
    // The sign is applied before the range check, so "-1" reaches it as -1 and passes for -m,
    // whose range is -1 to 7.
    if (negative)
        value = -value;
    if (value < lowest || value > highest)
        return std::nullopt;
    return static_cast<int>(value);
}

// Works in a fixed order and stops at the first fault: Qt's options are removed, the parser's own
// faults reported, help and version answered, single values checked, and last the options that
// depend on each other.
QrToolCommand parseQrToolArguments(const std::vector<std::string>& typed) {
    std::vector<std::string> arguments;
    if (std::optional<std::string> failure = removeQtOptions(typed, arguments))
        return failed(*failure);
    // Guarantees at least one element, which arguments.back() below relies on.
    if (arguments.empty())
        arguments.emplace_back("pinvaro-qr");

    const ParsedOptions parsed = parseOptions(toolOptions(), arguments);
    if (!parsed.ok) {
        // An unknown option is reported ahead of the parser's other faults.
        if (!parsed.unknownNames.empty())
            return failed("unknown option " + typedSpelling(arguments, parsed.unknownNames.front()));
        // The only other faults: a value missing at the end, or one given to a switch ("--raw=1").
        for (const Option option : ValueOptions) {
            const std::string name = spelled(toolOptions()[option].names.front());
            // A value can be missing only after the last word, so that word is compared:
            // "pinvaro-qr text -s" gives "option -s needs a value".
            if (arguments.back() == name)
                return failed("option " + name + " needs a value");
        }
        // The parser's sentence loses its final period to match the tool's other messages.
        std::string text = parsed.errorText;
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return failed(text);
    }

    QrToolCommand command;
    QrToolOptions& options = command.options;
    // Comes before the value checks, so "--help -v 99" is told that --help takes no arguments, not
    // that 99 is no version.
    if (parsed.isSet(Help) || parsed.isSet(Version)) {
        // Qt's options are already gone from the list and do not count as company.
        const bool alone = parsed.found.size() == 1 && parsed.arguments.empty();
        const char* name = parsed.isSet(Help) ? "--help" : "--version";
        if (!alone)
            return failed(std::string(name) + " takes no arguments");
        command.request = parsed.isSet(Help) ? QrToolRequest::Help : QrToolRequest::Version;
        return command;
    }
    // An option given twice counts with its last value, as in most tools.
    for (const Option option : ValueOptions)
        if (parsed.isSet(option) && option != Payload && option != Field && !parsed.values[option].empty())
            if (std::optional<std::string> failure =
                    checkValue(options, option, parsed.values[option].back()))
                return failed(*failure);
    options.raw = parsed.isSet(Raw);
    options.kanji = parsed.isSet(Kanji);
    options.batch = parsed.isSet(Batch);

    if (parsed.arguments.size() > 1)
        return failed("only one TEXT may be given (quote it, or use standard input)");
    if (!parsed.arguments.empty())
        options.text = parsed.arguments.front();
    // The combinations are checked after all single values, so a wrong value is reported before a
    // wrong pairing.
    if (options.kanji && !options.raw)
        return failed("--kanji needs --raw: it declares the bytes given to be Shift JIS");
    if (options.batch && options.text)
        return failed("--batch reads its contents from standard input, one per line: no TEXT is given");
    // TEXT, --raw and --batch are not refused here: the payload builder takes them as its
    // conflicting argument and answers after it has checked the type.
    if (parsed.isSet(Payload)) {
        // The last type counts, but all fields are passed on in order, so that the builder can let
        // the last value of each key win.
        options.payloadType = parsed.values[Payload].empty() ? std::string() : parsed.values[Payload].back();
        options.fields = parsed.values[Field];
        return command;
    }
    if (parsed.isSet(Field))
        return failed("--field gives a field of a --payload, and no --payload is given");
    return command;
}
