// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include "designer/CanvasEditor.h"
#include "designer/ElementDescriptor.h"
#include "designer/SelectionMarker.h"
#include "designer/SurfaceState.h"
#include "designer/UndoActions.h"
#include "elements/text/TextFields.h"
#include "support/FileSizeLimit.h"
#include "support/LabelWithoutMarker.h"

#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include <string>

namespace {

using Choice = Dialogs::SaveChoice;

const QString Question = QStringLiteral("标签已修改,是否保存?");

class UnsavedWorkInWindowTest : public ShellTest {
protected:
    // Started, with the default label defined as a blank label leaves it.
    MainWindow& startedWindow() {
        initialiseClosingGallery();
        defineDefaultLabel(session);
        session.history.clear();
        dialogs.shown.clear();
        return window();
    }

    void changeLabel(QRgb colour = qRgb(0, 0, 200)) {
        QImage picture(30, 10, QImage::Format_RGB32);
        picture.fill(colour);
        session.placement.place(0, picture,
                                composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"),
                                                      QStringLiteral("10"), 0, QStringLiteral("x")));
    }

    // An item of "菜单", as the user picks it.
    void pick(const QString& item) {
        for (QAction* top : window().menuBar()->actions())
            if (top->text() == QStringLiteral("菜单"))
                for (QAction* action : top->menu()->actions())
                    if (action->text() == item)
                        action->trigger();
    }

    void quit() { pick(QStringLiteral("退出")); }

    // The window's close button: true when the window lets itself be closed.
    bool closeWithTheButton() {
        QCloseEvent event;
        QApplication::sendEvent(&window(), &event);
        return event.isAccepted();
    }
};

} // namespace

// "退出" and the close button both throw the label away: with unsaved changes both ask, and only 不保存
// or a save that worked let the program end.
TEST_F(UnsavedWorkInWindowTest, QuitAndTheCloseButtonAskBeforeUnsavedChangesAreLost) {
    startedWindow();
    struct Case {
        std::string name;
        Choice choice;
        std::optional<QString> saveAnswer;
        bool ends;
    };
    const std::vector<Case> cases{
        {"取消", Choice::Cancel, std::nullopt, false},
        {"保存 into a missing folder", Choice::Save, home.filePath("missing/label.hdat"), false},
        {"保存 with the dialog cancelled", Choice::Save, std::nullopt, false},
        {"不保存", Choice::Discard, std::nullopt, true},
    };
    for (const bool byButton : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((byButton ? "close button / " : "退出 / ") + c.name);
            session.history.clear();
            changeLabel();
            const QByteArray before = labelWithoutMarker(session.surface);
            dialogs.shown.clear();
            exitCodes.clear();
            dialogs.saveChoices = {c.choice};
            dialogs.fileAnswers = {c.saveAnswer};

            const bool ended = byButton ? closeWithTheButton() : (quit(), !exitCodes.empty());

            EXPECT_EQ(ended, c.ends);
            EXPECT_EQ(dialogs.textsOf("askToSave"), QStringList{Question});
            EXPECT_TRUE(dialogs.textsOf("question").isEmpty()); // not asked twice
            if (!c.ends) {
                EXPECT_EQ(labelWithoutMarker(session.surface), before);
                EXPECT_TRUE(session.history.isModified());
            }
        }
    }
}

TEST_F(UnsavedWorkInWindowTest, ASavedLabelClosesWithoutTheSaveQuestion) {
    startedWindow();
    EXPECT_TRUE(closeWithTheButton());

    changeLabel();
    dialogs.saveChoices = {Choice::Save};
    dialogs.fileAnswers = {home.filePath("label.hdat")};
    EXPECT_TRUE(closeWithTheButton());
    EXPECT_TRUE(QFile::exists(home.filePath("label.hdat")));

    dialogs.shown.clear();
    EXPECT_TRUE(closeWithTheButton());
    dialogs.questionAnswers = {true};
    quit();
    EXPECT_EQ(exitCodes, std::vector<int>({0}));
    EXPECT_TRUE(dialogs.textsOf("askToSave").isEmpty());
    EXPECT_EQ(dialogs.textsOf("question"), QStringList{MainWindow::QuitQuestion});
}

TEST_F(UnsavedWorkInWindowTest, TheTitleShowsTheDocumentsNameAndAStarWhileChanged) {
    MainWindow& w = startedWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("未命名 - Veltrane - Pinvaro"));
    changeLabel();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("未命名* - Veltrane - Pinvaro"));

    dialogs.fileAnswers = {home.filePath("发货.hdat")};
    w.documentCommands().saveDocument();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("发货.hdat - Veltrane - Pinvaro"));
    changeLabel(qRgb(200, 0, 0));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("发货.hdat* - Veltrane - Pinvaro"));
    session.history.undo(session.surface);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("发货.hdat - Veltrane - Pinvaro"));
}

// 保存 onto a disk that fills up part-way: the old document stays byte for byte, the error box says the
// save failed, and the changes still count as unsaved, so quitting asks about them.
TEST_F(UnsavedWorkInWindowTest, ASaveOntoAFullDiskKeepsTheOldFileAndTheChanges) {
    MainWindow& w = startedWindow();
    const QString path = home.filePath(QStringLiteral("发货.hdat"));
    changeLabel();
    dialogs.fileAnswers = {path};
    pick(QStringLiteral("保存"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    ASSERT_FALSE(old.isEmpty());

    changeLabel(qRgb(200, 0, 0));
    for (const qint64 room : {qint64(0), qint64(old.size() / 2), qint64(old.size())}) {
        SCOPED_TRACE(room);
        dialogs.shown.clear();
        {
            const FileSizeLimit limit(static_cast<rlim_t>(room));
            pick(QStringLiteral("保存"));
        }
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{QStringLiteral("文件保存失败")});
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old);
        file.close();
        EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("发货*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("发货.hdat")});
        EXPECT_EQ(w.windowTitle(), QStringLiteral("发货.hdat* - Veltrane - Pinvaro"));
        EXPECT_TRUE(session.history.isModified());
    }
    dialogs.shown.clear();
    dialogs.saveChoices = {Choice::Cancel};
    EXPECT_FALSE(closeWithTheButton());
    EXPECT_EQ(dialogs.textsOf("askToSave"), QStringList{Question});
}

// One pair of actions in "菜单" and in the element's right-click menu, greyed with nothing to undo or
// redo, reached by Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z.
TEST_F(UnsavedWorkInWindowTest, UndoAndRedoFromBothMenusAndTheKeyboard) {
    MainWindow& w = startedWindow();
    QAction& undo = w.undoActions().undoAction();
    QAction& redo = w.undoActions().redoAction();
    EXPECT_TRUE(w.canvasEditor().popupMenu().actions().contains(&undo));
    EXPECT_TRUE(w.canvasEditor().popupMenu().actions().contains(&redo));
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());

    const QByteArray empty = session.surface.saveState();
    changeLabel();
    const QByteArray changed = session.surface.saveState();
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());

    undo.trigger();
    EXPECT_EQ(session.surface.saveState(), empty);
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_TRUE(redo.isEnabled());
    redo.trigger();
    EXPECT_EQ(session.surface.saveState(), changed);

    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(session.surface.saveState(), empty);
    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(session.surface.saveState(), changed);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(session.surface.saveState(), changed);
}
