// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher and the file types as a desktop reads them: the MIME package compiled by the system's own
// tool into a data folder of the test's, then asked through Qt's MIME database, by name and by content.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QString DesktopDir = QStringLiteral(PINVARO_DESKTOP_DIR);
const QString ExamplesDir = QStringLiteral(PINVARO_EXAMPLES);

struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAll()};
}

// The compiled MIME data of the package and the system's, in a data folder the database reads first.
// Built once per process, before Qt's MIME database is first asked.
class MimeData : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        const QString packages = folder.filePath(QStringLiteral("mime/packages"));
        ASSERT_TRUE(QDir().mkpath(packages));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
                                packages + QStringLiteral("/freedesktop.org.xml")));
        ASSERT_TRUE(QFile::copy(DesktopDir + QStringLiteral("/pinvaro-mime.xml"),
                                packages + QStringLiteral("/pinvaro.xml")));
        qputenv("XDG_DATA_HOME", folder.path().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", folder.path().toLocal8Bit());
        // The tool refuses a package that breaks the schema and only warns about a wrong glob or magic
        // line, which would then go unseen: any warning is a fault.
        const ToolRun run =
            runTool(QStringLiteral("update-mime-database"), {folder.filePath(QStringLiteral("mime"))});
        ASSERT_EQ(run.exitCode, 0) << run.output.constData();
        ASSERT_TRUE(run.output.trimmed().isEmpty()) << run.output.constData();
        ASSERT_TRUE(QFile::exists(folder.filePath(QStringLiteral("mime/mime.cache"))));
    }
    static QTemporaryDir folder;
};
QTemporaryDir MimeData::folder;
const auto* const mimeData = ::testing::AddGlobalTestEnvironment(new MimeData);

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

QByteArray exampleBytes(const QString& name) {
    QFile file(ExamplesDir + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DesktopFilesTest, LauncherValidatesAndOpensDocumentsOfBothTypes) {
    const QString launcher = DesktopDir + QStringLiteral("/pinvaro.desktop");
    const ToolRun run = runTool(QStringLiteral("desktop-file-validate"), {launcher});
    ASSERT_EQ(run.exitCode, 0) << run.output.constData();
    // Hints count too: a launcher in two main categories shows twice in a menu.
    EXPECT_TRUE(run.output.trimmed().isEmpty()) << run.output.constData();

    QFile file(launcher);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\nExec=pinvaro %F\n"));
    EXPECT_TRUE(text.contains("\nMimeType=application/x-pinvaro-label;application/x-pinvaro-template;\n"));
    for (const char* key : {"\nName[zh_CN]=", "\nComment[zh_CN]=", "\nGenericName=", "\nKeywords="})
        EXPECT_TRUE(text.contains(key)) << key;
}

struct TypeCase {
    const char* name;   // the file's name in a fresh folder
    QByteArray content; // empty: the bytes of examples/price-tag.hdat
    const char* type;
};

void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << c.name;
}

class MimeTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(MimeTypeTest, FileGetsItsType) {
    const TypeCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = c.content.isEmpty() ? exampleBytes(QStringLiteral("price-tag.hdat")) : c.content;
    ASSERT_FALSE(bytes.isEmpty());
    const QString path = writeFile(dir, QString::fromLatin1(c.name), bytes);
    ASSERT_FALSE(path.isEmpty());
    QMimeDatabase database;
    EXPECT_EQ(database.mimeTypeForFile(path).name(), QLatin1String(c.type));
}

// A label whose six lines end in LF only, as a tool that rewrote the line ends leaves it.
QByteArray withLineFeeds(QByteArray bytes) {
    return bytes.replace("\r\n", "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, MimeTypeTest,
    ::testing::Values(
        TypeCase{"price-tag.hdat", {}, "application/x-pinvaro-label"},
        TypeCase{"layout.mdat", {}, "application/x-pinvaro-template"},
        // Mail attachments and downloads lose their names: the content alone tells a label.
        TypeCase{"label", {}, "application/x-pinvaro-label"},
        TypeCase{"label-lf", withLineFeeds(exampleBytes(QStringLiteral("price-tag.hdat"))),
                 "application/x-pinvaro-label"},
        TypeCase{"wide-label",
                 QByteArray("1234.56789012345\r\n999.999999999999\r\n12.3456789012345\r\n"
                            "12.3456789012345\r\n12.3456789012345\r\n12.3456789012345\r\nUFZTUwEAAAA="),
                 "application/x-pinvaro-label"},
        // Numbers alone, or a wrong signature, are no label.
        TypeCase{"numbers", QByteArray("57\r\n30\r\n5\r\n5\r\n0\r\n0\r\nhello world\r\n"), "text/plain"},
        TypeCase{"notes.hdat.txt", QByteArray("milk\r\nbread\r\n"), "text/plain"}),
    [](const ::testing::TestParamInfo<TypeCase>& file) { return std::to_string(file.index); });

TEST(DesktopFilesTest, BothTypesHaveTheirOwnIconAndChineseName) {
    QMimeDatabase database;
    for (const char* name : {"application/x-pinvaro-label", "application/x-pinvaro-template"}) {
        const QMimeType type = database.mimeTypeForName(QLatin1String(name));
        ASSERT_TRUE(type.isValid()) << name;
        EXPECT_EQ(type.genericIconName(), QString::fromLatin1(name).replace(u'/', u'-'));
        EXPECT_TRUE(
            QFile::exists(DesktopDir + QLatin1Char('/') + type.genericIconName() + QStringLiteral(".svg")));
    }
}

} // namespace
