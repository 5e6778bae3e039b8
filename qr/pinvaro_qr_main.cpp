// SPDX-License-Identifier: GPL-3.0-or-later
// pinvaro-qr: the QR code engine on the command line. It writes one symbol as a picture file or as
// text and prints nothing but a one-line error, so scripts can use its output and exit status.
#include "base/FileOutput.h"
#include "base/PrintableLine.h"
#include "base/QtProgramOptions.h"
#include "qr/PictureCodec.h"
#include "qr/PictureScaling.h"
#include "qr/PngWriting.h"
#include "qr/QrGenerator.h"
#include "qr/QrPayloads.h"
#include "qr/VectorSymbol.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringDecoder>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <variant>

#include <sys/types.h>

namespace {

// Bounds that keep every picture the tool makes within the engine's picture bound: a square that
// large still has no more pixels than the bound allows, and so does the largest symbol (177 modules)
// with the widest margin on both sides. Larger values are refused as options, not as failed pictures.
constexpr int MaxSize = 8000;
static_assert(qint64(MaxSize) * MaxSize <= MaxPicturePixels && MaxSize <= MaxPictureSide);
constexpr int MaxMargin = (MaxSize - 177) / 2;
constexpr int MaxInputBytes = 7089; // more than any symbol holds

enum class OutputFormat { Png, Bmp, Jpeg, Gif, Tiff, Text, Svg, Eps };

bool isVector(OutputFormat format) {
    return format == OutputFormat::Svg || format == OutputFormat::Eps;
}

struct Options {
    int version = 0; // automatic
    int level = 1;   // L
    int mask = -1;   // the encoder's default, pattern 0
    std::optional<int> size;
    OutputFormat format = OutputFormat::Png;
    int margin = 1;
    bool raw = false;
    bool kanji = false;
    bool batch = false; // one symbol per line of standard input, -o naming the numbered files
    std::optional<QByteArray> outputFile;
    std::optional<QByteArray> text;
};

struct Failure {
    std::string message;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "pinvaro-qr: %s\n", printableLine(message).c_str());
    return 1;
}

// Qt reports some failures as warnings of its own on standard error. The tool's message already says
// what failed, and a second line would break the promise of one line at most.
void discardQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

std::optional<int> wholeNumber(const char* argument, int lowest, int highest) {
    bool ok = false;
    const int value = QByteArray(argument).toInt(&ok, 10);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<int> levelFromLetter(const QByteArray& letter) {
    const QByteArray letters = "LMQH";
    if (letter.size() != 1 || !letters.contains(letter.toUpper()))
        return std::nullopt;
    return static_cast<int>(letters.indexOf(letter.toUpper().at(0))) + 1;
}

std::optional<OutputFormat> formatFromName(const QByteArray& name) {
    if (name == "png")
        return OutputFormat::Png;
    if (name == "bmp")
        return OutputFormat::Bmp;
    if (name == "jpg")
        return OutputFormat::Jpeg;
    if (name == "gif")
        return OutputFormat::Gif;
    if (name == "tiff")
        return OutputFormat::Tiff;
    if (name == "txt")
        return OutputFormat::Text;
    if (name == "svg")
        return OutputFormat::Svg;
    if (name == "eps")
        return OutputFormat::Eps;
    return std::nullopt;
}

const char* const HelpText =
    "Usage: pinvaro-qr [options] [TEXT]\n"
    "       pinvaro-qr --batch -o PATTERN [options]\n"
    "Encodes TEXT, or all of standard input when TEXT is absent, as one QR code symbol.\n"
    "  -v VERSION        symbol version 1-40; 0 (the default) chooses the smallest that fits\n"
    "  -l L|M|Q|H        error-correction level (default L)\n"
    "  -m MASK           mask pattern 0-7; -1 (the default) is pattern 0\n"
    "  -s SIZE           width and height of the picture in pixels, 1-8000 (svg: pixels of the\n"
    "                    drawing, eps: points); default one pixel (point) per module\n"
    "  -f FORMAT         png (default), bmp, jpg, gif, tiff, txt (one line per module row,\n"
    "                    # dark and . light), or svg or eps (vectors, one path of the dark modules)\n"
    "  --margin N        light margin in modules, 0-3911 (default 1)\n"
    "  --raw             encode the bytes exactly as given\n"
    "  --kanji           with --raw: the bytes are Shift JIS and Kanji segments may be used\n"
    "  -o FILE           write FILE (replaced atomically) instead of standard output\n"
    "  --payload TYPE    encode the text phones act on that TYPE's --field values make: wifi,\n"
    "                    vcard, mecard, tel, sms, email, matmsg, geo or url (the manual page\n"
    "                    lists their fields)\n"
    "  --field KEY=VALUE a field of the --payload, such as --field ssid=Office (repeated for each)\n"
    "  --batch           one symbol per line of standard input; no TEXT, and -o is a PATTERN\n"
    "                    with one %d, or %0Nd for at least N digits, as in -o 'qr-%04d.png'\n"
    "  -h, --help        show this text\n"
    "  --version         show the program's version\n"
    "  -platform NAME, -style STYLE\n"
    "                    and Qt's other own options: accepted and ignored (no window is shown)\n"
    "Options may come in any order, with their values as -s 200, -s200 or --margin=2; -- ends\n"
    "the options. Exit status 0 when the symbol was written; 1 with one line on standard error\n"
    "when an option is invalid, standard input cannot be read, the data do not fit, or the output\n"
    "cannot be written; a batch stops at the first line that fails (\"line N: \" begins the error).";

// What the command line asks for besides a symbol.
enum class Request { Symbol, Help, Version };

// The arguments as bytes, one character each, so that a TEXT or file name in any encoding (Shift JIS
// for --kanji) comes back from the parser byte for byte.
QByteArray bytesOf(const QString& argument) {
    return argument.toLatin1();
}

std::optional<Failure> checkValue(Options& options, const QString& name, const QByteArray& value) {
    if (name == QLatin1String("v")) {
        const std::optional<int> version = wholeNumber(value.constData(), 0, 40);
        if (!version)
            return Failure{"-v takes a version from 1 to 40, or 0 for the smallest that fits"};
        options.version = *version;
    } else if (name == QLatin1String("l")) {
        const std::optional<int> level = levelFromLetter(value);
        if (!level)
            return Failure{"-l takes one of L, M, Q, H"};
        options.level = *level;
    } else if (name == QLatin1String("m")) {
        const std::optional<int> mask = wholeNumber(value.constData(), -1, 7);
        if (!mask)
            return Failure{"-m takes a mask pattern from 0 to 7, or -1 for the default"};
        options.mask = *mask;
    } else if (name == QLatin1String("s")) {
        const std::optional<int> size = wholeNumber(value.constData(), 1, MaxSize);
        if (!size)
            return Failure{"-s takes a size from 1 to " + std::to_string(MaxSize) + " pixels"};
        options.size = *size;
    } else if (name == QLatin1String("f")) {
        const std::optional<OutputFormat> format = formatFromName(value);
        if (!format)
            return Failure{"-f takes one of png, bmp, jpg, gif, tiff, txt, svg, eps"};
        options.format = *format;
    } else if (name == QLatin1String("margin")) {
        const std::optional<int> margin = wholeNumber(value.constData(), 0, MaxMargin);
        if (!margin)
            return Failure{"--margin takes a number of modules from 0 to " + std::to_string(MaxMargin)};
        options.margin = *margin;
    } else {
        options.outputFile = value;
    }
    return std::nullopt;
}

// How an option was typed ("--bogus" for "bogus"), so the message names what is on the line.
std::string typedSpelling(const QStringList& arguments, const QString& name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (argument.startsWith(u'-') &&
            argument.section(u'=', 0, 0).mid(argument.startsWith(QLatin1String("--")) ? 2 : 1) == name)
            return bytesOf(argument.section(u'=', 0, 0)).toStdString();
    }
    return ((name.size() == 1 ? "-" : "--") + bytesOf(name)).toStdString();
}

// The arguments without Qt's options: -platform NAME, --platform NAME or -platform=NAME, and the
// flags. The tool shows no window and makes no application object, so they change nothing. Their names are
// whole words that none of the tool's own options begins a value with in a way that could mean something else
// ("-style" read as -s would be the size "tyle").
std::variant<QStringList, Failure> withoutQtOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--")) {
            kept += arguments.mid(i);
            break;
        }
        const QString word = argument.startsWith(QLatin1String("--")) ? argument.mid(2)
                             : argument.startsWith(u'-')              ? argument.mid(1)
                                                                      : QString();
        const QString name = word.section(u'=', 0, 0);
        const bool takesValue = std::any_of(std::begin(QtValueOptions), std::end(QtValueOptions),
                                            [&](const char* qt) { return name == QLatin1String(qt); });
        const bool isFlag = std::any_of(std::begin(QtFlagOptions), std::end(QtFlagOptions),
                                        [&](const char* qt) { return word == QLatin1String(qt); });
        if (i == 0 || word.isEmpty() || (!takesValue && !isFlag)) {
            kept << argument;
            continue;
        }
        if (takesValue && !word.contains(u'=')) {
            if (i + 1 == arguments.size())
                return Failure{"option " + bytesOf(argument).toStdString() + " needs a value"};
            ++i; // its value
        }
    }
    return kept;
}

std::string payloadTypeNames() {
    std::string names;
    for (const QrPayloadType& type : qrPayloadTypes())
        names += (names.empty() ? "" : ", ") + type.name.toStdString();
    return names;
}

std::string fieldNames(const QrPayloadType& type) {
    std::string names;
    for (const QrPayloadField& field : type.fields)
        names += (names.empty() ? "" : ", ") + field.key.toStdString();
    return names;
}

// --payload TYPE with its --field KEY=VALUE values (UTF-8; a field given twice counts with its last
// value) becomes the TEXT the symbol holds, as the QR panel's forms build it.
std::variant<Request, Failure> payloadText(Options& options, const QByteArray& typeName,
                                           const QStringList& fields) {
    const QrPayloadType* type = qrPayloadTypeNamed(QString::fromUtf8(typeName));
    if (!type)
        return Failure{"--payload takes one of " + payloadTypeNames()};
    if (options.text || options.batch || options.raw)
        return Failure{
            "--payload builds the text from its --field values: no TEXT, --batch or --raw is given"};
    QrPayloadValues values;
    for (const QString& field : fields) {
        const QString typed = QString::fromUtf8(bytesOf(field));
        const qsizetype equals = typed.indexOf(u'=');
        if (equals <= 0)
            return Failure{"--field takes KEY=VALUE, as in --field ssid=Office"};
        const QString key = typed.left(equals);
        if (std::none_of(type->fields.begin(), type->fields.end(),
                         [&](const QrPayloadField& known) { return known.key == key; }))
            return Failure{"--payload " + type->name.toStdString() + " takes the fields " +
                           fieldNames(*type) + ", not " + key.toStdString()};
        values.insert(key, typed.mid(equals + 1));
    }
    const QrPayload payload = buildQrPayload(type->kind, values);
    if (payload.error)
        return Failure{"--field " + payload.error->english.toStdString()};
    options.text = payload.text.toUtf8();
    return Request::Symbol;
}

std::variant<Request, Failure> parseArguments(Options& options, int argc, char** argv) {
    QStringList typed;
    for (int i = 0; i < argc; ++i)
        typed << QString::fromLatin1(argv[i]);
    std::variant<QStringList, Failure> withoutQt = withoutQtOptions(typed);
    if (const Failure* failure = std::get_if<Failure>(&withoutQt))
        return *failure;
    const QStringList arguments = std::get<QStringList>(std::move(withoutQt));

    const QStringList valueOptions{
        QStringLiteral("v"),      QStringLiteral("l"),       QStringLiteral("m"),
        QStringLiteral("s"),      QStringLiteral("f"),       QStringLiteral("o"),
        QStringLiteral("margin"), QStringLiteral("payload"), QStringLiteral("field")};
    QCommandLineParser parser;
    for (const QString& name : valueOptions)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("VALUE")));
    const QCommandLineOption raw(QStringLiteral("raw"), QString());
    const QCommandLineOption kanji(QStringLiteral("kanji"), QString());
    const QCommandLineOption batch(QStringLiteral("batch"), QString());
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    for (const QCommandLineOption* option : {&raw, &kanji, &batch, &help, &version})
        parser.addOption(*option);

    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return Failure{"unknown option " + typedSpelling(arguments, parser.unknownOptionNames().first())};
        // The only other failures: a value missing at the end, or one given to a switch ("--raw=1").
        for (const QString& name : valueOptions) {
            const QString spelled = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            if (arguments.constLast() == spelled)
                return Failure{"option " + bytesOf(spelled).toStdString() + " needs a value"};
        }
        QString text = parser.errorText();
        if (text.endsWith(u'.'))
            text.chop(1);
        return Failure{bytesOf(text).toStdString()};
    }
    if (parser.isSet(help) || parser.isSet(version)) {
        const bool alone = parser.optionNames().size() == 1 && parser.positionalArguments().isEmpty();
        const char* name = parser.isSet(help) ? "--help" : "--version";
        if (!alone)
            return Failure{std::string(name) + " takes no arguments"};
        return parser.isSet(help) ? Request::Help : Request::Version;
    }
    // An option given twice counts with its last value, as in most tools.
    for (const QString& name : valueOptions)
        if (parser.isSet(name) && name != QLatin1String("payload") && name != QLatin1String("field"))
            if (std::optional<Failure> failure = checkValue(options, name, bytesOf(parser.value(name))))
                return *failure;
    options.raw = parser.isSet(raw);
    options.kanji = parser.isSet(kanji);
    options.batch = parser.isSet(batch);

    const QStringList texts = parser.positionalArguments();
    if (texts.size() > 1)
        return Failure{"only one TEXT may be given (quote it, or use standard input)"};
    if (!texts.isEmpty())
        options.text = bytesOf(texts.first());
    if (options.kanji && !options.raw)
        return Failure{"--kanji needs --raw: it declares the bytes given to be Shift JIS"};
    if (options.batch && options.text)
        return Failure{"--batch reads its contents from standard input, one per line: no TEXT is given"};
    if (parser.isSet(QStringLiteral("payload")))
        return payloadText(options, bytesOf(parser.value(QStringLiteral("payload"))),
                           parser.values(QStringLiteral("field")));
    if (parser.isSet(QStringLiteral("field")))
        return Failure{"--field gives a field of a --payload, and no --payload is given"};
    return Request::Symbol;
}

// A file name pattern of the batch: one number conversion (%d, or %0Nd for N digits at least, N up
// to 9), %% for a percent sign, and nothing else taken from printf.
struct NamePattern {
    QByteArray before;
    QByteArray after;
    int digits = 0;

    QByteArray nameFor(int number) const {
        QByteArray digitsText = QByteArray::number(number);
        if (digitsText.size() < digits)
            digitsText.prepend(QByteArray(digits - digitsText.size(), '0'));
        return before + digitsText + after;
    }
};

std::optional<NamePattern> namePattern(const QByteArray& pattern) {
    NamePattern parsed;
    bool numberSeen = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QByteArray& part = numberSeen ? parsed.after : parsed.before;
        if (pattern[i] != '%') {
            part.append(pattern[i]);
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            part.append('%');
            ++i;
            continue;
        }
        if (numberSeen)
            return std::nullopt;
        qsizetype j = i + 1;
        if (j < pattern.size() && pattern[j] == '0') {
            ++j;
            if (j >= pattern.size() || pattern[j] < '1' || pattern[j] > '9')
                return std::nullopt;
            parsed.digits = pattern[j] - '0';
            ++j;
        }
        if (j >= pattern.size() || pattern[j] != 'd')
            return std::nullopt;
        numberSeen = true;
        i = j;
    }
    if (!numberSeen)
        return std::nullopt;
    return parsed;
}

struct StandardInput {
    QByteArray bytes;
    bool tooLong = false; // more than any symbol holds: reading stopped there
};

// All of standard input, or a failure when it cannot be read. A read error (standard input closed,
// or a folder) is no empty input: encoding nothing would hide that the data never arrived.
std::variant<StandardInput, Failure> readStandardInput() {
    StandardInput input;
    char chunk[4096];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stdin);
        input.bytes.append(chunk, static_cast<qsizetype>(got));
        if (input.bytes.size() > MaxInputBytes) {
            input.tooLong = true;
            return input;
        }
        if (got == sizeof chunk)
            continue;
        if (std::ferror(stdin)) {
            const int code = errno;
            return Failure{std::string("cannot read standard input: ") + std::strerror(code)};
        }
        return input; // the end of the input
    }
}

bool encode(QrGenerator& generator, const Options& options, const QByteArray& input) {
    const auto version = static_cast<std::int16_t>(options.version);
    const auto level = static_cast<std::int16_t>(options.level);
    const auto mask = static_cast<std::int16_t>(options.mask);
    const std::int32_t margin = options.margin;
    if (options.raw) {
        return generator.encodeBytes(input, options.kanji ? KanjiSegments::Allowed : KanjiSegments::Excluded,
                                     version, level, mask, 0, 0xFFFFFF, std::nullopt, margin, margin, margin,
                                     margin);
    }
    // A byte-order mark at the start is part of the text and is encoded like any other character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(input);
    return generator.encodeText(text, 0, version, level, mask, 0, 0xFFFFFF, std::nullopt, margin, margin,
                                margin, margin);
}

// The bytes the symbol holds: the input itself with --raw, otherwise its text's UTF-8 form, as the
// generator makes it of the text.
QByteArray symbolData(const Options& options, const QByteArray& input) {
    if (options.raw)
        return input;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return QString(utf8.decode(input)).toUtf8();
}

// SVG or EPS of the symbol, straight from the encoder's modules: no picture is made on the way.
// std::nullopt when the data do not fit.
std::optional<QByteArray> vectorSymbol(QrEncoder& encoder, const Options& options, const QByteArray& input) {
    const QByteArray data = symbolData(options, input);
    const std::optional<SymbolBitmap> symbol = encoder.encodeSymbol(
        reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<int>(data.size()),
        options.version, options.level, options.mask, 0, 0xFFFFFF, 0, 0, 0, 0,
        options.raw && options.kanji ? KanjiSegments::Allowed : KanjiSegments::Excluded);
    if (!symbol)
        return std::nullopt;
    const VectorLayout layout{options.margin, options.size};
    const std::string file = options.format == OutputFormat::Svg ? symbolAsSvg(encoder.lastSymbol(), layout)
                                                                 : symbolAsEps(encoder.lastSymbol(), layout);
    return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}

// One line per module row, margins included: '#' dark, '.' light.
QByteArray symbolAsText(const QrGenerator& generator) {
    const QImage& symbol = generator.keptSymbol();
    QByteArray text;
    text.reserve(qsizetype(symbol.width() + 1) * symbol.height());
    for (int y = 0; y < symbol.height(); ++y) {
        for (int x = 0; x < symbol.width(); ++x)
            text.append((symbol.pixel(x, y) & 0xFFFFFFu) == 0 ? '#' : '.');
        text.append('\n');
    }
    return text;
}

QByteArray render(const QrGenerator& generator, const Options& options) {
    if (options.format == OutputFormat::Text)
        return symbolAsText(generator);
    if (options.format == OutputFormat::Png) {
        // Black modules on white: the same pixels as the engine's own PNG, without its image writer.
        const QImage picture = options.size
                                   ? stretchBitmap(generator.keptSymbol(), *options.size, *options.size)
                                   : generator.keptSymbol();
        QByteArray png = twoColourPng(picture);
        if (!png.isEmpty())
            return png;
    }
    PictureFormat format = PictureFormat::Png;
    switch (options.format) {
    case OutputFormat::Bmp:
        format = PictureFormat::Bmp;
        break;
    case OutputFormat::Jpeg:
        format = PictureFormat::Jpeg;
        break;
    case OutputFormat::Gif:
        format = PictureFormat::Gif;
        break;
    case OutputFormat::Tiff:
        format = PictureFormat::Tiff;
        break;
    case OutputFormat::Png:
    case OutputFormat::Text:
    case OutputFormat::Svg:
    case OutputFormat::Eps:
        break;
    }
    return generator.renderPicture(options.size, static_cast<std::int16_t>(format));
}

// The engines a run uses: the generator for pictures and text, the bare encoder for vectors.
struct Engines {
    QrGenerator generator;
    QrEncoder encoder;
};

// The output file of one symbol, or the failure's message.
std::variant<QByteArray, Failure> symbolFile(Engines& engines, const Options& options,
                                             const QByteArray& input);

std::string doesNotFitMessage(const Options& options) {
    const char letter = "LMQH"[options.level - 1];
    if (options.version > 0)
        return "the data do not fit in a version " + std::to_string(options.version) + "-" + letter +
               " symbol";
    return std::string("the data do not fit in any QR code at level ") + letter;
}

std::optional<Failure> write(const QByteArray& bytes, const std::optional<QByteArray>& outputFile) {
    if (!outputFile) {
        errno = 0;
        if (std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) !=
                static_cast<std::size_t>(bytes.size()) ||
            std::fflush(stdout) != 0) {
            const int code = errno != 0 ? errno : EIO;
            return Failure{std::string("cannot write to standard output: ") + std::strerror(code)};
        }
        return std::nullopt;
    }
    QString reason;
    if (!writeOutputFile(QString::fromLocal8Bit(*outputFile), bytes, &reason))
        return Failure{"cannot write " + outputFile->toStdString() + ": " +
                       reason.toLocal8Bit().toStdString()};
    return std::nullopt;
}

std::variant<QByteArray, Failure> symbolFile(Engines& engines, const Options& options,
                                             const QByteArray& input) {
    if (input.size() > MaxInputBytes)
        return Failure{doesNotFitMessage(options)};
    if (isVector(options.format)) {
        std::optional<QByteArray> file = vectorSymbol(engines.encoder, options, input);
        if (!file)
            return Failure{doesNotFitMessage(options)};
        if (file->isEmpty())
            return Failure{"cannot make the drawing"};
        return *std::move(file);
    }
    if (!encode(engines.generator, options, input))
        return Failure{doesNotFitMessage(options)};
    QByteArray output = render(engines.generator, options);
    if (output.isEmpty())
        return Failure{"cannot make the picture"};
    return output;
}

} // namespace

// Every line of standard input one symbol, written to the pattern's file numbered by the line (from
// 1). An empty line makes no file but keeps its number, so that file numbers stay line numbers; a
// line end of CR LF counts as LF. The run stops at the first line that cannot be made or written,
// with the line's number in the message; the files before it stay.
int runBatch(const Options& options) {
    if (!options.outputFile)
        return fail("--batch needs -o with a file name pattern such as 'qr-%04d.png'");
    const std::optional<NamePattern> pattern = namePattern(*options.outputFile);
    if (!pattern)
        return fail("-o with --batch takes a pattern with one %d or %0Nd (N from 1 to 9), and %% for %");
    Engines engines;
    char* line = nullptr;
    std::size_t capacity = 0;
    int number = 0;
    int status = 0;
    for (;;) {
        errno = 0;
        const ssize_t got = ::getline(&line, &capacity, stdin);
        if (got < 0) {
            if (std::ferror(stdin)) {
                const int code = errno != 0 ? errno : EIO;
                status = fail(std::string("cannot read standard input: ") + std::strerror(code));
            }
            break;
        }
        ++number;
        QByteArray content(line, static_cast<qsizetype>(got));
        if (content.endsWith('\n'))
            content.chop(1);
        if (content.endsWith('\r'))
            content.chop(1);
        if (content.isEmpty())
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const std::variant<QByteArray, Failure> output = symbolFile(engines, options, content);
        if (const Failure* failure = std::get_if<Failure>(&output)) {
            status = fail(where + failure->message);
            break;
        }
        if (std::optional<Failure> failure = write(std::get<QByteArray>(output), pattern->nameFor(number))) {
            status = fail(where + failure->message);
            break;
        }
    }
    std::free(line);
    return status;
}

int main(int argc, char** argv) {
    qInstallMessageHandler(discardQtMessage);
    Options options;
    const std::variant<Request, Failure> parsed = parseArguments(options, argc, argv);
    if (const Failure* failure = std::get_if<Failure>(&parsed))
        return fail(failure->message);
    if (std::get<Request>(parsed) != Request::Symbol) {
        const QByteArray text = std::get<Request>(parsed) == Request::Help
                                    ? QByteArray(HelpText) + '\n'
                                    : QByteArray("pinvaro-qr " PINVARO_VERSION "\n");
        if (std::optional<Failure> failure = write(text, std::nullopt))
            return fail(failure->message);
        return 0;
    }
    // PNG, BMP and text need no image plugin: without a plugin path Qt does not open each one of them
    // to see what it reads and writes, which takes a short run longer than making the symbol.
    if (options.format == OutputFormat::Png || options.format == OutputFormat::Bmp ||
        options.format == OutputFormat::Text || isVector(options.format))
        QCoreApplication::setLibraryPaths({});
    if (options.batch)
        return runBatch(options);

    StandardInput input;
    if (options.text) {
        input.bytes = *options.text;
    } else {
        std::variant<StandardInput, Failure> read = readStandardInput();
        if (const Failure* failure = std::get_if<Failure>(&read))
            return fail(failure->message);
        input = std::get<StandardInput>(std::move(read));
    }
    if (input.tooLong)
        return fail(doesNotFitMessage(options));
    Engines engines;
    const std::variant<QByteArray, Failure> output = symbolFile(engines, options, input.bytes);
    if (const Failure* failure = std::get_if<Failure>(&output))
        return fail(failure->message);
    if (std::optional<Failure> failure = write(std::get<QByteArray>(output), options.outputFile))
        return fail(failure->message);
    return 0;
}
