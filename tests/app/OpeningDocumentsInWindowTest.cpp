// SPDX-License-Identifier: GPL-3.0-or-later
// Documents reach the designer from outside the open dialog: named on the command line, dropped on the
// window, chosen in 最近打开. Each goes through the same checks as 打开.
#include "ShellFixture.h"

#include "designer/ElementDescriptor.h"
#include "elements/text/TextFields.h"
#include "platform/RecentDocuments.h"
#include "support/LabelWithoutMarker.h"

#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include <string>

namespace {

using Choice = Dialogs::SaveChoice;

// Compared with the whole list of error texts, so a test that expects it fails both on another
// wording and on a second message.
const QString OpenFailed = QStringLiteral("文件打开失败");

// Each test brings a document in through initialiseWith, drop or the recent menu, then reads the
// result from the session, the window title, the recorded dialogs and the settings file.
class OpeningDocumentsInWindowTest : public ShellTest {
protected:
    // A copy of a sample label in the test's folder, under a name of its own.
    QString sample(const QString& name, const QString& example = QStringLiteral("price-tag.hdat")) {
        const QString path = home.filePath(name);
        // QFile::copy refuses to overwrite, so an earlier file of that name has to go first.
        QFile::remove(path);
        // EXPECT rather than ASSERT, here and in garbage: a fatal assertion returns without a
        // value and doesn't compile in a function that returns one.
        EXPECT_TRUE(QFile::copy(QStringLiteral(PINVARO_EXAMPLES) + QLatin1Char('/') + example, path));
        return path;
    }
    QString garbage(const QString& name) {
        const QString path = home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Begins with two number lines, the same values as the price tag's paper width and height,
        // and goes wrong only after them. The file is closed when the function returns, so the
        // text is on disk before the path is used.
        file.write("57\r\n30\r\nnot a label");
        return path;
    }

    // Start-up with a document; any modal window (the gallery) that opens is recorded and closed.
    void initialiseWith(const QString& document) {
        // Set up before initialise, because a modal window opened during start-up would otherwise
        // wait for a user. The class names are kept so that a failing test can say which window
        // appeared.
        whenModalDialogOpens([this](QWidget& modal) {
            modalWindows << QString::fromLatin1(modal.metaObject()->className());
            modal.close();
        });
        window().initialise(document);
        // Runs the event loop for a moment, so that a window opened by a queued event or short
        // timer is caught too.
        QTest::qWait(50);
    }

    // Delivers both events straight to the window. The drop is sent even when the enter event was
    // refused, so a refusing test also shows that the drop itself does nothing.
    void drop(const QList<QUrl>& carried) {
        auto* data = new QMimeData;
        data->setUrls(carried);
        const QPoint at = window().rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &enter);
        dragAccepted = enter.isAccepted();
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &dropped);
        QCoreApplication::processEvents();
        // The events hold only a pointer to the data, so it must outlive both of them and is freed
        // here.
        delete data;
    }

    // Finds the menu by its visible texts, which must match exactly; null when either is absent.
    QMenu* recentMenu() {
        for (QAction* top : window().menuBar()->actions())
            if (top->text() == QStringLiteral("菜单"))
                for (QAction* action : top->menu()->actions())
                    if (action->menu() != nullptr && action->text() == QStringLiteral("最近打开"))
                        return action->menu();
        return nullptr;
    }
    // The entries as the menu shows them when it opens.
    QList<QAction*> recentEntries() {
        QMenu* menu = recentMenu();
        if (menu == nullptr)
            return {};
        // The menu is never popped up here, so the signal is sent by hand before its actions are
        // read.
        emit menu->aboutToShow();
        QList<QAction*> entries;
        // Separators and entries that carry no path are left out by the test on the data.
        for (QAction* action : menu->actions())
            if (action->isEnabled() && !action->data().toString().isEmpty())
                entries << action;
        return entries;
    }

    // Puts a picture on the label through the session, leaving unsaved work for the next open to
    // ask about.
    void changeLabel() {
        QImage picture(30, 10, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 200));
        session.placement.place(0, picture,
                                composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"),
                                                      QStringLiteral("10"), 0, QStringLiteral("x")));
    }

    QStringList modalWindows;
    // Answer to the enter event of the latest drop; it says nothing about the drop event.
    bool dragAccepted = false;
};

} // namespace

TEST_F(OpeningDocumentsInWindowTest, DocumentGivenAtStartOpensWithoutTheGallery) {
    const QString path = sample(QStringLiteral("价签.hdat"));
    initialiseWith(path);

    EXPECT_TRUE(modalWindows.isEmpty()) << modalWindows.join(u',').toStdString();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(session.document.labelDefined);
    EXPECT_TRUE(session.surface.isShown());
    EXPECT_EQ(session.document.documentPath, path);
    EXPECT_EQ(session.geometry.paperWidth, 57);
    EXPECT_EQ(session.geometry.paperHeight, 30);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("价签.hdat - Veltrane - Pinvaro"));
    // A new list read from the settings file shows that the path was stored, not just held by the
    // window.
    EXPECT_EQ(RecentDocuments(SettingsFile(settingsPath())).paths(), QStringList{path});
}

class UnreadableDocumentAtStartTest : public OpeningDocumentsInWindowTest,
                                      public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableDocumentAtStartTest, GivesTheErrorAndAnEmptyDesigner) {
    // As a std::string, so that == compares the text and not the pointers.
    const std::string kind = GetParam();
    const QString path = kind == "malformed" ? garbage(QStringLiteral("broken.hdat"))
                         : kind == "missing" ? home.filePath(QStringLiteral("missing.hdat"))
                                             : home.path(); // a folder
    initialiseWith(path);
    EXPECT_TRUE(modalWindows.isEmpty());
    EXPECT_EQ(dialogs.textsOf(QStringLiteral("error")), QStringList{OpenFailed});
    EXPECT_FALSE(session.document.labelDefined);
    EXPECT_FALSE(session.surface.isShown());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Veltrane - Pinvaro"));
    // A document that failed to open must not enter the recent list.
    EXPECT_TRUE(RecentDocuments(SettingsFile(settingsPath())).paths().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableDocumentAtStartTest,
                         ::testing::Values("malformed", "missing", "folder"));

TEST_F(OpeningDocumentsInWindowTest, DroppedDocumentAsksAboutUnsavedWorkThenOpens) {
    initialiseWith(sample(QStringLiteral("first.hdat")));
    // Made from another sample, so the paper width tells the two apart: 57 for the first, 50 for
    // this one.
    const QString second = sample(QStringLiteral("second.hdat"), QStringLiteral("asset-tag.hdat"));
    changeLabel();
    // Taken after the change, so Cancel is shown to keep the unsaved work and not merely the
    // file's contents.
    const QByteArray changed = labelWithoutMarker(session.surface);

    dialogs.saveChoices = {Choice::Cancel};
    drop({QUrl::fromLocalFile(second)});
    EXPECT_TRUE(dragAccepted);
    EXPECT_EQ(dialogs.textsOf(QStringLiteral("askToSave")).size(), 1);
    EXPECT_EQ(labelWithoutMarker(session.surface), changed);
    EXPECT_EQ(session.document.documentPath, home.filePath(QStringLiteral("first.hdat")));

    dialogs.saveChoices = {Choice::Discard};
    // The web address comes first, yet the local file behind it is the one opened.
    drop({QUrl(QStringLiteral("https://pinvaro.example/x.hdat")), QUrl::fromLocalFile(second)});
    EXPECT_EQ(session.document.documentPath, second);
    EXPECT_EQ(session.geometry.paperWidth, 50);
    EXPECT_FALSE(session.history.isModified());
    EXPECT_EQ(RecentDocuments(SettingsFile(settingsPath())).paths().value(0), second);
}

TEST_F(OpeningDocumentsInWindowTest, DroppedFileThatIsNoLabelLeavesTheLabelAsItWas) {
    initialiseWith(sample(QStringLiteral("first.hdat")));
    const QByteArray before = labelWithoutMarker(session.surface);
    drop({QUrl::fromLocalFile(garbage(QStringLiteral("notes.hdat")))});
    EXPECT_EQ(dialogs.textsOf(QStringLiteral("error")), QStringList{OpenFailed});
    EXPECT_EQ(labelWithoutMarker(session.surface), before);
    EXPECT_EQ(session.document.documentPath, home.filePath(QStringLiteral("first.hdat")));

    // A drag of no local file is not taken at all.
    dialogs.shown.clear();
    // The earlier error was cleared above, so an empty list here means this drag raised no dialog.
    drop({QUrl(QStringLiteral("https://pinvaro.example/x.hdat"))});
    EXPECT_FALSE(dragAccepted);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OpeningDocumentsInWindowTest, RecentMenuListsOpenedDocumentsAndDropsMissingOnes) {
    initialiseWith(sample(QStringLiteral("a.hdat")));
    const QString b = sample(QStringLiteral("b.hdat"), QStringLiteral("asset-tag.hdat"));
    const QString c = sample(QStringLiteral("c.hdat"));
    for (const QString& path : {b, c})
        ASSERT_TRUE(window().documentCommands().openDocumentFile(path));
    // Saved under a new name: that one comes first.
    const QString d = home.filePath(QStringLiteral("d.hdat"));
    // The answer for the file dialog has to be ready before saveDocumentAs asks for a name.
    dialogs.fileAnswers = {d};
    ASSERT_TRUE(window().documentCommands().saveDocumentAs());

    QList<QAction*> entries = recentEntries();
    QStringList shown;
    for (QAction* action : entries)
        shown << action->data().toString();
    // Newest first: a, b and c were opened in that order and d was saved last, giving d, c, b, a.
    EXPECT_EQ(shown, (QStringList{d, c, b, home.filePath(QStringLiteral("a.hdat"))}));
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.at(0)->text(), QStringLiteral("&1 d.hdat"));

    // Chosen: b opens (nothing unsaved, so nothing is asked) and goes first.
    dialogs.shown.clear();
    // Index 2 of d, c, b, a is b; moving it to the front makes the list b, d, c, a.
    entries.at(2)->trigger();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(session.document.documentPath, b);
    EXPECT_EQ(recentEntries().at(0)->data().toString(), b);

    // c deleted meanwhile: chosen, it is taken off the list with a message; the label stays.
    ASSERT_TRUE(QFile::remove(c));
    dialogs.shown.clear();
    for (QAction* action : recentEntries())
        if (action->data().toString() == c)
            action->trigger();
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(dialogs.textsOf(QStringLiteral("error")).size(), 1);
    EXPECT_TRUE(dialogs.textsOf(QStringLiteral("error")).at(0).contains(c));
    EXPECT_EQ(session.document.documentPath, b);
    shown.clear();
    for (QAction* action : recentEntries())
        shown << action->data().toString();
    // Only c has gone from b, d, c, a; the failed choice leaves the order of the rest alone.
    EXPECT_EQ(shown, (QStringList{b, d, home.filePath(QStringLiteral("a.hdat"))}));
}
