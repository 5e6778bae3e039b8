// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsFile.h"
#include "platform/WebAddresses.h"
#include "support/FileSizeLimit.h"
#include "support/PromptCall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <utility>

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path = folder.filePath("boot.ini");
    SettingsFile settings{path};

    void writeFile(const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray fileBytes() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(SettingsFileTest, MissingFileReadsEmptyValues) {
    EXPECT_EQ(settings.readSetting("多份打印模式"), QString());
    EXPECT_EQ(settingAsInteger(settings.readSetting("间距")), 0);
    EXPECT_FALSE(QFile::exists(path)); // reading never creates the file
}

TEST_F(SettingsFileTest, ValuesReadBackAsWritten) {
    for (const QString value : {"1", "2", "true", "0"}) {
        ASSERT_TRUE(settings.writeSetting("多份打印模式", value));
        EXPECT_EQ(settings.readSetting("多份打印模式"), value);
    }
}

TEST_F(SettingsFileTest, FirstWriteCreatesSectionAndKey) {
    ASSERT_TRUE(settings.writeSetting("快捷方式", "0"));
    EXPECT_EQ(fileBytes(), QByteArray("[Pinvaro]\n快捷方式=0\n"));
}

TEST_F(SettingsFileTest, RewritingAKeyKeepsOneLineWithTheLastValue) {
    ASSERT_TRUE(settings.writeSetting("多份打印模式", "1"));
    ASSERT_TRUE(settings.writeSetting("多份打印模式", "0"));
    EXPECT_EQ(fileBytes().count("多份打印模式"), 1);
    EXPECT_EQ(settings.readSetting("多份打印模式"), "0");
}

TEST_F(SettingsFileTest, WritingKeepsEveryOtherByteOfTheFile) {
    const QByteArray before = "; 标签打印机设置\r\n"
                              "[Other]\r\n"
                              "多份打印模式=7\r\n"
                              "\r\n"
                              "[pinvaro]\r\n"
                              "  间距 = 3 \r\n"
                              "多份打印模式=1\r\n"
                              "\r\n"
                              "[Last]\r\n"
                              "x=y";
    writeFile(before);

    ASSERT_TRUE(settings.writeSetting("多份打印模式", "0"));
    QByteArray expected = before;
    expected.replace("[pinvaro]\r\n  间距 = 3 \r\n多份打印模式=1",
                     "[pinvaro]\r\n  间距 = 3 \r\n多份打印模式=0");
    EXPECT_EQ(fileBytes(), expected);

    // A new key joins the end of the section, before the blank line, with the file's own line ending.
    ASSERT_TRUE(settings.writeSetting("快捷方式", "0"));
    expected.replace("多份打印模式=0\r\n", "多份打印模式=0\r\n快捷方式=0\r\n");
    EXPECT_EQ(fileBytes(), expected);
}

TEST_F(SettingsFileTest, MissingSectionIsAppendedAfterAnUnterminatedLastLine) {
    writeFile("[Other]\r\nkey=value");
    ASSERT_TRUE(settings.writeSetting("快捷方式", "0"));
    EXPECT_EQ(fileBytes(), QByteArray("[Other]\r\nkey=value\r\n[Pinvaro]\r\n快捷方式=0\r\n"));
}

TEST_F(SettingsFileTest, NamesMatchLikeWindowsProfiles) {
    writeFile(
        "\xEF\xBB\xBF[Other]\nSpacing=9\n[ PINVARO ]\n  spacing =  12 \nHelpAddress=https://a.example/\n"
        "[Pinvaro2]\nlate=1\n");
    EXPECT_EQ(settings.readSetting("Spacing"), "12"); // blanks trimmed, ASCII case ignored
    EXPECT_EQ(settings.readSetting("helpaddress"), "https://a.example/");
    EXPECT_EQ(settings.readSetting("late"), QString()); // a key of another section is not read
}

TEST_F(SettingsFileTest, ChineseKeysAndValuesRoundTrip) {
    ASSERT_TRUE(settings.writeSetting("间距", "十二"));
    ASSERT_TRUE(settings.writeSetting("SupportContactText", "客服: 电话 123"));
    EXPECT_EQ(settings.readSetting("间距"), "十二");
    EXPECT_EQ(settings.readSetting("SupportContactText"), "客服: 电话 123");
    EXPECT_EQ(settings.readSetting("间"), QString());
}

TEST_F(SettingsFileTest, ValuesThatWouldAddLinesAreRefused) {
    writeFile("[Pinvaro]\r\na=1\r\n");
    EXPECT_FALSE(settings.writeSetting("a", "1\r\n[Other]"));
    EXPECT_FALSE(settings.writeSetting("b=c", "1"));
    EXPECT_FALSE(settings.writeSetting("", "1"));
    EXPECT_EQ(fileBytes(), QByteArray("[Pinvaro]\r\na=1\r\n"));
}

TEST_F(SettingsFileTest, OversizedFileReadsEmptyAndIsNotRewritten) {
    QByteArray big = "[Pinvaro]\n间距=5\n";
    big += QByteArray(1024 * 1024, ';');
    writeFile(big);
    EXPECT_EQ(settings.readSetting("间距"), QString());
    EXPECT_FALSE(settings.writeSetting("间距", "6"));
    EXPECT_EQ(fileBytes(), big);
}

// A disk that fills up while the new file is written: the write fails and the old file stays whole.
TEST_F(SettingsFileTest, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
    const QByteArray old = "[Pinvaro]\r\n间距=3\r\n" + QByteArray(20000, ';') + "\r\n";
    writeFile(old);
    for (const qint64 room : {qint64(0), qint64(8 * 1024), qint64(old.size())}) {
        SCOPED_TRACE(room);
        bool written = true;
        {
            const FileSizeLimit limit(static_cast<rlim_t>(room));
            written = settings.writeSetting("间距", "12");
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(fileBytes(), old);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"boot.ini"});
    }
}

TEST_F(SettingsFileTest, UnwritableFolderFailsTheWrite) {
    SettingsFile nowhere(folder.filePath("missing/folder/boot.ini"));
    EXPECT_FALSE(nowhere.writeSetting("快捷方式", "0"));
}

TEST_F(SettingsFileTest, ALinkAtTheSettingsPathIsReplacedAndItsTargetLeftAlone) {
    // A copy of some other file linked in as the settings file.
    const QString other = folder.filePath("hosts");
    const QByteArray otherBytes = "127.0.0.1 localhost\n[Pinvaro]\n间距=4\n";
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(otherBytes);
    }
    ASSERT_TRUE(QFile::link(other, path));

    ASSERT_TRUE(settings.writeSetting("快捷方式", "0"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), otherBytes);
    const QFileInfo written(path);
    EXPECT_FALSE(written.isSymLink());
    EXPECT_TRUE(written.isFile());
    // The lines the link showed are kept, as in any settings file.
    EXPECT_EQ(fileBytes(), otherBytes + "快捷方式=0\n");
}

TEST_F(SettingsFileTest, ALinkInTheFoldersPathIsFollowedAndTheFileWrittenInTheRealFolder) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("real"));
    ASSERT_TRUE(QFile::link(folder.filePath("real"), folder.filePath("linked")));
    const SettingsFile linked(folder.filePath("linked/boot.ini"));
    ASSERT_TRUE(linked.writeSetting("快捷方式", "0"));
    EXPECT_TRUE(QFileInfo(folder.filePath("real/boot.ini")).isFile());
    EXPECT_EQ(linked.readSetting("快捷方式"), "0");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"boot.ini"});
}

TEST_F(SettingsFileTest, ReplacingKeepsTheFilesPermissions) {
    writeFile("[Pinvaro]\n");
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    ASSERT_TRUE(settings.writeSetting("快捷方式", "0"));
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), permissions);
}

TEST_F(SettingsFileTest, SpacingEditedInTheFileIsReadAsAWholeNumber) {
    for (const auto& [line, spacing] :
         {std::pair{"间距=abc", 0}, {"间距=12.7", 12}, {"间距=", 0}, {"间距 = 4\t", 4}}) {
        writeFile(QByteArray("[Pinvaro]\r\n") + line + "\r\n");
        EXPECT_EQ(settingAsInteger(settings.readSetting("间距")), spacing) << line;
    }
}

TEST_F(SettingsFileTest, ASettingsFileThatIsAFifoReadsEmptyAndIsNotWritten) {
    ASSERT_TRUE(makeFifo(path));
    const auto value = resultIfPrompt([&] { return settings.readSetting("间距"); }, {path});
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, QString());
    const auto written = resultIfPrompt([&] { return settings.writeSetting("快捷方式", "0"); }, {path});
    ASSERT_TRUE(written.has_value());
    EXPECT_FALSE(*written);
    EXPECT_FALSE(QFileInfo(path).isFile()); // still the FIFO, not replaced
}

TEST(SettingAsInteger, TruncatesTheLeadingNumber) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},   {"abc", 0}, {"12.7", 12},       {"-12.7", -12}, {" 8 ", 8}, {"12abc", 12}, {"+3", 3},
        {".5", 0}, {"-", 0},   {"99999999999", 0}, {"0012", 12},   {"3.", 3},  {"1e3", 1},    {"２", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingAsInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST_F(SettingsFileTest, WebAddressesHaveSafeDefaultsAndOverrides) {
    const WebAddresses defaults = loadWebAddresses(settings);
    for (const QUrl& url : {defaults.site, defaults.help, defaults.support, defaults.product,
                            defaults.banner1, defaults.banner2, defaults.banner3, defaults.updatePage}) {
        EXPECT_EQ(url.scheme(), "https") << url.toString().toStdString();
        EXPECT_TRUE(url.host().endsWith(".example")) << url.toString().toStdString();
    }
    EXPECT_FALSE(defaults.supportContactText.isEmpty());
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{64}$").match(defaults.updateVerification).hasMatch());
    const QString statement = statementBoxText(defaults);
    EXPECT_TRUE(statement.contains(defaults.shopNames) && statement.contains(defaults.contactNumbers));
    EXPECT_FALSE(statement.contains("{"));

    writeFile("[Pinvaro]\r\nHelpAddress=http://127.0.0.1:8080/help\r\nBanner2Address=not a url\r\n"
              "SupportContactText=电话 400\r\n");
    const WebAddresses changed = loadWebAddresses(settings);
    EXPECT_EQ(changed.help, QUrl("http://127.0.0.1:8080/help"));
    EXPECT_EQ(changed.banner2, defaults.banner2); // an unusable value keeps the default
    EXPECT_EQ(changed.site, defaults.site);
    EXPECT_EQ(changed.supportContactText, "电话 400");

    writeFile(
        "[Pinvaro]\r\nUpdateAddress=http://127.0.0.1:9/page\r\nUpdateVerification=abc\r\n"
        "StatementText=只在{shops}销售\\r\\n电话{contacts}\r\nShopNames=甲店\r\nContactNumbers=123\r\n");
    const WebAddresses online = loadWebAddresses(settings);
    EXPECT_EQ(online.updatePage, QUrl("http://127.0.0.1:9/page"));
    EXPECT_EQ(online.updateVerification, "abc");
    EXPECT_EQ(statementBoxText(online), "只在甲店销售\r\n电话123");
}

// An address written empty switches the update check off; a missing or unusable one keeps the default.
TEST_F(SettingsFileTest, AnEmptyUpdateAddressMeansNoUpdatePage) {
    const QUrl builtIn = loadWebAddresses(settings).updatePage;
    ASSERT_FALSE(builtIn.isEmpty());
    const struct {
        QByteArray file;
        QUrl expected;
    } cases[] = {
        {"[Pinvaro]\r\nUpdateAddress=\r\n", QUrl()},
        {"[Pinvaro]\r\nUpdateAddress=   \r\n", QUrl()},
        {"[Pinvaro]\r\nSiteAddress=\r\n", builtIn},
        {"[Other]\r\nUpdateAddress=\r\n", builtIn},
        {"[Pinvaro]\r\nUpdateAddress=not a url\r\n", builtIn},
    };
    for (const auto& c : cases) {
        writeFile(c.file);
        EXPECT_EQ(loadWebAddresses(settings).updatePage, c.expected) << c.file.constData();
    }
    writeFile("[Pinvaro]\r\nUpdateAddress=\r\nKey=x\r\n");
    EXPECT_EQ(settings.findSetting("UpdateAddress"), std::optional<QString>(QString()));
    EXPECT_EQ(settings.findSetting("Missing"), std::nullopt);
    EXPECT_EQ(settings.findSetting("Key"), std::optional<QString>(QStringLiteral("x")));
}

} // namespace
