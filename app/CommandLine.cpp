#include "app/CommandLine.h"

#include "app/ConsoleLines.h"
#include "app/DocumentPrinting.h"
#include "app/HeadlessBatch.h"
#include "documents/PictureExport.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

int fail(const QString& message) {
    return failLine(message);
}

// Qt reports some failures as warnings of its own; the program's one line already says what failed.
void discardQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

CommandLine invalid(const QString& error) {
    CommandLine command;
    command.mode = CommandLine::Mode::Invalid;
    command.error = error;
    return command;
}

// A count of copies as typed: a whole number from 1 up, digits only.
std::optional<int> copyCount(const QString& text) {
    if (text.isEmpty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int count = text.toInt();
    return count >= 1 ? std::optional(count) : std::nullopt;
}

// --print DOCUMENT [--printer NAME] [--copies N], the options in any order.
CommandLine parsePrint(const QStringList& arguments) {
    const QString usage = QStringLiteral("--print DOCUMENT [--printer NAME] [--copies N]");
    if (arguments.size() < 2 || arguments.at(1).startsWith(QLatin1String("--")))
        return invalid(QStringLiteral("--print needs a document: ") + usage);
    CommandLine command;
    command.mode = CommandLine::Mode::Print;
    command.document = arguments.at(1);
    bool printerGiven = false;
    bool copiesGiven = false;
    for (qsizetype i = 2; i < arguments.size(); i += 2) {
        const QString& option = arguments.at(i);
        const bool isPrinter = option == QLatin1String("--printer");
        const bool isCopies = option == QLatin1String("--copies");
        if (!isPrinter && !isCopies)
            return invalid(QStringLiteral("unknown option %1 for --print: %2").arg(option, usage));
        if ((isPrinter && printerGiven) || (isCopies && copiesGiven))
            return invalid(QStringLiteral("%1 is given twice").arg(option));
        if (i + 1 >= arguments.size())
            return invalid(QStringLiteral("%1 needs a value: %2").arg(option, usage));
        const QString& value = arguments.at(i + 1);
        if (isPrinter) {
            if (value.isEmpty())
                return invalid(QStringLiteral("--printer needs a printer's name"));
            command.printer = value;
            printerGiven = true;
        } else {
            const std::optional<int> count = copyCount(value);
            if (!count)
                return invalid(QStringLiteral("--copies needs a whole number from 1: %1").arg(value));
            command.copies = *count;
            copiesGiven = true;
        }
    }
    return command;
}

constexpr auto BatchUsage =
    "--batch DOCUMENT --data TABLE [--header] (--pictures DIR | --print [--printer NAME] | --columns)";

// --batch DOCUMENT and its options in any order: each at most once, exactly one of the three outputs,
// a printer only for printing, and a table for every output but the list of columns.
CommandLine parseBatch(const QStringList& arguments) {
    const QString usage = QString::fromLatin1(BatchUsage);
    if (arguments.size() < 2 || arguments.at(1).startsWith(QLatin1String("--")))
        return invalid(QStringLiteral("--batch needs a document: ") + usage);
    CommandLine command;
    command.mode = CommandLine::Mode::Batch;
    command.document = arguments.at(1);
    QStringList given;
    int outputs = 0;
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        const bool takesValue = option == QLatin1String("--data") || option == QLatin1String("--pictures") ||
                                option == QLatin1String("--printer");
        const bool isFlag = option == QLatin1String("--header") || option == QLatin1String("--print") ||
                            option == QLatin1String("--columns");
        if (!takesValue && !isFlag)
            return invalid(QStringLiteral("unknown option %1 for --batch: %2").arg(option, usage));
        if (given.contains(option))
            return invalid(QStringLiteral("%1 is given twice").arg(option));
        given << option;
        QString value;
        if (takesValue) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
                return invalid(QStringLiteral("%1 needs a value: %2").arg(option, usage));
            value = arguments.at(++i);
        }
        if (option == QLatin1String("--data")) {
            command.table = value;
        } else if (option == QLatin1String("--header")) {
            command.header = true;
        } else if (option == QLatin1String("--printer")) {
            command.printer = value;
        } else {
            ++outputs;
            if (option == QLatin1String("--pictures")) {
                command.batchOutput = CommandLine::BatchOutput::Pictures;
                command.output = value;
            } else if (option == QLatin1String("--print")) {
                command.batchOutput = CommandLine::BatchOutput::Print;
            } else {
                command.batchOutput = CommandLine::BatchOutput::Columns;
            }
        }
    }
    if (outputs != 1)
        return invalid(QStringLiteral("--batch needs one of --pictures, --print and --columns: ") + usage);
    if (!command.printer.isEmpty() && command.batchOutput != CommandLine::BatchOutput::Print)
        return invalid(QStringLiteral("--printer goes with --print: ") + usage);
    if (command.table.isEmpty() && command.batchOutput != CommandLine::BatchOutput::Columns)
        return invalid(QStringLiteral("--batch needs a table: ") + usage);
    return command;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine command;
    if (arguments.isEmpty())
        return command;
    const QString& first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        command.mode = arguments.size() == 1 ? CommandLine::Mode::Help : CommandLine::Mode::Invalid;
        command.error = QStringLiteral("--help takes no arguments");
        return command;
    }
    if (first == QLatin1String("--export")) {
        if (arguments.size() != 3) {
            command.mode = CommandLine::Mode::Invalid;
            command.error =
                QStringLiteral("--export needs a document and a picture file: --export DOCUMENT OUT");
            return command;
        }
        command.mode = CommandLine::Mode::Export;
        command.document = arguments.at(1);
        command.output = arguments.at(2);
        return command;
    }
    if (first == QLatin1String("--print"))
        return parsePrint(arguments);
    if (first == QLatin1String("--batch"))
        return parseBatch(arguments);
    // pinvaro FILE: the designer with that document open.
    if (arguments.size() == 1 && !first.startsWith(u'-')) {
        command.document = first;
        return command;
    }
    command.mode = CommandLine::Mode::Invalid;
    command.error = QStringLiteral("unknown option %1 (pinvaro --help lists the options)").arg(first);
    return command;
}

QString commandLineHelp() {
    return QStringLiteral(
        "Usage: pinvaro                      start the label designer\n"
        "       pinvaro --export DOCUMENT OUT  write the label of DOCUMENT (.hdat) as a picture,\n"
        "                                      PNG or JPEG by OUT's extension (.png, .jpg, .jpeg)\n"
        "       pinvaro --print DOCUMENT [--printer NAME] [--copies N]\n"
        "                                      print the label of DOCUMENT on the printer NAME, or\n"
        "                                      on the default printer; N copies on a roll, the\n"
        "                                      further ones at the spacing of the settings file\n"
        "       pinvaro --batch DOCUMENT --data TABLE [--header]\n"
        "               (--pictures DIR | --print [--printer NAME] | --columns)\n"
        "                                      one label of DOCUMENT per line of TABLE (CSV or\n"
        "                                      tab-separated, UTF-8 or GB18030), its fields in the\n"
        "                                      label's columns; --header skips the first line.\n"
        "                                      --pictures writes one PNG per line into DIR and\n"
        "                                      lists the files; --print prints one job per line on\n"
        "                                      the printer NAME or the default printer; --columns\n"
        "                                      lists the columns' kinds and designed contents\n"
        "       pinvaro --help                 show this text\n"
        "Headless modes show no window and need no display. Exit status 0 on success; 1 with\n"
        "one line on standard error when an option is wrong or the work cannot be done, and\n"
        "when standard output cannot take the results (each lost line is on standard error).");
}

int runHeadless(const CommandLine& command, int argc, char** argv) {
    switch (command.mode) {
    case CommandLine::Mode::Designer:
        return 1;
    case CommandLine::Mode::Invalid:
        return fail(command.error);
    case CommandLine::Mode::Help:
        return printResultText(commandLineHelp()) ? 0 : 1;
    case CommandLine::Mode::Export:
    case CommandLine::Mode::Print:
    case CommandLine::Mode::Batch:
        break;
    }
    // No window is ever shown: the offscreen platform draws without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(discardQtMessage);
    QGuiApplication application(argc, argv);
    if (command.mode == CommandLine::Mode::Batch)
        return runHeadlessBatch(command);
    if (command.mode == CommandLine::Mode::Print) {
        const DocumentPrinted printed = printDocument(command.document, command.printer, command.copies);
        const bool told = printResultLines(printed.jobs);
        if (printed.error)
            return fail(*printed.error);
        return told ? 0 : 1;
    }
    if (const std::optional<QString> error = exportDocumentPicture(command.document, command.output))
        return fail(*error);
    return printResultLines({command.output}) ? 0 : 1;
}
