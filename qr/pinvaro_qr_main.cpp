// SPDX-License-Identifier: GPL-3.0-or-later
// pinvaro-qr: the QR code engine on the command line. It writes one symbol as a picture file or as
// text and prints nothing but a one-line error, so scripts can use its output and exit status.
//
// It starts like a small C tool: the program links no Qt. PNG, BMP, text, SVG and EPS are written by
// the engine's own Qt-free writers; JPEG, GIF, TIFF and --payload come from a module opened only
// when one of them is asked for.
#include "base/OutputFileWriting.h"
#include "base/PrintableLine.h"
#include "qr/QrEncoder.h"
#include "qr/QrToolArguments.h"
#include "qr/QrToolModuleLoader.h"
#include "qr/RasterFiles.h"
#include "qr/RasterStretch.h"
#include "qr/SymbolText.h"
#include "qr/Utf8Text.h"
#include "qr/VectorSymbol.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <sys/types.h>

namespace {

constexpr std::size_t MaxInputBytes = 7089; // more than any symbol holds

struct Failure {
    std::string message;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "pinvaro-qr: %s\n", printableLine(message).c_str());
    return 1;
}

bool isVector(QrToolFormat format) {
    return format == QrToolFormat::Svg || format == QrToolFormat::Eps;
}

// JPEG, GIF and TIFF are written by Qt's and giflib's writers, in the module.
bool needsModule(QrToolFormat format) {
    return format == QrToolFormat::Jpeg || format == QrToolFormat::Gif || format == QrToolFormat::Tiff;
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

// A file name pattern of the batch: one number conversion (%d, or %0Nd for N digits at least, N up
// to 9), %% for a percent sign, and nothing else taken from printf.
struct NamePattern {
    std::string before;
    std::string after;
    int digits = 0;

    std::string nameFor(int number) const {
        std::string digitsText = std::to_string(number);
        if (digitsText.size() < static_cast<std::size_t>(digits))
            digitsText.insert(0, static_cast<std::size_t>(digits) - digitsText.size(), '0');
        return before + digitsText + after;
    }
};

std::optional<NamePattern> namePattern(const std::string& pattern) {
    NamePattern parsed;
    bool numberSeen = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        std::string& part = numberSeen ? parsed.after : parsed.before;
        if (pattern[i] != '%') {
            part += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            part += '%';
            ++i;
            continue;
        }
        if (numberSeen)
            return std::nullopt;
        std::size_t j = i + 1;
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
    std::string bytes;
    bool tooLong = false; // more than any symbol holds: reading stopped there
};

// All of standard input, or a failure when it cannot be read. A read error (standard input closed,
// or a folder) is no empty input: encoding nothing would hide that the data never arrived.
std::variant<StandardInput, Failure> readStandardInput() {
    StandardInput input;
    char chunk[4096];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stdin);
        input.bytes.append(chunk, got);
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

std::string doesNotFitMessage(const QrToolOptions& options) {
    const char letter = "LMQH"[options.level - 1];
    if (options.version > 0)
        return "the data do not fit in a version " + std::to_string(options.version) + "-" + letter +
               " symbol";
    return std::string("the data do not fit in any QR code at level ") + letter;
}

// The bytes the symbol holds: the input itself with --raw, otherwise its text's UTF-8 form.
std::string symbolData(const QrToolOptions& options, const std::string& input) {
    return options.raw ? input : utf8Text(input);
}

KanjiSegments kanjiOf(const QrToolOptions& options) {
    return options.raw && options.kanji ? KanjiSegments::Allowed : KanjiSegments::Excluded;
}

// SVG or EPS of the symbol, straight from the encoder's modules: no picture is made on the way.
// std::nullopt when the data do not fit.
std::optional<std::string> vectorSymbol(QrEncoder& encoder, const QrToolOptions& options,
                                        const std::string& input) {
    const std::string data = symbolData(options, input);
    const std::optional<SymbolBitmap> symbol = encoder.encodeSymbol(
        reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<int>(data.size()), options.version,
        options.level, options.mask, 0, 0xFFFFFF, 0, 0, 0, 0, kanjiOf(options));
    if (!symbol)
        return std::nullopt;
    const VectorLayout layout{options.margin, options.size};
    return options.format == QrToolFormat::Svg ? symbolAsSvg(encoder.lastSymbol(), layout)
                                               : symbolAsEps(encoder.lastSymbol(), layout);
}

// The symbol at one pixel per module, black on white, margins included; std::nullopt when the data
// do not fit.
std::optional<SymbolBitmap> symbolBitmap(QrEncoder& encoder, const QrToolOptions& options,
                                         const std::string& input) {
    const std::string data = symbolData(options, input);
    // Invalid UTF-8 grows into replacement characters: the bytes that reach the encoder are bounded
    // again, before it sizes anything by them.
    if (data.size() > MaxInputBytes)
        return std::nullopt;
    const int margin = options.margin;
    return encoder.encodeSymbol(reinterpret_cast<const std::uint8_t*>(data.data()),
                                static_cast<int>(data.size()), options.version, options.level, options.mask,
                                0, 0xFFFFFF, margin, margin, margin, margin, kanjiOf(options));
}

// A JPEG, GIF or TIFF file by the module, which main has opened already; empty when it cannot be made.
std::string pictureFromModule(const SymbolBitmap& picture, QrToolFormat format) {
    const QrToolModule* module = std::get_if<QrToolModule>(&openQrToolModule());
    if (module == nullptr)
        return {};
    const int number = format == QrToolFormat::Jpeg ? 1 : format == QrToolFormat::Gif ? 2 : 3;
    char* bytes = nullptr;
    std::size_t size = 0;
    if (module->encodePicture(picture.pixels.data(), picture.width, picture.height, number, &bytes, &size) !=
        0)
        return {};
    std::string file(bytes, size);
    module->release(bytes);
    return file;
}

// The picture or text file of the symbol; empty when it cannot be made.
std::string render(const SymbolBitmap& symbol, const QrToolOptions& options) {
    if (options.format == QrToolFormat::Text)
        return symbolAsText(viewOf(symbol));
    const SymbolBitmap stretched =
        options.size ? stretchedBitmap(viewOf(symbol), *options.size, *options.size) : SymbolBitmap();
    const SymbolBitmap& picture = options.size ? stretched : symbol;
    switch (options.format) {
    case QrToolFormat::Png:
        // Black modules on white: one bit per pixel.
        return twoColourPngFile(viewOf(picture));
    case QrToolFormat::Bmp:
        return bmpFile(viewOf(picture));
    default:
        return pictureFromModule(picture, options.format);
    }
}

// The output file of one symbol, or the failure's message.
std::variant<std::string, Failure> symbolFile(QrEncoder& encoder, const QrToolOptions& options,
                                              const std::string& input) {
    if (input.size() > MaxInputBytes)
        return Failure{doesNotFitMessage(options)};
    if (isVector(options.format)) {
        std::optional<std::string> file = vectorSymbol(encoder, options, input);
        if (!file)
            return Failure{doesNotFitMessage(options)};
        if (file->empty())
            return Failure{"cannot make the drawing"};
        return *std::move(file);
    }
    const std::optional<SymbolBitmap> symbol = symbolBitmap(encoder, options, input);
    if (!symbol)
        return Failure{doesNotFitMessage(options)};
    std::string output = render(*symbol, options);
    if (output.empty())
        return Failure{"cannot make the picture"};
    return output;
}

std::optional<Failure> write(const std::string& bytes, const std::optional<std::string>& outputFile) {
    if (!outputFile) {
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
            const int code = errno != 0 ? errno : EIO;
            return Failure{std::string("cannot write to standard output: ") + std::strerror(code)};
        }
        return std::nullopt;
    }
    std::string reason;
    if (!writeOutputFile(*outputFile, bytes, &reason))
        return Failure{"cannot write " + *outputFile + ": " + reason};
    return std::nullopt;
}

// --payload TYPE with its --field KEY=VALUE values (UTF-8; a field given twice counts with its last
// value) becomes the TEXT the symbol holds, as the QR panel's forms build it.
std::optional<Failure> buildPayload(QrToolOptions& options) {
    const std::variant<QrToolModule, std::string>& opened = openQrToolModule();
    if (const std::string* missing = std::get_if<std::string>(&opened))
        return Failure{"cannot build --payload texts: " + *missing};
    const QrToolModule& module = std::get<QrToolModule>(opened);
    std::vector<const char*> fields;
    for (const std::string& field : options.fields)
        fields.push_back(field.c_str());
    char* text = nullptr;
    std::size_t size = 0;
    const int status =
        module.buildPayload(options.payloadType->c_str(), fields.data(), fields.size(),
                            options.text || options.batch || options.raw ? 1 : 0, &text, &size);
    if (status == 2 || text == nullptr)
        return Failure{"cannot build the --payload text"};
    std::string built(text, size);
    module.release(text);
    if (status != 0)
        return Failure{built};
    options.text = std::move(built);
    return std::nullopt;
}

// Every line of standard input one symbol, written to the pattern's file numbered by the line (from
// 1). An empty line makes no file but keeps its number, so that file numbers stay line numbers; a
// line end of CR LF counts as LF. The run stops at the first line that cannot be made or written,
// with the line's number in the message; the files before it stay.
int runBatch(const QrToolOptions& options) {
    if (!options.outputFile)
        return fail("--batch needs -o with a file name pattern such as 'qr-%04d.png'");
    const std::optional<NamePattern> pattern = namePattern(*options.outputFile);
    if (!pattern)
        return fail("-o with --batch takes a pattern with one %d or %0Nd (N from 1 to 9), and %% for %");
    QrEncoder encoder;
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
        std::string content(line, static_cast<std::size_t>(got));
        if (!content.empty() && content.back() == '\n')
            content.pop_back();
        if (!content.empty() && content.back() == '\r')
            content.pop_back();
        if (content.empty())
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const std::variant<std::string, Failure> output = symbolFile(encoder, options, content);
        if (const Failure* failure = std::get_if<Failure>(&output)) {
            status = fail(where + failure->message);
            break;
        }
        if (std::optional<Failure> failure = write(std::get<std::string>(output), pattern->nameFor(number))) {
            status = fail(where + failure->message);
            break;
        }
    }
    std::free(line);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    QrToolCommand command = parseQrToolArguments(std::vector<std::string>(argv, argv + argc));
    if (command.failure)
        return fail(*command.failure);
    QrToolOptions& options = command.options;
    if (command.request != QrToolRequest::Symbol) {
        const std::string text = command.request == QrToolRequest::Help
                                     ? std::string(HelpText) + '\n'
                                     : std::string("pinvaro-qr " PINVARO_VERSION "\n");
        if (std::optional<Failure> failure = write(text, std::nullopt))
            return fail(failure->message);
        return 0;
    }
    if (options.payloadType)
        if (std::optional<Failure> failure = buildPayload(options))
            return fail(failure->message);
    // A module that is not there fails the run before any input is read or file written.
    if (needsModule(options.format))
        if (const std::string* missing = std::get_if<std::string>(&openQrToolModule()))
            return fail("cannot write " + options.formatName + " pictures: " + *missing);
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
    QrEncoder encoder;
    const std::variant<std::string, Failure> output = symbolFile(encoder, options, input.bytes);
    if (const Failure* failure = std::get_if<Failure>(&output))
        return fail(failure->message);
    if (std::optional<Failure> failure = write(std::get<std::string>(output), options.outputFile))
        return fail(failure->message);
    return 0;
}
