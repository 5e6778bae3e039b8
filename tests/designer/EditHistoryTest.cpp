// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditingFixture.h"

#include "designer/EditHistory.h"
#include "elements/text/TextFields.h"

#include <QSlider>
#include <QWheelEvent>

#include <functional>
#include <string>
#include <vector>

namespace {

QImage block(int width, int height, QRgb colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

QString textTag(const QString& text) {
    return composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"), QStringLiteral("10"),
                                 0, text);
}

} // namespace

class EditHistoryTest : public EditingFixture {
protected:
    EditHistory& history() { return session.history; }

    void drag(QPoint from, const std::vector<QPoint>& path) {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        for (QPoint at : path)
            QTest::mouseMove(view, at);
        QTest::mouseRelease(view, Qt::LeftButton, {}, path.empty() ? from : path.back());
    }

    // What the marker marks is what keys, the wheel and the menu act on: the current element, at its
    // corner, or no element at all.
    void expectMarkerShowsTheCurrentElement() {
        const std::int32_t current = session.editing.currentElement;
        const QPoint corner = markerPosition() + QPoint(1, 1);
        if (current == 0) {
            for (std::int32_t i = 0; i < session.surface.objectCount(); ++i) {
                const std::int32_t other = session.surface.objectAt(i);
                EXPECT_TRUE(other == SelectionMarkerId || QPoint(session.surface.objectLeft(other),
                                                                 session.surface.objectTop(other)) != corner)
                    << "the marker marks " << other;
            }
            return;
        }
        ASSERT_TRUE(session.surface.contains(current)) << current;
        EXPECT_EQ(QPoint(session.surface.objectLeft(current), session.surface.objectTop(current)), corner);
    }

    bool anyPanelVisible() const {
        for (ElementPanel* panel : panels->all())
            if (panel->isVisible())
                return true;
        return false;
    }
};

// Every kind of change, each one step, walked back to the start and forward again: each undo gives
// back the exact content the change started from, each redo the exact content it left.
TEST_F(EditHistoryTest, EveryKindOfChangeIsOneStepThatUndoAndRedoRestoreExactly) {
    std::int32_t id = 0;
    struct Change {
        std::string name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes{
        {"insert", [&] { id = session.placement.place(0, block(80, 30, qRgb(0, 0, 128)), textTag("AB")); }},
        {"insert another", [&] { session.placement.place(0, block(40, 40, qRgb(200, 0, 0)), textTag("C")); }},
        {"edit with 修改",
         [&] { session.placement.place(id, block(90, 30, qRgb(0, 90, 0)), textTag("ABC")); }},
        {"drag",
         [&] {
             drag(QPoint(60, 10), {QPoint(70, 20), QPoint(120, 60), QPoint(160, 90)});
         }},
        {"arrow keys",
         [&] {
             QTest::keyClick(view, Qt::Key_Right);
             QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
             QTest::keyClick(view, Qt::Key_Down);
         }},
        {"wheel", [&] { turnWheel(*view, QPoint(300, 200), 3); }},
        {"resize slider",
         [&] {
             editor->startResize();
             editor->resizeSlider().setValue(30);
             editor->resizeSlider().setValue(40);
             editor->resizeSlider().hide();
         }},
        {"default size", [&] { editor->defaultSize(); }},
        {"layer",
         [&] {
             dialogs.numberAnswers = {3.0};
             editor->adjustLayer();
         }},
        {"delete", [&] { QTest::keyClick(view, Qt::Key_Delete); }},
    };

    std::vector<QByteArray> states; // before each change, then the end
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        states.push_back(session.surface.saveState());
        change.apply();
        EXPECT_NE(session.surface.saveState(), states.back());
        EXPECT_EQ(history().undoCount(), static_cast<int>(states.size()));
        EXPECT_TRUE(history().isModified());
    }
    states.push_back(session.surface.saveState());
    EXPECT_FALSE(session.surface.contains(id));

    for (std::size_t i = changes.size(); i-- > 0;) {
        SCOPED_TRACE("undo " + changes[i].name);
        ASSERT_TRUE(history().undo(session.surface));
        EXPECT_EQ(session.surface.saveState(), states[i]);
        // No panel may stay open on an element the step took away or changed.
        EXPECT_FALSE(anyPanelVisible());
        // The element every change worked on stays current wherever the step holds it.
        EXPECT_EQ(session.editing.currentElement, session.surface.contains(id) ? id : 0);
        expectMarkerShowsTheCurrentElement();
    }
    EXPECT_FALSE(history().canUndo());
    EXPECT_FALSE(history().undo(session.surface));
    EXPECT_FALSE(history().isModified());

    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE("redo " + changes[i].name);
        ASSERT_TRUE(history().redo(session.surface));
        EXPECT_EQ(session.surface.saveState(), states[i + 1]);
        expectMarkerShowsTheCurrentElement();
    }
    EXPECT_FALSE(history().canRedo());
}

TEST_F(EditHistoryTest, ClicksAndCommandsThatChangeNothingAreNoStepAndEachDragIsOne) {
    const std::int32_t id = addElement(100, 50);
    click(QPoint(110, 60));
    click(QPoint(400, 250));
    click(QPoint(110, 60));
    editor->defaultSize(); // already at 1000 per mille
    dialogs.numberAnswers = {1.0};
    editor->adjustLayer(); // already at the bottom, under the marker
    EXPECT_FALSE(history().canUndo());
    EXPECT_FALSE(history().isModified());

    std::vector<QPoint> path;
    for (int x = 115; x <= 215; x += 5)
        path.push_back(QPoint(x, 70));
    drag(QPoint(110, 60), path);
    EXPECT_EQ(session.surface.objectLeft(id), 205);
    drag(QPoint(210, 70), {QPoint(230, 90), QPoint(250, 110)});
    EXPECT_EQ(history().undoCount(), 2);

    history().undo(session.surface);
    EXPECT_EQ(QPoint(session.surface.objectLeft(id), session.surface.objectTop(id)), QPoint(205, 60));
    history().undo(session.surface);
    EXPECT_EQ(QPoint(session.surface.objectLeft(id), session.surface.objectTop(id)), QPoint(100, 50));
}

// Undo in the middle of a drag takes the drag back; the pointer held on does not drag on from offsets
// that belonged to the content undone.
TEST_F(EditHistoryTest, UndoDuringADragEndsIt) {
    const std::int32_t id = addElement(100, 50);
    const QByteArray before = session.surface.saveState();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(110, 60));
    QTest::mouseMove(view, QPoint(150, 100));
    ASSERT_TRUE(history().undo(session.surface));
    QTest::mouseMove(view, QPoint(200, 150));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(session.surface.saveState(), before);
    EXPECT_EQ(session.surface.objectLeft(id), 100);
    EXPECT_FALSE(history().canUndo());
    EXPECT_TRUE(history().canRedo());
}

TEST_F(EditHistoryTest, AGestureThatEndsWhereItStartedLeavesNoStep) {
    addElement(100, 50);
    click(QPoint(110, 60));
    turnWheel(*view, QPoint(300, 200), 2);
    turnWheel(*view, QPoint(300, 200), -2);
    EXPECT_FALSE(history().canUndo());
    EXPECT_FALSE(history().isModified());
}

// The modified mark follows the content, not the number of changes: undoing back to what was saved
// is unmodified, a new change made after undoing past the save is not the saved content.
TEST_F(EditHistoryTest, TheModifiedMarkRecognisesTheSavedContent) {
    const std::int32_t id = addElement(100, 50);
    click(QPoint(110, 60));
    auto nudge = [&] {
        QTest::keyClick(view, Qt::Key_Right);
        click(QPoint(400, 250)); // ends the run of keys
    };
    nudge();
    history().markSaved();
    EXPECT_FALSE(history().isModified());
    nudge();
    EXPECT_TRUE(history().isModified());
    history().undo(session.surface);
    EXPECT_FALSE(history().isModified());
    history().undo(session.surface);
    EXPECT_TRUE(history().isModified());
    history().redo(session.surface);
    EXPECT_FALSE(history().isModified());

    history().undo(session.surface);
    session.editing.currentElement = id;
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_TRUE(history().isModified());
    EXPECT_FALSE(history().canRedo());

    history().clear();
    EXPECT_FALSE(history().isModified());
    EXPECT_FALSE(history().canUndo());
}

TEST_F(EditHistoryTest, AtMostAHundredStepsAreKeptTheOldestDropped) {
    std::vector<QByteArray> states;
    for (int i = 0; i < 120; ++i) {
        states.push_back(session.surface.saveState());
        session.placement.place(0, block(4, 4, qRgb(i, 0, 0)), textTag(QString::number(i)));
    }
    EXPECT_EQ(history().undoCount(), EditHistory::StepLimit);
    while (history().undo(session.surface)) {
    }
    EXPECT_EQ(session.surface.saveState(), states[120 - EditHistory::StepLimit]);
}

// Each edit gives the element a new 4 MiB picture that only the step before it keeps; 256 MiB of
// them is as much as the history may hold.
TEST_F(EditHistoryTest, PicturesOnlyTheStepsHoldAreBoundedByTheByteLimit) {
    constexpr int Edits = 70;
    const auto picture = [](int k) { return block(1024, 1024, qRgb(k, 0, 0)); };
    ASSERT_EQ(picture(0).sizeInBytes(), 4 * 1024 * 1024);
    const std::int32_t id = session.placement.place(0, picture(0), textTag("P"));
    for (int k = 1; k <= Edits; ++k)
        session.placement.place(id, picture(k), textTag("P"));

    const int kept = static_cast<int>(EditHistory::ByteLimit / picture(0).sizeInBytes());
    EXPECT_EQ(history().undoCount(), kept);
    EXPECT_LE(history().heldPictureBytes(session.surface.content()), EditHistory::ByteLimit);
    while (history().undo(session.surface)) {
    }
    EXPECT_EQ(session.surface.picture(id).pixel(0, 0), qRgb(Edits - kept, 0, 0));
}

// Moving an element keeps its picture: a hundred steps share the one picture the surface shows and
// cost nothing beyond it.
TEST_F(EditHistoryTest, APictureSharedByManyStepsCountsOnce) {
    const std::int32_t id =
        session.surface.createObject(block(1024, 1024, qRgb(9, 9, 9)), 10, 10, true, textTag("big"));
    session.editing.currentElement = id;
    for (int i = 0; i < 110; ++i) {
        QTest::keyClick(view, i % 2 == 0 ? Qt::Key_Right : Qt::Key_Down);
        history().startGesture(session.surface.content());
    }
    EXPECT_EQ(history().undoCount(), EditHistory::StepLimit);
    EXPECT_EQ(history().heldPictureBytes(session.surface.content()), 0);
}

// After an undo or a redo the element the marker marks is the one Delete, the arrow keys, the wheel and
// the menu key act on: the current element where the step still holds it, else the one the step marks.
TEST_F(EditHistoryTest, AfterUndoAndRedoTheKeysActOnTheMarkedElement) {
    struct Restore {
        std::string name;
        std::function<std::int32_t()> make; // the element the keys must reach afterwards
    };
    const std::vector<Restore> restores{
        {"the undo of a drag of the current element",
         [&] {
             const std::int32_t a = addElement(100, 50);
             click(QPoint(110, 60));
             drag(QPoint(110, 60), {QPoint(150, 100), QPoint(160, 110)});
             EXPECT_TRUE(history().undo(session.surface));
             return a;
         }},
        {"the redo of an insert",
         [&] {
             const std::int32_t a =
                 session.placement.place(0, block(30, 30, qRgb(0, 120, 0)), textTag("new"));
             EXPECT_TRUE(history().undo(session.surface));
             EXPECT_TRUE(history().redo(session.surface));
             return a;
         }},
    };
    struct Action {
        std::string name;
        std::function<void()> act;
        std::function<bool(std::int32_t, QPoint)> acted; // element, its corner before
    };
    const std::vector<Action> actions{
        {"right arrow", [&] { QTest::keyClick(view, Qt::Key_Right); },
         [&](std::int32_t a, QPoint corner) { return session.surface.objectLeft(a) == corner.x() + 1; }},
        {"wheel", [&] { turnWheel(*view, QPoint(300, 200), 2); },
         [&](std::int32_t a, QPoint) { return session.surface.objectScaleX(a) == 1040; }},
        {"menu key", [&] { QTest::keyClick(view, Qt::Key_Menu); },
         [&](std::int32_t, QPoint) { return editor->popupMenu().isVisible(); }},
        {"delete", [&] { QTest::keyClick(view, Qt::Key_Delete); },
         [&](std::int32_t a, QPoint) { return !session.surface.contains(a); }},
    };
    for (const Restore& restore : restores) {
        for (const Action& action : actions) {
            SCOPED_TRACE(action.name + " after " + restore.name);
            const std::int32_t other = addElement(300, 150, QSize(40, 40), Qt::darkRed);
            const std::int32_t a = restore.make();
            const QPoint corner(session.surface.objectLeft(a), session.surface.objectTop(a));
            EXPECT_EQ(markerPosition(), corner - QPoint(1, 1));

            view->setFocus();
            action.act();
            EXPECT_TRUE(action.acted(a, corner));
            EXPECT_EQ(session.surface.objectLeft(other), 300); // the other element stays as it was
            EXPECT_EQ(session.surface.objectScaleX(other), 1000);

            editor->popupMenu().hide();
            editor->finishResizing();
            session.surface.destroyObject(a);
            session.surface.destroyObject(other);
            history().clear();
        }
    }
}
