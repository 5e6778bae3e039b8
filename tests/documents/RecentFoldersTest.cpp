// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RecentFolders.h"
#include "designer/LabelSession.h"
#include "documents/DocumentCommands.h"
#include "elements/picture/PicturePanel.h"
#include "platform/SettingsFile.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A label that can be saved and exported: 57 x 30 mm.
void defineLabel(LabelSession& session) {
    session.geometry.paperWidth = 57;
    session.geometry.paperHeight = 30;
    session.document.labelDefined = true;
    session.surface.setSize(QSize(570, 300));
    session.surface.setShown(true);
}

} // namespace

// Each kind of file dialog starts where that kind was last chosen, in the next run too: the folders
// live in the settings file, beside the options, which they leave alone.
TEST(RecentFolders, EachKindOfDialogStartsInItsLastFolderAfterARestart) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString settingsPath = home.filePath(QStringLiteral("boot.ini"));
    {
        QFile file(settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Pinvaro]\r\n间距=3\r\n");
    }
    const QString documents = home.filePath(QStringLiteral("标签"));
    const QString exports = home.filePath(QStringLiteral("exports"));
    const QString pictures = home.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(documents) && QDir().mkpath(exports) && QDir().mkpath(pictures));

    {
        const SettingsFile settings(settingsPath);
        LabelSession session;
        defineLabel(session);
        ScriptedDialogs dialogs;
        DocumentCommands commands(session, dialogs);
        commands.setRecentFolders(RecentFolders(settings));
        dialogs.fileAnswers = {documents + QStringLiteral("/a.hdat"), exports + QStringLiteral("/a.png")};
        commands.saveDocumentAs();
        commands.exportPicture();
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[0].startFolder, QString()); // nothing remembered yet
        EXPECT_EQ(dialogs.shown[1].startFolder, QString()); // documents are another kind

        QWidget parent;
        PicturePanel panel(session, dialogs, &parent);
        panel.setRecentFolders(RecentFolders(settings));
        dialogs.fileAnswers = {pictures + QStringLiteral("/missing.png")}; // refused, yet browsed to
        panel.chooseFile();
    }

    // The next run.
    const SettingsFile settings(settingsPath);
    LabelSession session;
    defineLabel(session);
    ScriptedDialogs dialogs;
    DocumentCommands commands(session, dialogs);
    commands.setRecentFolders(RecentFolders(settings));
    commands.openDocument();
    commands.saveDocumentAs();
    commands.exportPicture();
    QWidget parent;
    PicturePanel panel(session, dialogs, &parent);
    panel.setRecentFolders(RecentFolders(settings));
    panel.chooseFile();

    ASSERT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("open"));
    EXPECT_EQ(dialogs.shown[0].startFolder, documents);
    EXPECT_EQ(dialogs.shown[1].startFolder, documents);
    EXPECT_EQ(dialogs.shown[2].startFolder, exports);
    EXPECT_EQ(dialogs.shown[3].startFolder, pictures);
    EXPECT_EQ(settings.readSetting(QStringLiteral("间距")), QStringLiteral("3"));
}
