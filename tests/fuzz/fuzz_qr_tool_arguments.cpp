// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary command lines for pinvaro-qr (the bytes split at NUL into arguments): reading them never
// crashes, every fault is a message, and the options, values and arguments found are those Qt's
// parser finds with the same options declared.
#include "qr/CommandLineOptions.h"
#include "qr/QrToolArguments.h"
#include "support/QtOptionParsing.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each input becomes one argument list that goes through two checks: the tool's own reading is
// tested against its value ranges, then the general option parser is compared with Qt's. A broken
// rule calls abort, which the fuzzer records as a crash. This handler drops Qt's messages so that
// they don't flood the run.
void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

// Both parsers get this same list, so a mismatch comes from parsing and not from differing
// declarations.
const std::vector<DeclaredOption> Declared{{{"v"}, true},         {{"o"}, true},    {{"margin"}, true},
                                           {{"field"}, true},     {{"raw"}, false}, {{"batch"}, false},
                                           {{"h", "help"}, false}};

void agreeWithQt(const std::vector<std::string>& arguments) {
    const ParsedOptions qt = qtParsedOptions(Declared, arguments);
    const ParsedOptions ours = parseOptions(Declared, arguments);
    if (ours.ok != qt.ok || ours.unknownNames != qt.unknownNames || ours.values != qt.values ||
        ours.arguments != qt.arguments || ours.found.size() != qt.found.size())
        std::abort();
    // With unknown names the texts may differ; the names themselves were compared above.
    if (ours.unknownNames.empty() && !ours.ok && ours.errorText != qt.errorText)
        std::abort();
    // Equal sizes were checked above, so the index is valid in both lists.
    for (std::size_t i = 0; i < ours.found.size(); ++i)
        if (ours.found[i].name != qt.found[i].name)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        qInstallMessageHandler(silence);
        return true;
    }();
    (void)quiet;
    std::vector<std::string> arguments{"pinvaro-qr"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        // Each NUL ends an argument, even an empty one: the bytes a, NUL, NUL, b give "a", "" and
        // "b" after the program name.
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    // A last argument needs no closing NUL.
    if (!current.empty())
        arguments.push_back(current);
    if (arguments.size() > 64)
        return 0;

    const QrToolCommand command = parseQrToolArguments(arguments);
    if (command.failure && command.failure->empty())
        std::abort();
    // Ranges are promised only for a successful symbol request; an unset size passes.
    if (!command.failure && command.request == QrToolRequest::Symbol) {
        const QrToolOptions& options = command.options;
        if (options.level < 1 || options.level > 4 || options.version < 0 || options.version > 40 ||
            options.mask < -1 || options.mask > 7 || options.margin < 0 || options.margin > QrToolMaxMargin ||
            (options.size && (*options.size < 1 || *options.size > QrToolMaxSize)))
            std::abort();
    }
    // Runs for refused command lines too, so failures are compared as well.
    agreeWithQt(arguments);
    return 0;
}
