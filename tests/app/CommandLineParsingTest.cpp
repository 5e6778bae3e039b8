// SPDX-License-Identifier: GPL-3.0-or-later
// How pinvaro reads its command line: the modes, options in any order, --opt=value, Qt's own options
// and a document for the designer.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Mode = CommandLine::Mode;
using Output = CommandLine::BatchOutput;

// Runs tables of argument lists through parseCommandLine and compares the CommandLine it returns.
// One test expects a mode with its values filled in, the other expects Mode::Invalid with a
// message naming the problem. Accepted is a row of the first table, filled by position, so a field
// added in the middle would shift the values of existing rows. The rows share no state and their
// order does not matter.
struct Accepted {
    const char* name;
    // The program's own name is not included, so a plain start of the designer is an empty list.
    QStringList arguments;
    Mode mode;
    QString document;
    // From here on the fields have defaults, so a row can stop at the last value it cares about. A
    // row that needs a later one fills the gap with {}, which for a QString equals an empty
    // string.
    QString table = QString();
    QString output = QString();
    QString printer = QString();
    int copies = 1;
    // The batchColumns row relies on this default. It also shows that --columns works without
    // --data, while --pictures without a table is refused below.
    Output batchOutput = Output::Columns;
    bool header = false;
    // Zero is what a batch row expects when --jobs is not given. It cannot be asked for, as --jobs
    // 0 is refused.
    int jobs = 0;
};

// A word's meaning can depend on its neighbours. In "-platform offscreen -reverse label.hdat",
// offscreen is taken as the value of -platform, so label.hdat is the only document. After "--", a
// name with a leading dash is a document too. With --batch, --print selects the output and is not
// a second mode.
TEST(CommandLineParsing, AcceptedLines) {
    const Accepted cases[] = {
        {"designer", {}, Mode::Designer, {}},
        {"designerWithDocument", {"label.hdat"}, Mode::Designer, "label.hdat"},
        {"qtOptionsBeforeTheDocument",
         {"-platform", "offscreen", "-reverse", "label.hdat"},
         Mode::Designer,
         "label.hdat"},
        {"qtOptionWithEquals", {"label.hdat", "-style=fusion"}, Mode::Designer, "label.hdat"},
        {"documentWithADash", {"--", "-label.hdat"}, Mode::Designer, "-label.hdat"},
        {"help", {"--help"}, Mode::Help, {}},
        {"shortHelp", {"-h"}, Mode::Help, {}},
        {"version", {"--version"}, Mode::Version, {}},
        {"export", {"--export", "a.hdat", "a.png"}, Mode::Export, "a.hdat", {}, "a.png"},
        {"print", {"--print", "a.hdat"}, Mode::Print, "a.hdat"},
        {"printOptionsFirstAndWithEquals",
         {"--copies=3", "--printer=Zebra", "--print", "a.hdat"},
         Mode::Print,
         "a.hdat",
         {},
         {},
         "Zebra",
         3},
        {"batchPictures",
         {"--batch", "a.hdat", "--data", "t.csv", "--header", "--pictures", "out"},
         Mode::Batch,
         "a.hdat",
         "t.csv",
         "out",
         {},
         1,
         Output::Pictures,
         true},
        {"batchAnyOrderEquals",
         {"--pictures=out", "--data=t.csv", "a.hdat", "--batch"},
         Mode::Batch,
         "a.hdat",
         "t.csv",
         "out",
         {},
         1,
         Output::Pictures},
        {"batchPrint",
         {"--batch", "a.hdat", "--print", "--data", "t.csv", "--printer", "Zebra"},
         Mode::Batch,
         "a.hdat",
         "t.csv",
         {},
         "Zebra",
         1,
         Output::Print},
        {"batchColumns", {"--columns", "--batch", "a.hdat"}, Mode::Batch, "a.hdat"},
        {"batchPicturesOnJobs",
         {"--batch", "a.hdat", "--data", "t.csv", "--jobs=3", "--pictures", "out"},
         Mode::Batch,
         "a.hdat",
         "t.csv",
         "out",
         {},
         1,
         Output::Pictures,
         false,
         3},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine command = parseCommandLine(c.arguments);
        // A wrong mode ends the whole test here, so later rows do not run. The parser's error is
        // printed because an unexpected Mode::Invalid is explained there.
        ASSERT_EQ(command.mode, c.mode) << command.error.toStdString();
        EXPECT_EQ(command.document, c.document);
        EXPECT_EQ(command.table, c.table);
        EXPECT_EQ(command.output, c.output);
        EXPECT_EQ(command.printer, c.printer);
        EXPECT_EQ(command.copies, c.copies);
        // Only batch rows state these three values. Other rows carry just the struct's defaults,
        // which say nothing about what the parser returns.
        if (c.mode == Mode::Batch) {
            EXPECT_EQ(command.batchOutput, c.batchOutput);
            EXPECT_EQ(command.header, c.header);
            EXPECT_EQ(command.jobs, c.jobs);
        }
    }
}

// Several rows also fix which complaint wins. "--data=x -bogus" must report the unknown option,
// though --data without a mode is an error by itself, and "--version --print a.hdat" must say that
// --version takes no arguments, not that there are two modes.
TEST(CommandLineParsing, RefusedLinesSayWhatIsWrong) {
    const struct {
        QStringList arguments;
        const char* error; // a part of the message
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--data=x", "-bogus"}, "unknown option -bogus"},
        {{"one.hdat", "two.hdat"}, "one document"},
        {{"--data", "t.csv"}, "--data goes with"},
        {{"--help", "x"}, "--help takes no arguments"},
        {{"--version", "--print", "a.hdat"}, "--version takes no arguments"},
        {{"--export", "a.hdat"}, "--export needs a document and a picture file"},
        {{"--export", "a.hdat", "a.png", "--header"}, "--export needs"},
        {{"--export", "a.hdat", "a.png", "--print"}, "two modes"},
        {{"--print", "a.hdat", "--copies", "0"}, "--copies needs a whole number from 1"},
        {{"--print", "a.hdat", "--copies=2", "--copies=3"}, "--copies is given twice"},
        {{"--print", "a.hdat", "--printer="}, "--printer needs a printer's name"},
        {{"--print", "a.hdat", "--data", "t.csv"}, "unknown option --data for --print"},
        {{"--print", "a.hdat", "--printer"}, "missing value"},
        {{"--batch", "a.hdat", "--header=yes", "--columns"}, "unexpected value"},
        {{"--batch", "a.hdat", "--data", "t.csv"}, "one of --pictures, --pdf, --print and --columns"},
        {{"--batch", "a.hdat", "--data", "t.csv", "--pictures", "o", "--columns"}, "one of --pictures"},
        {{"--batch", "a.hdat", "--pictures", "o"}, "--batch needs a table"},
        {{"--batch", "a.hdat", "--columns", "--printer", "Z"}, "--printer goes with --print"},
        {{"--batch", "a.hdat", "--columns", "--copies", "2"}, "unknown option --copies for --batch"},
        {{"--batch", "a.hdat", "--data", "t.csv", "--pictures", "o", "--jobs", "0"},
         "--jobs needs a whole number"},
        {{"--batch", "a.hdat", "--data", "t.csv", "--pictures", "o", "--jobs=two"},
         "--jobs needs a whole number"},
        {{"--batch", "a.hdat", "--data", "t.csv", "--print", "--jobs", "2"}, "--jobs goes with --pictures"},
        {{"--print", "a.hdat", "--jobs", "2"}, "unknown option --jobs for --print"},
    };
    for (const auto& c : cases) {
        // These rows have no name, so the joined arguments identify the failing one.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine command = parseCommandLine(c.arguments);
        EXPECT_EQ(command.mode, Mode::Invalid);
        // Matching a fragment without regard to case lets the rest of the wording change without
        // touching the table.
        EXPECT_TRUE(command.error.contains(QLatin1String(c.error), Qt::CaseInsensitive))
            << command.error.toStdString();
        // The message has to stay on one line.
        EXPECT_FALSE(command.error.contains(u'\n'));
    }
}

} // namespace
