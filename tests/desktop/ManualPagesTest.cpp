// SPDX-License-Identifier: GPL-3.0-or-later
// The manual pages stay in step with the programs: the options each --help lists are the options its
// page describes, and every one of them is one the program takes.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// "-x" and "--word" where they stand as options: at the start of a line or after a blank, bracket, bar
// or comma, so that "tab-separated" or "1-40" are no options.
QSet<QString> optionsIn(const QString& text) {
    static const QRegularExpression option(QStringLiteral("(?:^|[\\s\\[(|,])(--?[a-z][a-z-]*)"),
                                           QRegularExpression::MultilineOption);
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

// The options a page describes: the tags of its OPTIONS section, troff's escapes removed.
QSet<QString> optionsOfPage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QString tags;
    bool inOptions = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String(".SH")))
            inOptions = lines.at(i) == QLatin1String(".SH OPTIONS");
        if (inOptions && lines.at(i) == QLatin1String(".TP") && i + 1 < lines.size()) {
            QString tag = lines.at(i + 1);
            tag.replace(QLatin1String("\\-"), QLatin1String("-"));
            tag.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]|^\\.B[IR]? ")));
            tags += tag + u'\n';
        }
    }
    return optionsIn(tags);
}

QStringList sorted(const QSet<QString>& set) {
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

struct Program {
    const char* name;
    QString tool;
    QString page;
    QStringList notRunAlone; // options that would start the designer's window
};

class ManualPagesTest : public ::testing::TestWithParam<Program> {};

TEST_P(ManualPagesTest, HelpAndPageListTheSameOptionsAndTheProgramTakesThem) {
    const Program& p = GetParam();
    const ToolRun help = runTool(p.tool, {QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0) << help.err.constData();
    const QSet<QString> listed = optionsIn(QString::fromUtf8(help.out));
    const QSet<QString> described = optionsOfPage(p.page);
    EXPECT_GT(described.size(), 5);
    EXPECT_EQ(sorted(listed), sorted(described));

    for (const QString& option : sorted(described)) {
        if (p.notRunAlone.contains(option))
            continue;
        SCOPED_TRACE(option.toStdString());
        const ToolRun alone = runTool(p.tool, {option});
        EXPECT_FALSE(alone.err.contains("unknown option")) << alone.err.constData();
    }
    // The check above can tell: an option of neither is refused as unknown.
    EXPECT_TRUE(runTool(p.tool, {QStringLiteral("--colour")}).err.contains("unknown option --colour"));
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPagesTest,
                         ::testing::Values(Program{"pinvaro",
                                                   QStringLiteral(PINVARO_TOOL),
                                                   QStringLiteral(PINVARO_DESKTOP_DIR "/pinvaro.1"),
                                                   {QStringLiteral("-platform"), QStringLiteral("-style")}},
                                           Program{"pinvaroQr",
                                                   QStringLiteral(PINVARO_QR_TOOL),
                                                   QStringLiteral(PINVARO_DESKTOP_DIR "/pinvaro-qr.1"),
                                                   {}}),
                         [](const ::testing::TestParamInfo<Program>& program) {
                             return std::string(program.param.name);
                         });

TEST(VersionTest, BothProgramsTellTheirVersionOnOneLine) {
    for (const auto& [tool, expected] :
         {std::pair{QStringLiteral(PINVARO_TOOL), QByteArray("pinvaro " PINVARO_VERSION "\n")},
          std::pair{QStringLiteral(PINVARO_QR_TOOL), QByteArray("pinvaro-qr " PINVARO_VERSION "\n")}}) {
        const ToolRun version = runTool(tool, {QStringLiteral("--version")});
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, expected);
        EXPECT_TRUE(version.err.isEmpty());
    }
}

} // namespace
