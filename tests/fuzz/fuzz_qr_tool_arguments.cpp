// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary command lines for pinvaro-qr (the bytes split at NUL into arguments): reading them never
// crashes, every fault is a message, and the options, values and arguments found are those Qt's
// parser finds with the same options declared.
#include "qr/CommandLineOptions.h"
#include "qr/QrToolArguments.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

const std::vector<OptionSpec> Specs{{{"v"}, true},         {{"o"}, true},    {{"margin"}, true},
                                    {{"field"}, true},     {{"raw"}, false}, {{"batch"}, false},
                                    {{"h", "help"}, false}};

std::string bytesOf(const QString& text) {
    return text.toLatin1().toStdString();
}

void agreeWithQt(const std::vector<std::string>& arguments) {
    QCommandLineParser parser;
    for (const OptionSpec& spec : Specs) {
        QStringList names;
        for (const std::string& name : spec.names)
            names << QString::fromStdString(name);
        parser.addOption(spec.takesValue ? QCommandLineOption(names, QString(), QStringLiteral("VALUE"))
                                         : QCommandLineOption(names, QString()));
    }
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromLatin1(argument.data(), static_cast<qsizetype>(argument.size()));
    const bool ok = parser.parse(list);
    const ParsedOptions ours = parseOptions(Specs, arguments);
    if (ours.ok != ok)
        std::abort();
    std::vector<std::string> unknown;
    for (const QString& name : parser.unknownOptionNames())
        unknown.push_back(bytesOf(name));
    if (ours.unknownNames != unknown)
        std::abort();
    if (unknown.empty() && !ok && ours.errorText != bytesOf(parser.errorText()))
        std::abort();
    const QStringList found = parser.optionNames();
    if (ours.found.size() != static_cast<std::size_t>(found.size()))
        std::abort();
    for (std::size_t i = 0; i < ours.found.size(); ++i)
        if (ours.found[i].name != bytesOf(found[static_cast<qsizetype>(i)]))
            std::abort();
    for (std::size_t i = 0; i < Specs.size(); ++i) {
        std::vector<std::string> values;
        for (const QString& value : parser.values(QString::fromStdString(Specs[i].names.front())))
            values.push_back(bytesOf(value));
        if (ours.values[i] != values)
            std::abort();
    }
    std::vector<std::string> positional;
    for (const QString& argument : parser.positionalArguments())
        positional.push_back(bytesOf(argument));
    if (ours.arguments != positional)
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
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty())
        arguments.push_back(current);
    if (arguments.size() > 64)
        return 0;

    const QrToolCommand command = parseQrToolArguments(arguments);
    if (command.failure && command.failure->empty())
        std::abort();
    if (!command.failure && command.request == QrToolRequest::Symbol) {
        const QrToolOptions& options = command.options;
        if (options.level < 1 || options.level > 4 || options.version < 0 || options.version > 40 ||
            options.mask < -1 || options.mask > 7 || options.margin < 0 || options.margin > QrToolMaxMargin ||
            (options.size && (*options.size < 1 || *options.size > QrToolMaxSize)))
            std::abort();
    }
    agreeWithQt(arguments);
    return 0;
}
