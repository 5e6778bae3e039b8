// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/ConsoleLines.h"
#include "app/DocumentPdf.h"
#include "app/DocumentPrinting.h"
#include "app/HeadlessBatch.h"
#include "base/QtProgramOptions.h"
#include "designer/LabelSession.h"
#include "documents/PictureExport.h"
#include "platform/CupsServer.h"
#include "printing/LabelFields.h"
#include "printing/LabelPdf.h"
#include "qr/QrGenerator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Turns the typed arguments into one CommandLine value and runs the headless mode it names.
// parseCommandLine lets Qt split the arguments, refuses repeats and hands --print and --batch to
// checkPrint and checkBatch, which give back either a filled command or an Invalid one with a
// one-line message. Parsing prints nothing itself: runHeadless later writes that message and turns
// the outcome into an exit status. It prepares the print server, platform and message handler
// before it creates the application object, which the export, print and batch work then runs
// under.
int fail(const QString& message) {
    return failLine(message);
}

// Qt reports some failures as warnings of its own; the program's one line already says what failed.
void discardQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Starts from a fresh command, so values already collected by a check are dropped once an error is
// found.
CommandLine invalid(const QString& error) {
    CommandLine command;
    command.mode = CommandLine::Mode::Invalid;
    command.error = error;
    return command;
}

// A count of copies as typed: a whole number from 1 up, digits only.
std::optional<int> copyCount(const QString& text) {
    // Nine digits at most keep the number below the limit of int, so toInt cannot overflow:
    // 999999999 passes, while 0000000001 is refused for its length. The digit test is needed
    // because toInt alone would also take a sign or surrounding spaces.
    if (text.isEmpty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int count = text.toInt();
    return count >= 1 ? std::optional(count) : std::nullopt;
}

// A printer's name, or a queue of another server written as CUPS writes its address; empty when it
// is one, else what is wrong.
QString printerProblem(const QString& printer) {
    // Only text that looks like an address has to parse as one. Any other name passes here without
    // a check that such a printer exists.
    if (looksLikeQueueAddress(printer) && !parseQueueAddress(printer))
        return QStringLiteral("--printer needs a queue's name or ipp://HOST:PORT/printers/QUEUE: %1")
            .arg(printer);
    return QString();
}

// The program's own options; each name is what --help and the manual page list.
struct Options {
    // Where an option has two names the long one must come last, because messages and
    // ownOptionsGiven take names().constLast(). The third argument, where present, is what makes
    // an option take a value.
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    QCommandLineOption version{QStringLiteral("version"), QString()};
    QCommandLineOption exportPicture{QStringLiteral("export"), QString()};
    QCommandLineOption print{QStringLiteral("print"), QString()};
    QCommandLineOption batch{QStringLiteral("batch"), QString()};
    QCommandLineOption data{QStringLiteral("data"), QString(), QStringLiteral("TABLE")};
    QCommandLineOption header{QStringLiteral("header"), QString()};
    QCommandLineOption pictures{QStringLiteral("pictures"), QString(), QStringLiteral("DIR")};
    QCommandLineOption columns{QStringLiteral("columns"), QString()};
    QCommandLineOption pdf{QStringLiteral("pdf"), QString(), QStringLiteral("FILE")};
    QCommandLineOption printer{QStringLiteral("printer"), QString(), QStringLiteral("NAME")};
    QCommandLineOption copies{QStringLiteral("copies"), QString(), QStringLiteral("N")};
    QCommandLineOption rows{QStringLiteral("rows"), QString(), QStringLiteral("FROM-TO")};
    QCommandLineOption quantityColumn{QStringLiteral("quantity-column"), QString(), QStringLiteral("COLUMN")};
    QCommandLineOption map{QStringLiteral("map"), QString(), QStringLiteral("ELEMENT=HEADER")};
    QCommandLineOption jobs{QStringLiteral("jobs"), QString(), QStringLiteral("N")};
    QCommandLineOption serial{QStringLiteral("serial"), QString(), QStringLiteral("COLUMN=PATTERN")};

    // The pointers lead into this object, so it must outlive the list, and repeatedOption compares
    // them with the addresses of map and serial. A new option has to be added here too, or the
    // parser never learns of it and treats it as unknown.
    std::vector<const QCommandLineOption*> all() const {
        return {&help,           &version,  &exportPicture, &print,   &batch,  &data,
                &header,         &pictures, &columns,       &printer, &copies, &rows,
                &quantityColumn, &map,      &jobs,          &serial,  &pdf};
    }
};

// The option as the user typed it, "--data" for "data", so a message names what is on the line.
QString spelled(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// How an unknown option was written on the command line: "--bogus" for "bogus", the value cut off.
QString typedSpelling(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments) {
        // Whatever follows a bare -- is a document name, even if it starts with a dash, so the
        // search ends there.
        if (argument == QLatin1String("--"))
            break;
        QString bare = argument;
        while (bare.startsWith(u'-'))
            bare.remove(0, 1);
        // For --bogus=3 the stripped text is bogus=3, its part before the equals sign matches, and
        // --bogus is returned with the dashes the user typed. The dash test keeps a document
        // called bogus from matching.
        if (bare.section(u'=', 0, 0) == name && argument.startsWith(u'-'))
            return argument.section(u'=', 0, 0);
    }
    return spelled(name);
}

// An option given more than once, named as typed; empty when each came once.
QString repeatedOption(const QCommandLineParser& parser, const Options& options) {
    // Qt lists a name once for each time it was met, so duplicates can be counted from this list.
    const QStringList given = parser.optionNames();
    for (const QCommandLineOption* option : options.all()) {
        // Each --map names a column of its own, and so does each --serial.
        if (option == &options.map || option == &options.serial)
            continue;
        // Counts are summed over all names of an option: -h together with --help gives 1 + 1 = 2
        // and is reported as --help.
        qsizetype count = 0;
        for (const QString& name : option->names())
            count += given.count(name);
        if (count > 1)
            return spelled(option->names().constLast());
    }
    return {};
}

// The program's own options given, by their long names, in the order typed.
QStringList ownOptionsGiven(const QCommandLineParser& parser, const Options& options) {
    QStringList names;
    // Qt's own options match nothing in all() and drop out, so the mode checks that count or
    // inspect the result are not disturbed by a -platform on the line.
    for (const QString& name : parser.optionNames()) {
        for (const QCommandLineOption* option : options.all())
            if (option->names().contains(name))
                names << option->names().constLast();
    }
    return names;
}

// Foreign options are looked for first, so a misplaced one is named even when the document is
// missing too. The first problem found ends the check.
CommandLine checkPrint(const QCommandLineParser& parser, const Options& options, const QStringList& given) {
    const QString usage = QStringLiteral("--print DOCUMENT [--printer NAME] [--copies N]");
    for (const QString& name : given)
        if (name != QLatin1String("print") && name != QLatin1String("printer") &&
            name != QLatin1String("copies"))
            return invalid(QStringLiteral("unknown option %1 for --print: %2").arg(spelled(name), usage));
    const QStringList documents = parser.positionalArguments();
    if (documents.size() != 1)
        return invalid(QStringLiteral("--print needs a document: ") + usage);
    CommandLine command;
    command.mode = CommandLine::Mode::Print;
    command.document = documents.first();
    // An empty printer in the command stands for the default printer. An explicitly empty value is
    // therefore refused instead of quietly printing there.
    if (parser.isSet(options.printer)) {
        command.printer = parser.value(options.printer);
        if (command.printer.isEmpty())
            return invalid(QStringLiteral("--printer needs a printer's name"));
        if (const QString problem = printerProblem(command.printer); !problem.isEmpty())
            return invalid(problem);
    }
    // Without --copies the command keeps its default of 1.
    if (parser.isSet(options.copies)) {
        const QString value = parser.value(options.copies);
        const std::optional<int> count = copyCount(value);
        if (!count)
            return invalid(QStringLiteral("--copies needs a whole number from 1: %1").arg(value));
        command.copies = *count;
    }
    return command;
}

constexpr auto BatchUsage =
    "--batch DOCUMENT --data TABLE [--header] [--rows FROM-TO] [--quantity-column COLUMN] "
    "[--map ELEMENT=HEADER ...] [--serial COLUMN=PATTERN ...] "
    "(--pictures DIR [--jobs N] | --pdf FILE | --print [--printer NAME] | --columns)";

// Exactly one of the three outputs, a printer only for printing, and a table for every output but the
// list of columns.
CommandLine checkBatch(const QCommandLineParser& parser, const Options& options, const QStringList& given) {
    const QString usage = QString::fromLatin1(BatchUsage);
    // The list leaves out --export and --copies, so either of them beside --batch is refused as
    // unknown for this mode.
    const QStringList allowed{
        QStringLiteral("batch"),    QStringLiteral("data"),  QStringLiteral("header"),
        QStringLiteral("pictures"), QStringLiteral("print"), QStringLiteral("columns"),
        QStringLiteral("printer"),  QStringLiteral("rows"),  QStringLiteral("quantity-column"),
        QStringLiteral("map"),      QStringLiteral("jobs"),  QStringLiteral("serial"),
        QStringLiteral("pdf")};
    for (const QString& name : given)
        if (!allowed.contains(name))
            return invalid(QStringLiteral("unknown option %1 for --batch: %2").arg(spelled(name), usage));
    const QStringList documents = parser.positionalArguments();
    if (documents.size() != 1)
        return invalid(QStringLiteral("--batch needs a document: ") + usage);
    // Later steps read an empty string as an option that was not given, so a typed but empty
    // value, as in --data=, has to be caught here. --jobs, --map and --serial are missing from the
    // list because their own parsing below deals with their values.
    for (const QCommandLineOption* option : {&options.data, &options.pictures, &options.printer,
                                             &options.rows, &options.quantityColumn, &options.pdf})
        if (parser.isSet(*option) && parser.value(*option).isEmpty())
            return invalid(
                QStringLiteral("%1 needs a value: %2").arg(spelled(option->names().constLast()), usage));
    CommandLine command;
    command.mode = CommandLine::Mode::Batch;
    command.document = documents.first();
    // value() gives an empty string for an option that is not on the line, which the tests on
    // table and printer below rely on.
    command.table = parser.value(options.data);
    command.header = parser.isSet(options.header);
    command.printer = parser.value(options.printer);
    // Each output option raises the count and overwrites batchOutput, so batchOutput means
    // something only once the count is known to be 1. --pdf with --print counts 2 and is refused.
    // With none the count is 0, and the check also keeps the default, Columns, from passing for a
    // choice.
    int outputs = 0;
    if (parser.isSet(options.pictures)) {
        ++outputs;
        command.batchOutput = CommandLine::BatchOutput::Pictures;
        command.output = parser.value(options.pictures);
    }
    if (parser.isSet(options.pdf)) {
        ++outputs;
        command.batchOutput = CommandLine::BatchOutput::Pdf;
        command.output = parser.value(options.pdf);
    }
    if (parser.isSet(options.print)) {
        ++outputs;
        command.batchOutput = CommandLine::BatchOutput::Print;
    }
    if (parser.isSet(options.columns)) {
        ++outputs;
        command.batchOutput = CommandLine::BatchOutput::Columns;
    }
    if (outputs != 1)
        return invalid(QStringLiteral("--batch needs one of --pictures, --pdf, --print and --columns: ") +
                       usage);
    // Has to follow the count of outputs, since batchOutput is not settled before it. The same
    // holds for the checks on --jobs and the table.
    if (!command.printer.isEmpty() && command.batchOutput != CommandLine::BatchOutput::Print)
        return invalid(QStringLiteral("--printer goes with --print: ") + usage);
    if (parser.isSet(options.jobs)) {
        if (command.batchOutput != CommandLine::BatchOutput::Pictures)
            return invalid(QStringLiteral("--jobs goes with --pictures: ") + usage);
        const QString value = parser.value(options.jobs);
        // The rule for copies serves for threads as well, so 0 is refused here. That leaves 0 in
        // the command to mean that --jobs was not given.
        const std::optional<int> count = copyCount(value);
        if (!count)
            return invalid(QStringLiteral("--jobs needs a whole number from 1: %1").arg(value));
        command.jobs = *count;
    }
    if (const QString problem = printerProblem(command.printer); !problem.isEmpty())
        return invalid(problem);
    if (command.table.isEmpty() && command.batchOutput != CommandLine::BatchOutput::Columns)
        return invalid(QStringLiteral("--batch needs a table: ") + usage);
    if (command.batchOutput == CommandLine::BatchOutput::Columns) {
        // These options shape the labels made from table lines, and --columns makes none. --data
        // and --header are still accepted beside it.
        for (const QCommandLineOption* option :
             {&options.rows, &options.quantityColumn, &options.map, &options.serial})
            if (parser.isSet(*option))
                return invalid(QStringLiteral("%1 goes with a table: %2")
                                   .arg(spelled(option->names().constLast()), usage));
    }
    if (parser.isSet(options.rows)) {
        const QString value = parser.value(options.rows);
        const std::optional<RowRange> range = parseRowRange(value);
        if (!range)
            return invalid(QStringLiteral("--rows needs label rows from 1 as FROM-TO, FROM-, -TO or ROW: %1")
                               .arg(value));
        // The flag is kept next to the range so that later code can tell a range the user asked
        // for from the default one.
        command.rows = *range;
        command.rowsGiven = true;
    }
    // Stored as typed. Whether such a header or number exists can't be told here, because the
    // table has not been read.
    command.quantityColumn = parser.value(options.quantityColumn);
    for (const QString& value : parser.values(options.map)) {
        // The first equals sign splits the text, so 3=Price=Net maps element 3 to the header
        // Price=Net. A position of -1 (no sign), 0 (no element) or the last character (no header)
        // is refused, which also guarantees that both parts stored below are non-empty.
        const qsizetype equals = value.indexOf(u'=');
        if (equals <= 0 || equals == value.size() - 1)
            return invalid(QStringLiteral("--map needs ELEMENT=HEADER: %1").arg(value));
        // The header flag was read before this loop, so --map may stand before --header on the
        // line.
        if (!command.header)
            return invalid(QStringLiteral("--map goes with --header: the header line names the columns"));
        command.mappings.push_back({value.first(equals), value.mid(equals + 1)});
    }
    for (const QString& value : parser.values(options.serial)) {
        const std::optional<ColumnSerial> serial = parseColumnSerial(value);
        if (!serial)
            return invalid(
                QStringLiteral("--serial needs COLUMN=PREFIX{START[,STEP[,DIGITS]]}SUFFIX, a column "
                               "from 1 and whole numbers of at most 15 digits: %1")
                    .arg(value));
        // repeatedOption lets --serial repeat, so two patterns for the same column have to be
        // found here. Numbering columns 2 and 3 is fine; numbering column 2 twice is refused, even
        // with identical patterns.
        for (const ColumnSerial& earlier : command.serials)
            if (earlier.column == serial->column)
                return invalid(QStringLiteral("--serial is given twice for column %1").arg(serial->column));
        command.serials.push_back(*serial);
    }
    return command;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    Options options;
    // The long-option mode set below matters because Qt's default would split -style into the
    // single letters s, t, y, l and e.
    QCommandLineParser parser;
    // -platform, -style: Qt's own options are written with one dash and are whole words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QCommandLineOption* option : options.all())
        parser.addOption(*option);
    // Qt's own options are taken by the application object when the designer starts. Accepted in
    // every mode; the headless modes always run without a display, whatever is asked here.
    for (const char* qt : QtValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(qt), QString(), QStringLiteral("VALUE")));
    // These take no value, so a word after one of them still counts as a document, whereas the
    // word after one of the value options above is consumed by it.
    for (const char* qt : QtFlagOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(qt), QString()));

    // parse() only reports failure, whereas process() would print a message and end the program
    // itself. Qt skips the first entry as the program's name, which arguments does not hold, so
    // one is put in front; without it the first real argument would be lost.
    if (!parser.parse(QStringList(QStringLiteral("pinvaro")) + arguments)) {
        // Unknown options are reported ahead of Qt's other errors, and only the first of them is
        // named, to keep the message to one line.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return invalid(QStringLiteral("unknown option %1 (pinvaro --help lists the options)")
                               .arg(typedSpelling(arguments, unknown.first())));
        // A value missing at the end, or one given to an option that takes none ("--header=x").
        QString text = parser.errorText();
        // Qt words its errors as sentences. Without the full stop and the capital, "Missing value
        // after '--data'." reads like the program's own messages.
        if (text.endsWith(u'.'))
            text.chop(1);
        // Guards the access to the first character, which an empty text does not have.
        if (!text.isEmpty())
            text[0] = text.at(0).toLower();
        return invalid(text);
    }
    // Done before a mode is chosen, so the rule holds for every mode, and the checks that follow
    // may read a single value per option.
    if (const QString repeated = repeatedOption(parser, options); !repeated.isEmpty())
        return invalid(QStringLiteral("%1 is given twice").arg(repeated));

    const QStringList given = ownOptionsGiven(parser, options);
    CommandLine command;
    for (const QCommandLineOption* alone : {&options.help, &options.version}) {
        if (!parser.isSet(*alone))
            continue;
        // The option itself is the one entry allowed in given, so --help --print or --version with
        // a document is refused. Qt's own options are not in that list and do no harm here.
        if (given.size() != 1 || !parser.positionalArguments().isEmpty())
            return invalid(QStringLiteral("%1 takes no arguments").arg(spelled(alone->names().constLast())));
        command.mode = alone == &options.help ? CommandLine::Mode::Help : CommandLine::Mode::Version;
        return command;
    }
    // Comes before the tests for --print and --export, because --print beside --batch names an
    // output and not a mode. --export beside --batch ends up in checkBatch, which refuses it.
    if (parser.isSet(options.batch))
        return checkBatch(parser, options, given);
    if (parser.isSet(options.exportPicture) && parser.isSet(options.print))
        return invalid(QStringLiteral("--export and --print are two modes: give one"));
    if (parser.isSet(options.print))
        return checkPrint(parser, options, given);
    if (parser.isSet(options.exportPicture)) {
        // A count of 1 means --export is the only one of the program's options on the line. The
        // two positional arguments are taken in order, document first and picture second.
        if (given.size() != 1 || parser.positionalArguments().size() != 2)
            return invalid(
                QStringLiteral("--export needs a document and a picture file: --export DOCUMENT OUT"));
        command.mode = CommandLine::Mode::Export;
        command.document = parser.positionalArguments().at(0);
        command.output = parser.positionalArguments().at(1);
        return command;
    }
    // The designer, with the document named (if any) open.
    if (!given.isEmpty())
        return invalid(QStringLiteral("%1 goes with --print or --batch (pinvaro --help lists the options)")
                           .arg(spelled(given.first())));
    // The mode is still Designer, the default of CommandLine, and an empty document means that
    // none was named.
    const QStringList documents = parser.positionalArguments();
    if (documents.size() > 1)
        return invalid(QStringLiteral("the designer opens one document at a time: pinvaro [DOCUMENT]"));
    if (!documents.isEmpty())
        command.document = documents.first();
    return command;
}

// Written by hand and not built from Options, so a change to an option or to the checks above has
// to be carried over here. The lines are broken and indented in the text itself, since
// printResultText writes it as it stands.
QString commandLineHelp() {
    return QStringLiteral(
        "Usage: pinvaro [DOCUMENT]           start the label designer, with DOCUMENT (.hdat) open\n"
        "       pinvaro --export DOCUMENT OUT  write the label of DOCUMENT (.hdat) as a picture or\n"
        "                                      a PDF by OUT's extension (.png, .jpg, .jpeg, .pdf)\n"
        "       pinvaro --print DOCUMENT [--printer NAME] [--copies N]\n"
        "                                      print the label of DOCUMENT on the printer NAME, or\n"
        "                                      on the default printer; N copies on a roll, the\n"
        "                                      further ones at the spacing of the settings file\n"
        "       pinvaro --batch DOCUMENT --data TABLE [--header] [--rows FROM-TO]\n"
        "               [--quantity-column COLUMN] [--map ELEMENT=HEADER ...]\n"
        "               [--serial COLUMN=PREFIX{START[,STEP[,DIGITS]]}SUFFIX ...]\n"
        "               (--pictures DIR [--jobs N] | --pdf FILE | --print [--printer NAME] |\n"
        "               --columns)\n"
        "                                      one label of DOCUMENT per line of TABLE (CSV or\n"
        "                                      tab-separated, UTF-8 or GB18030; - for standard\n"
        "                                      input), its fields in the label's columns; --header\n"
        "                                      skips the first line. --rows prints only those\n"
        "                                      label rows (5-120, 5-, -120, 7); --quantity-column\n"
        "                                      prints each line as many times as that column\n"
        "                                      (a header's name or a number) says; --map lets\n"
        "                                      the element (its number or name in --columns) take\n"
        "                                      the column of that header; --serial numbers the\n"
        "                                      labels in that column (from 1 as in --columns),\n"
        "                                      from START in steps of STEP (1), zero-padded to\n"
        "                                      DIGITS digits. --pictures writes one\n"
        "                                      PNG per label into DIR and lists the files, made by\n"
        "                                      N threads side by side (--jobs; by default a few\n"
        "                                      for a short table, up to one per core for a long\n"
        "                                      one, at most 64); --pdf writes FILE, a PDF of\n"
        "                                      one page per label; --print prints the run as one\n"
        "                                      job of a page per label on the printer NAME (a\n"
        "                                      queue, or ipp://HOST:PORT/printers/QUEUE) or the\n"
        "                                      default printer; --columns lists the columns' kinds,\n"
        "                                      designed contents and machine kind names\n"
        "       pinvaro -h | --help            show this text\n"
        "       pinvaro --version              show the program's version\n"
        "Options may come in any order and take their values as --data TABLE or --data=TABLE;\n"
        "-- ends the options (for a document whose name starts with -). Qt's own options\n"
        "(-platform, -style, ...) are accepted by the designer and ignored by the headless modes.\n"
        "Headless modes show no window and need no display. Exit status 0 on success; 1 with\n"
        "one line on standard error when an option is wrong or the work cannot be done, and\n"
        "when standard output cannot take the results (each lost line is on standard error);\n"
        "for --batch 2 when every label was made but some elements or lines were left out, each\n"
        "one line on standard error.");
}

// The version is glued to the name at compile time, so PINVARO_VERSION has to be a string literal.
QString commandLineVersion() {
    return QStringLiteral("pinvaro " PINVARO_VERSION);
}

// Help, Version and Invalid return from the switch before any application object exists. Export,
// Print and Batch leave the switch and share the set-up below it.
int runHeadless(const CommandLine& command, int argc, char** argv) {
    switch (command.mode) {
    // The designer is not started from here, so this mode returns the failure status without a
    // message.
    case CommandLine::Mode::Designer:
        return 1;
    case CommandLine::Mode::Invalid:
        return fail(command.error);
    case CommandLine::Mode::Help:
        // A false result means that standard output did not take the text, which has to show in
        // the exit status.
        return printResultText(commandLineHelp()) ? 0 : 1;
    case CommandLine::Mode::Version:
        return printResultText(commandLineVersion()) ? 0 : 1;
    case CommandLine::Mode::Export:
    case CommandLine::Mode::Print:
    case CommandLine::Mode::Batch:
        break;
    }
    // A queue of another server: that server answers every question of the run, as CUPS_SERVER
    // would make it, and the job goes to its queue.
    CommandLine run = command;
    // Works on the copy because command is const and the printer is cut down to the queue's name.
    // The server is chosen before batch or print begins, so their first question already goes to
    // it; a plain printer name yields no value here and stays as it is.
    if (const std::optional<RemoteQueue> remote = parseQueueAddress(command.printer)) {
        useCupsServerOf(*remote);
        run.printer = remote->queue;
    }
    // No window is ever shown: the offscreen platform draws without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // In place before the application object is created, so that warnings from its start are
    // dropped as well.
    qInstallMessageHandler(discardQtMessage);
    // Only the program's name reaches Qt, so a -platform on the line cannot ask for a display.
    int qtArgc = std::min(argc, 1);
    // Qt keeps a reference to the count, so qtArgc has to be a variable that lives as long as the
    // application. The minimum leaves an argc of 0 at 0 and cuts any larger one to 1.
    QGuiApplication application(qtArgc, argv);
    // The batch run settles its own exit status, which is passed on unchanged.
    if (run.mode == CommandLine::Mode::Batch)
        return runHeadlessBatch(run);
    if (run.mode == CommandLine::Mode::Print) {
        const DocumentPrinted printed = printDocument(run.document, run.printer, run.copies);
        for (const QString& notice : printed.notices)
            printLine(stderr, QStringLiteral("pinvaro: ") + notice);
        // The jobs are written out before the error is looked at, because a result can hold both.
        // A caller then still learns of jobs that were handed over before the failure.
        const bool told = printResultLines(printed.jobs);
        if (printed.error)
            return fail(*printed.error);
        return told ? 0 : 1;
    }
    // A value here is the error message, and an empty optional means the file was written. The
    // extension of the output name alone decides between PDF and picture.
    const std::optional<QString> error =
        isPdfFileName(command.output)
            ? exportDocumentPdf(command.document, command.output)
            : exportDocumentPicture(command.document, command.output, [](LabelSession& session) {
                  // The session is passed in by exportDocumentPicture; the callback only turns it
                  // into a picture, with a generator that lives for that one call.
                  QrGenerator generator;
                  return filledLabelPicture(session, generator);
              });
    if (error)
        return fail(*error);
    // The path is the result line and appears only after a successful export. If it cannot be
    // written the status is 1, although the file exists.
    return printResultLines({command.output}) ? 0 : 1;
}
