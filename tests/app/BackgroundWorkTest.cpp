// SPDX-License-Identifier: GPL-3.0-or-later
// The background work that initialise() starts: the update check, then the desktop-shortcut offer,
// both reporting on the user-interface thread while the window stays usable.
#include "ShellFixture.h"

#include "../online/LoopbackHttpServer.h"
#include "base/TextEncoding.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace {

// Serves a made-up update page from a loopback server and lets a real window do its background
// work against it, with a temporary home in place of the user's desktop. Each test calls run() to
// load the page and collect the paths, hands the result to the window together with the enabling
// switch, and only then initialises, because initialising starts the work. The results are read
// from the recorded dialogs, status section 1, the settings file and the files under home.
class BackgroundWorkTest : public ShellTest {
protected:
    MainWindow::OnlineRun run(const QByteArray& version) {
        // The page and the returned run carry the same 64-character value, so the two agree in
        // every test.
        const QString verification = QString(64, QLatin1Char('v'));
        server.setReply("/page", {"200 OK",
                                  {},
                                  toCodePage(QStringLiteral("[信息]\r\n校验=%1\r\n版本=%2\r\n下载地址="
                                                            "https://shop.pinvaro.example/new\r\n")
                                                 .arg(verification, QString::fromLatin1(version)))
                                      .value(),
                                  false,
                                  0});
        // The launcher is written into this folder, so it has to exist before the offer is
        // accepted.
        QDir(home.path()).mkpath(QStringLiteral("Desktop"));
        return {{server.url(QStringLiteral("/page")), verification,
                 home.filePath(QStringLiteral("ostrelin.ini"))},
                {home.filePath(QStringLiteral("Desktop")), QStringLiteral("/usr/bin/pinvaro"),
                 QStringLiteral("pinvaro")}};
    }

    LoopbackHttpServer server;
};

TEST_F(BackgroundWorkTest, FirstStartAnnouncesTheNewVersionThenOffersTheLauncher) {
    window().setBackgroundWorkEnabled(true);
    window().setOnlineRun(run("VLBL V1.1"));
    dialogs.questionAnswers = {true};
    initialiseClosingGallery();
    // The statement box follows the question, so a second information box means the whole sequence
    // is over.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.textsOf("information").size(), 2, 15'000);

    // Kind and first six characters are enough to tell the boxes apart and pin their order.
    QStringList order;
    for (const auto& s : dialogs.shown)
        order << s.kind + QLatin1Char(':') + s.text.left(6);
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("information:发现新版本,"), QStringLiteral("question:是否为 【P"),
                           QStringLiteral("information:") + statementBoxText(addresses()).left(6)}));
    EXPECT_EQ(urls.opened, std::vector<QUrl>{QUrl(QStringLiteral("https://shop.pinvaro.example/new"))});
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("Desktop/Pinvaro.desktop"))));
    EXPECT_EQ(SettingsFile(settingsPath()).readSetting(QStringLiteral("快捷方式")), QStringLiteral("0"));
}

TEST_F(BackgroundWorkTest, TheStatusMessageGoesToSectionOneAndASecondStartOffersNothing) {
    writeSettings("[Pinvaro]\r\n快捷方式=0\r\n");
    window().setBackgroundWorkEnabled(true);
    window().setOnlineRun(run("VLBL V1.0"));
    initialiseClosingGallery();
    QTRY_COMPARE_WITH_TIMEOUT(window().statusSection(1).text(), QStringLiteral("已更新到最新版本"), 15'000);
    // The offer comes after the check, so the status text alone does not rule it out; the event
    // loop runs on to let a late dialog appear.
    QTest::qWait(50);
    EXPECT_TRUE(dialogs.shown.empty());
}

// UpdateCheck=0 switches off the check and the launcher offer whatever the build; 1 switches them on.
TEST_F(BackgroundWorkTest, TheSettingSwitchesTheCheckAndTheOfferOff) {
    writeSettings("[Pinvaro]\r\nUpdateCheck=0\r\n");
    window().setBackgroundWorkEnabled(true);
    // V1.1 would be announced if the check ran, so silence here cannot mean "already up to date".
    window().setOnlineRun(run("VLBL V1.1"));
    initialiseClosingGallery();
    // With both parts off there is no event to wait for, hence a fixed time.
    QTest::qWait(500);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(window().statusSection(1).text().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("ostrelin.ini"))));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Desktop/Pinvaro.desktop"))));
    EXPECT_TRUE(SettingsFile(settingsPath()).readSetting(QStringLiteral("快捷方式")).isEmpty());
}

TEST_F(BackgroundWorkTest, UpdateCheckOneTurnsTheCheckOn) {
    // The stored 0 keeps the launcher offer out of this test.
    writeSettings("[Pinvaro]\r\nUpdateCheck=1\r\n快捷方式=0\r\n");
    window().setBackgroundWorkEnabled(true);
    window().setOnlineRun(run("VLBL V1.0"));
    initialiseClosingGallery();
    QTRY_COMPARE_WITH_TIMEOUT(window().statusSection(1).text(), QStringLiteral("已更新到最新版本"), 15'000);
}

// Without an update page nothing is fetched and nothing is said about versions; the first start's
// launcher offer still comes.
TEST_F(BackgroundWorkTest, NoUpdateAddressMeansNoCheckButTheOfferStillComes) {
    writeSettings("[Pinvaro]\r\nUpdateCheck=1\r\n");
    window().setBackgroundWorkEnabled(true);
    MainWindow::OnlineRun online = run("VLBL V1.1");
    // Only the address is cleared; the server still offers V1.1, which a check would announce.
    online.update.pageAddress = QUrl();
    window().setOnlineRun(online);
    dialogs.questionAnswers = {false};
    initialiseClosingGallery();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.textsOf("information").size(), 1, 15'000);
    EXPECT_EQ(dialogs.textsOf("information"), QStringList{statementBoxText(addresses())});
    EXPECT_EQ(dialogs.textsOf("question").size(), 1);
    EXPECT_TRUE(window().statusSection(1).text().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("ostrelin.ini"))));
    // Declining stores 0 just as accepting does, so the question is asked once.
    EXPECT_EQ(SettingsFile(settingsPath()).readSetting(QStringLiteral("快捷方式")), QStringLiteral("0"));
}

} // namespace
