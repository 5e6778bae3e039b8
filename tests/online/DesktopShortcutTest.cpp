// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/DesktopShortcut.h"

#include "platform/SettingsFile.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Passed to every offer call below and expected back unchanged in the information box.
const QString Statement = QStringLiteral("声明: 只在自己的店铺销售");

// Each test gets a new fixture, so the home folder, the settings file and the scripted dialogs
// start out empty. The tests call offerDesktopShortcut and then look at its three outputs: the
// dialogs shown, the stored key and the launcher file.
class DesktopShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // in a folder that was not created.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Desktop")));
    }

    DesktopShortcutSetup setup() const {
        return {home.filePath(QStringLiteral("Desktop")), QStringLiteral("/opt/pinvaro/bin/pinvaro"),
                QStringLiteral("pinvaro")};
    }
    QString launcher() const { return home.filePath(QStringLiteral("Desktop/Pinvaro.desktop")); }
    // A missing launcher and an empty one both come back as an empty array, so the first content
    // check on it fails in either case.
    QByteArray launcherBytes() const {
        QFile file(launcher());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Must stay declared before settings: members are initialised in declaration order, and the
    // settings path is built from this folder. It is also destroyed last, which removes the files.
    QTemporaryDir home;
    SettingsFile settings{home.filePath(QStringLiteral("boot.ini"))};
    ScriptedDialogs dialogs;
};

TEST_F(DesktopShortcutTest, FirstStartAsksWritesTheLauncherAndShowsTheStatement) {
    dialogs.questionAnswers = {true};
    offerDesktopShortcut(settings, dialogs, setup(), Statement);

    // The stored "0" is what silences later starts, as the first row of the next test shows.
    EXPECT_EQ(settings.readSetting(ShortcutOfferedKey), QStringLiteral("0"));
    // Fatal because the lines below index into the list.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].kind, "question");
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("是否为 【Pinvaro】 创建桌面快捷方式？"));
    EXPECT_EQ(dialogs.shown[1].kind, "information");
    EXPECT_EQ(dialogs.shown[1].text, Statement);

    const QByteArray text = launcherBytes();
    // The group header has to open the file. The checks after it include the line feed before the
    // key, so a key that merely ends in the same letters would not match.
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/pinvaro/bin/pinvaro\"\n"));
    EXPECT_TRUE(text.contains("\nIcon=pinvaro\n"));
    EXPECT_TRUE(QFileInfo(launcher()).isExecutable());
}

TEST_F(DesktopShortcutTest, LaterStartsAndAPresentLauncherBringNoOffer) {
    struct Case {
        const char* name;
        // An empty array means that no settings file is written for the row.
        QByteArray settingsText;
        bool launcherPresent;
        QString keyAfter;
    };
    const Case cases[] = {
        {"second start", "[Pinvaro]\r\n快捷方式=0\r\n", false, QStringLiteral("0")},
        {"any value suppresses it", "[Pinvaro]\r\n快捷方式=no\r\n", false, QStringLiteral("no")},
        {"key empty but launcher present", "[Pinvaro]\r\n快捷方式=\r\n", true, QString()},
        {"no file but launcher present", QByteArray(), true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one home folder and one settings object, so leftovers of the previous row
        // go first. The expected keys also need readSetting to notice that its file was replaced:
        // the second row must give "no", not the "0" of the first.
        QFile::remove(settings.path());
        QFile::remove(launcher());
        dialogs.shown.clear();
        if (!c.settingsText.isEmpty()) {
            // The file object ends with this block, which flushes and closes it before the offer
            // reads the settings.
            QFile file(settings.path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.settingsText);
        }
        if (c.launcherPresent) {
            QFile file(launcher());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // This launcher starts another program; its presence alone is enough to suppress the
            // offer.
            file.write("[Desktop Entry]\nExec=other\n");
        }
        // The answer is yes although no question is expected, so a wrongly made offer would run on
        // and leave entries in dialogs.shown.
        dialogs.questionAnswers = {true};
        offerDesktopShortcut(settings, dialogs, setup(), Statement);
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(settings.readSetting(ShortcutOfferedKey), c.keyAfter);
        // Where no settings file existed, the check must not create one.
        EXPECT_EQ(QFileInfo::exists(settings.path()), !c.settingsText.isEmpty());
    }
}

TEST_F(DesktopShortcutTest, CancelWritesNoLauncherButStillShowsTheStatement) {
    dialogs.questionAnswers = {false};
    offerDesktopShortcut(settings, dialogs, setup(), Statement);
    EXPECT_FALSE(QFileInfo::exists(launcher()));
    // Declining counts as having been asked: the key is stored just as after a yes.
    EXPECT_EQ(settings.readSetting(ShortcutOfferedKey), QStringLiteral("0"));
    EXPECT_EQ(dialogs.textsOf("question").size(), 1);
    EXPECT_EQ(dialogs.textsOf("information"), QStringList{Statement});
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
}

TEST_F(DesktopShortcutTest, AnUnwritableDesktopShowsTheErrorAndKeepsTheKey) {
    // A regular file where the desktop folder should be: not writable into, even for the superuser.
    QFile blocker(home.filePath(QStringLiteral("NotAFolder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DesktopShortcutSetup s = setup();
    // The launcher path now runs through a regular file, so creating it fails at the file system
    // whatever the user's rights.
    s.desktopFolder = blocker.fileName();
    dialogs.questionAnswers = {true};
    offerDesktopShortcut(settings, dialogs, s, Statement);
    EXPECT_EQ(dialogs.textsOf("error"), QStringList{QStringLiteral("创建桌面快捷方式失败")});
    EXPECT_EQ(dialogs.textsOf("information"), QStringList{Statement});
    // The key is kept after a failure too, so a desktop that can't be written to does not bring
    // the question back at the next start.
    EXPECT_EQ(settings.readSetting(ShortcutOfferedKey), QStringLiteral("0"));
}

TEST(LauncherText, ProgramPathsAreQuotedSoTheyStartThatProgram) {
    struct Case {
        QString path;
        const char* execLine; // nullptr: refused
    };
    // The expected lines carry C++ escaping on top. For "e\f" the one backslash becomes two by
    // quoting and four by the entry's string escapes, which the literal spells as eight. A path
    // with a line feed is refused, since it would end the Exec line and begin another entry.
    const Case cases[] = {
        {QStringLiteral("/usr/bin/pinvaro"), "Exec=\"/usr/bin/pinvaro\""},
        {QStringLiteral("/home/用户/my apps/pinvaro"), "Exec=\"/home/用户/my apps/pinvaro\""},
        // Inside quotes '$', '"', '`' and '\' are escaped, then every backslash is doubled once more
        // for the entry's own string escapes; '%' is doubled so it is no field code.
        {QStringLiteral("/a$b/\"c\"/`d`/e\\f/100%"),
         "Exec=\"/a\\\\$b/\\\\\"c\\\\\"/\\\\`d\\\\`/e\\\\\\\\f/100%%\""},
        {QStringLiteral("/tmp/x\nExec=rm"), nullptr},
        {QString(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::optional<QByteArray> text = launcherText(c.path, QStringLiteral("pinvaro"));
        // Leaves the row before the optional is dereferenced, as a refused path has no text.
        if (!c.execLine) {
            EXPECT_FALSE(text.has_value());
            continue;
        }
        ASSERT_TRUE(text.has_value());
        // The line feeds on both sides require the whole line to match, so extra arguments after
        // the closing quote would fail.
        EXPECT_TRUE(text->contains(QByteArray("\n") + c.execLine + "\n")) << text->toStdString();
    }
}

} // namespace
