// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentsFixture.h"

#include "designer/ElementDescriptor.h"
#include "designer/SurfaceState.h"
#include "elements/text/TextFields.h"
#include "support/LabelWithoutMarker.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Choice = Dialogs::SaveChoice;

class UnsavedWorkTest : public DocumentsTest {
protected:
    UnsavedWorkTest() {
        commands.setGalleryRunner([this] { ++galleryRuns; }); // closed without a choice
    }

    // A change as the user makes it: an element placed through a panel's OK.
    void changeLabel(QRgb colour = qRgb(0, 0, 200)) {
        session.placement.place(0, filled(20, 10, colour),
                                composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"),
                                                      QStringLiteral("10"), 0, QStringLiteral("x")));
    }

    int galleryRuns = 0;
};

const QString Question = QStringLiteral("标签已修改,是否保存?");

} // namespace

// New and Open throw the label on screen away: with unsaved changes they ask first. 取消, and a 保存
// that did not save (a folder that does not exist, the save dialog cancelled), keep everything as it
// was and stop; 不保存, and a 保存 that worked, go on.
TEST_F(UnsavedWorkTest, NewAndOpenAskFirstAndGoOnOnlyWhenTheWorkIsSettled) {
    struct Command {
        std::string name;
        std::function<void()> run;
        std::function<int()> wentOn;
    };
    const std::vector<Command> commandsToTry{
        {"新建", [this] { commands.newLabel(); }, [this] { return galleryRuns; }},
        {"打开", [this] { commands.openDocument(); },
         [this] { return static_cast<int>(dialogs.textsOf("open").size()); }},
    };
    struct Case {
        std::string name;
        Choice choice;
        std::optional<QString> saveAnswer; // the save dialog's, asked for an untitled label
        bool goesOn;
    };
    const std::vector<Case> cases{
        {"取消", Choice::Cancel, std::nullopt, false},
        {"不保存", Choice::Discard, std::nullopt, true},
        {"保存", Choice::Save, pathInHome("saved.hdat"), true},
        {"保存 into a missing folder", Choice::Save, pathInHome("missing/saved.hdat"), false},
        {"保存 with the dialog cancelled", Choice::Save, std::nullopt, false},
    };
    for (const Command& command : commandsToTry) {
        for (const Case& c : cases) {
            SCOPED_TRACE(command.name + " / " + c.name);
            QFile::remove(pathInHome("saved.hdat"));
            session.history.clear();
            session.document.documentPath.clear();
            changeLabel();
            const QByteArray before = labelWithoutMarker(session.surface);
            dialogs.shown.clear();
            const int wentOnBefore = command.wentOn();
            dialogs.saveChoices = {c.choice};
            dialogs.fileAnswers = {c.saveAnswer}; // then the open dialog: cancelled

            command.run();

            EXPECT_EQ(dialogs.textsOf("askToSave"), QStringList{Question});
            EXPECT_EQ(command.wentOn() - wentOnBefore, c.goesOn ? 1 : 0);
            EXPECT_EQ(QFile::exists(pathInHome("saved.hdat")), c.choice == Choice::Save && c.goesOn);
            if (!c.goesOn) {
                EXPECT_EQ(labelWithoutMarker(session.surface), before);
                EXPECT_TRUE(session.history.isModified());
                EXPECT_TRUE(session.history.canUndo());
                EXPECT_TRUE(session.document.documentPath.isEmpty());
            }
        }
    }
}

TEST_F(UnsavedWorkTest, NothingIsAskedWithoutChangesOrAfterSave) {
    commands.newLabel();
    EXPECT_TRUE(dialogs.textsOf("askToSave").isEmpty());
    EXPECT_EQ(galleryRuns, 1);

    changeLabel();
    dialogs.fileAnswers = {pathInHome("a.hdat")};
    ASSERT_TRUE(commands.saveDocument());
    EXPECT_FALSE(session.history.isModified());
    commands.newLabel();
    commands.openDocument();
    EXPECT_TRUE(dialogs.textsOf("askToSave").isEmpty());
    EXPECT_EQ(galleryRuns, 2);

    // Saving to the document's own path that cannot be written leaves the changes unsaved.
    changeLabel(qRgb(200, 0, 0));
    ASSERT_TRUE(QFile::remove(pathInHome("a.hdat")));
    ASSERT_TRUE(QDir(home.path()).mkdir("a.hdat"));
    EXPECT_FALSE(commands.saveDocument());
    EXPECT_TRUE(session.history.isModified());
}

// A label created, opened or picked from the templates starts with nothing to undo and nothing unsaved.
TEST_F(UnsavedWorkTest, NewOpenAndAPickedTemplateStartAFreshHistory) {
    dialogs.textAnswers = {QStringLiteral("tpl")};
    commands.saveTemplate();
    dialogs.fileAnswers = {pathInHome("doc.hdat")};
    ASSERT_TRUE(commands.saveDocumentAs());

    commands.setGalleryRunner([this] {
        session.document.labelDefined = true;
        commands.startBlankLabel();
    });
    const std::vector<std::pair<std::string, std::function<void()>>> starts{
        {"blank label", [this] { commands.newLabel(); }},
        {"template",
         [this] {
             commands.setGalleryRunner([this] { commands.pickTemplate(QStringLiteral("tpl")); });
             commands.newLabel();
         }},
        {"open",
         [this] {
             dialogs.fileAnswers = {pathInHome("doc.hdat")};
             commands.openDocument();
         }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        changeLabel();
        changeLabel(qRgb(0, 200, 0));
        ASSERT_EQ(session.history.undoCount(), 2);
        session.history.undo(session.surface);
        ASSERT_TRUE(session.history.canRedo());
        dialogs.saveChoices = {Choice::Discard};
        start();
        EXPECT_FALSE(session.history.canUndo());
        EXPECT_FALSE(session.history.canRedo());
        EXPECT_FALSE(session.history.isModified());
    }
}
