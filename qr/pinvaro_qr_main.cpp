// pinvaro-qr: the QR code engine on the command line. It writes one symbol as a picture file or as
// text and prints nothing but a one-line error, so scripts can use its output and exit status.
#include "base/FileOutput.h"
#include "base/PrintableLine.h"
#include "qr/PictureCodec.h"
#include "qr/QrGenerator.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <variant>

namespace {

// Bounds that keep every picture the tool makes within the engine's picture bound: a square that
// large still has no more pixels than the bound allows, and so does the largest symbol (177 modules)
// with the widest margin on both sides. Larger values are refused as options, not as failed pictures.
constexpr int MaxSize = 8000;
static_assert(qint64(MaxSize) * MaxSize <= MaxPicturePixels && MaxSize <= MaxPictureSide);
constexpr int MaxMargin = (MaxSize - 177) / 2;
constexpr int MaxInputBytes = 7089; // more than any symbol holds

enum class OutputFormat { Png, Bmp, Jpeg, Gif, Tiff, Text };

struct Options {
    int version = 0; // automatic
    int level = 1;   // L
    int mask = -1;   // the encoder's default, pattern 0
    std::optional<int> size;
    OutputFormat format = OutputFormat::Png;
    int margin = 1;
    bool raw = false;
    bool kanji = false;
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
    return std::nullopt;
}

// Applies the option at argv[i] (and its value, advancing i); a message when it is not valid.
std::optional<Failure> applyOption(Options& options, int argc, char** argv, int& i) {
    const QByteArray option = argv[i];
    if (option == "--raw") {
        options.raw = true;
        return std::nullopt;
    }
    if (option == "--kanji") {
        options.kanji = true;
        return std::nullopt;
    }
    const bool takesValue = option == "-v" || option == "-l" || option == "-m" || option == "-s" ||
                            option == "-f" || option == "-o" || option == "--margin";
    if (!takesValue)
        return Failure{"unknown option " + option.toStdString()};
    if (i + 1 >= argc)
        return Failure{"option " + option.toStdString() + " needs a value"};
    const char* value = argv[++i];

    if (option == "-v") {
        const std::optional<int> version = wholeNumber(value, 0, 40);
        if (!version)
            return Failure{"-v takes a version from 1 to 40, or 0 for the smallest that fits"};
        options.version = *version;
    } else if (option == "-l") {
        const std::optional<int> level = levelFromLetter(value);
        if (!level)
            return Failure{"-l takes one of L, M, Q, H"};
        options.level = *level;
    } else if (option == "-m") {
        const std::optional<int> mask = wholeNumber(value, -1, 7);
        if (!mask)
            return Failure{"-m takes a mask pattern from 0 to 7, or -1 for the default"};
        options.mask = *mask;
    } else if (option == "-s") {
        const std::optional<int> size = wholeNumber(value, 1, MaxSize);
        if (!size)
            return Failure{"-s takes a size from 1 to " + std::to_string(MaxSize) + " pixels"};
        options.size = *size;
    } else if (option == "-f") {
        const std::optional<OutputFormat> format = formatFromName(value);
        if (!format)
            return Failure{"-f takes one of png, bmp, jpg, gif, tiff, txt"};
        options.format = *format;
    } else if (option == "--margin") {
        const std::optional<int> margin = wholeNumber(value, 0, MaxMargin);
        if (!margin)
            return Failure{"--margin takes a number of modules from 0 to " + std::to_string(MaxMargin)};
        options.margin = *margin;
    } else {
        options.outputFile = QByteArray(value);
    }
    return std::nullopt;
}

std::optional<Failure> parseArguments(Options& options, int argc, char** argv) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.size() > 1 && argument.startsWith('-')) {
            if (std::optional<Failure> failure = applyOption(options, argc, argv, i))
                return failure;
            continue;
        }
        if (options.text)
            return Failure{"only one TEXT may be given (quote it, or use standard input)"};
        options.text = argument;
    }
    if (options.kanji && !options.raw)
        return Failure{"--kanji needs --raw: it declares the bytes given to be Shift JIS"};
    return std::nullopt;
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

// One line per module row, margins included: '#' dark, '.' light.
QByteArray symbolAsText(const QrGenerator& generator) {
    const QImage symbol = pictureToBitmap(generator.keptSymbolPicture());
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
        break;
    }
    return generator.renderPicture(options.size, static_cast<std::int16_t>(format));
}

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

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(discardQtMessage);
    Options options;
    if (std::optional<Failure> failure = parseArguments(options, argc, argv))
        return fail(failure->message);

    StandardInput input;
    if (options.text) {
        input.bytes = *options.text;
    } else {
        std::variant<StandardInput, Failure> read = readStandardInput();
        if (const Failure* failure = std::get_if<Failure>(&read))
            return fail(failure->message);
        input = std::get<StandardInput>(std::move(read));
    }
    QrGenerator generator;
    if (input.tooLong || !encode(generator, options, input.bytes))
        return fail(doesNotFitMessage(options));

    const QByteArray output = render(generator, options);
    if (output.isEmpty())
        return fail("cannot make the picture");
    if (std::optional<Failure> failure = write(output, options.outputFile))
        return fail(failure->message);
    return 0;
}
