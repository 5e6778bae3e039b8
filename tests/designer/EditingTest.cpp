// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditingFixture.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/picture/PictureFields.h"
#include "elements/qr/QrFields.h"

#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QWheelEvent>

#include <functional>
#include <limits>
#include <string>

// Drives the editor with mouse, wheel, key and menu input and checks what it leaves in the
// session: positions, scales, stacking order, the current element, the marker and the open panels.
// Each test starts from the fixture's surface, which holds just the marker, and adds its own
// elements. Commands act on session.editing.currentElement, so a test first presses an element or
// sets that field itself. Where a command must do nothing, the saved state of the surface is
// compared before and after.
TEST_F(EditingFixture, DraggingKeepsTheGrabOffsetAndTheMarkerHugsTheCorner) {
    const std::int32_t id = addElement(100, 50);

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(130, 60));
    // The offset is the element's corner minus the pointer: 100 - 130 = -30 and 50 - 60 = -10.
    EXPECT_EQ(session.editing.grabX, -30);
    EXPECT_EQ(session.editing.grabY, -10);
    QTest::mouseMove(view, QPoint(200, 200));

    // The pointer plus the offset: 200 - 30 = 170 and 200 - 10 = 190. The marker sits one pixel
    // further up and left.
    EXPECT_EQ(session.surface.objectLeft(id), 170);
    EXPECT_EQ(session.surface.objectTop(id), 190);
    EXPECT_EQ(markerPosition(), QPoint(169, 189));

    // The end of a drag opens the element for editing, like a click.
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(session.editing.currentElement, id);
    EXPECT_TRUE(panels->text().isVisible());
    EXPECT_TRUE(panels->text().isEditing());
}

TEST_F(EditingFixture, AClickOpensTheElementsPanelWithTheEditCaption) {
    addElement(10, 10);
    const std::int32_t id = addElement(200, 100, QSize(60, 20), Qt::darkRed, QStringLiteral("第一行\r\n二"));
    // Opened for another kind, so that the click has a panel to close.
    panels->qr().showForInsert();

    click(QPoint(210, 105));

    EXPECT_FALSE(panels->qr().isVisible()); // pressing an element hides every panel first
    EXPECT_TRUE(panels->text().isVisible());
    EXPECT_EQ(panels->text().okButton().text(), QStringLiteral("修改"));
    EXPECT_EQ(panels->text().editedElement(), id);
    // The line break comes back as CR LF, just as the descriptor was given it.
    EXPECT_EQ(panels->text().text(), QStringLiteral("第一行\r\n二"));
    EXPECT_EQ(markerPosition(), QPoint(199, 99));
    // The back of the stacking order is the top, so no element can cover the marker.
    EXPECT_EQ(session.surface.stackingOrder().back(), SelectionMarkerId);
}

TEST_F(EditingFixture, OtherKindsOpenTheirPanelAndInertObjectsOpenNone) {
    struct Case {
        QString tag;
        ElementPanel* panel;
    };
    // A null panel means that the click may open none: one tag names an unknown kind, the other is
    // empty.
    const std::vector<Case> cases{
        {composeBarcodeDescriptor("123456", "10", "40"), &panels->barcode()},
        {composeQrDescriptor("ABC", "20"), &panels->qr()},
        {composePictureDescriptor("/pics/logo.png", "25", "12.5"), &panels->picture()},
        {QStringLiteral("x") + KindEnd + QStringLiteral("unknown"), nullptr},
        {QString(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag.toStdString());
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        const std::int32_t id = session.surface.createObject(picture, 300, 200, true, c.tag);
        click(QPoint(310, 210));
        // An object without a panel still becomes current, so the menu and the keys can act on it.
        EXPECT_EQ(session.editing.currentElement, id);
        for (ElementPanel* panel : panels->all()) {
            // With a null panel the right side is false for each panel, so this one line covers
            // both sorts of case.
            EXPECT_EQ(panel->isVisible(), panel == c.panel) << panel->title().toStdString();
        }
        if (c.panel != nullptr) {
            EXPECT_TRUE(c.panel->isEditing());
        }
        // The next case puts its object at the same place, so this one has to go first.
        session.surface.destroyObject(id);
    }
}

TEST_F(EditingFixture, TheMarkerAsCurrentElementIsLeftAlone) {
    const std::int32_t id = addElement(100, 50);
    click(QPoint(110, 60));
    // The marker now hugs the element's corner; its dark corner pixel is the marker itself.
    click(QPoint(99, 49));
    // The rest proves nothing unless the click really made the marker current.
    ASSERT_EQ(session.editing.currentElement, SelectionMarkerId);
    // No offset is taken from the marker, although it was pressed.
    EXPECT_EQ(session.editing.grabX, 0);
    EXPECT_EQ(session.editing.grabY, 0);
    const QByteArray before = session.surface.saveState();

    editor->deleteAction().trigger();
    editor->resizeAction().trigger();
    editor->defaultSizeAction().trigger();
    editor->layerAction().trigger();
    turnWheel(*view, QPoint(200, 200), 3);
    QTest::keyClick(view, Qt::Key_Right);

    EXPECT_EQ(session.surface.saveState(), before);
    EXPECT_TRUE(session.surface.contains(id));
    EXPECT_FALSE(editor->resizeSlider().isVisible());
    // The layer command would ask for a number; it has to give up before the dialog.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(EditingFixture, RulerOffsetFollowsTheEdgeTheAlignmentKeeps) {
    const std::int32_t id = addElement(100, 50, QSize(80, 30));
    // Pressed 10 pixels right of the element's left edge.
    const std::vector<std::pair<std::int16_t, int>> cases{{1, -10}, {2, 30}, {3, 70}};
    for (const auto& [alignment, expected] : cases) {
        // Set again before each press: the release opens the element in the text panel, which
        // loads the alignment 1 of its descriptor.
        session.textPanel.textAlignment = alignment;
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(110, 60));
        EXPECT_EQ(session.editing.rulerOffset, expected) << "alignment " << alignment;
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(110, 60));
        // The offset lasts only as long as the button is held.
        EXPECT_EQ(session.editing.rulerOffset, 0);
    }
    EXPECT_EQ(session.surface.objectLeft(id), 100);
}

TEST_F(EditingFixture, RightClickRaisesTheMarkerAndShowsTheMenu) {
    addElement(100, 50);
    const std::int32_t id = addElement(300, 150);
    click(QPoint(310, 160), Qt::RightButton);

    EXPECT_EQ(session.editing.currentElement, id);
    EXPECT_EQ(markerPosition(), QPoint(299, 149));
    EXPECT_EQ(session.surface.stackingOrder().back(), SelectionMarkerId);
    EXPECT_TRUE(editor->popupMenu().isVisible());
    editor->popupMenu().hide();

    QStringList items;
    for (const QAction* action : editor->popupMenu().actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    // The order and the separators are part of what is checked, not just the captions.
    EXPECT_EQ(items, QStringList({"删除", "-", "调整大小", "默认大小", "-", "调整层次"}));
}

TEST_F(EditingFixture, LayerIsClampedToTheCountAndTheDrawingOrderFollows) {
    // Five objects: the marker and four elements; the first and the last overlap at 150,60.
    const std::int32_t first = addElement(100, 50, QSize(80, 30), Qt::red);
    addElement(10, 200);
    addElement(300, 200);
    addElement(140, 55, QSize(80, 30), Qt::blue);
    ASSERT_EQ(session.surface.objectCount(), 5);
    // One pixel inside the overlap shows which of the two is drawn last, so the drawing is tested
    // and not just the list of ids.
    const auto overlapColour = [this] {
        return session.surface.captureRegion(150, 60, 1, 1).pixelColor(0, 0);
    };
    ASSERT_EQ(overlapColour(), QColor(Qt::blue));

    // Left of 140, where the blue element begins, so the click reaches the red one although it
    // lies lower.
    click(QPoint(105, 55), Qt::RightButton);
    editor->popupMenu().hide();
    // The answers are used in turn: above the count of 5, below the lowest layer, and a cancelled
    // dialog.
    dialogs.numberAnswers = {99.0, 0.0, std::nullopt};

    editor->layerAction().trigger();
    EXPECT_EQ(dialogs.textsOf("inputNumber"), QStringList{QStringLiteral("数值越高越越置顶上")});
    EXPECT_EQ(overlapColour(), QColor(Qt::red));
    std::vector<std::int32_t> order = session.surface.stackingOrder();
    EXPECT_EQ(order.back(), SelectionMarkerId); // still under the marker
    // 99 is cut to the top layer, but the marker is raised above it again, which leaves the
    // element second from the top.
    EXPECT_EQ(order[order.size() - 2], first);

    editor->layerAction().trigger();
    EXPECT_EQ(overlapColour(), QColor(Qt::blue));
    // 0 is cut to the lowest layer, the front of the order.
    EXPECT_EQ(session.surface.stackingOrder().front(), first);

    const std::vector<std::int32_t> beforeCancel = session.surface.stackingOrder();
    editor->layerAction().trigger();
    EXPECT_EQ(session.surface.stackingOrder(), beforeCancel);
}

TEST_F(EditingFixture, WheelScalesBothAxesAndDefaultSizeRestoresThePicture) {
    const std::int32_t id = addElement(100, 50, QSize(100, 40));
    click(QPoint(110, 60));

    turnWheel(*view, QPoint(400, 250), -10); // towards the user, away from the element
    // Each notch is 20 per mille of the picture's size: 1000 - 10 * 20 = 800, which makes the
    // width of 100 into 80.
    EXPECT_EQ(session.surface.objectScaleX(id), 800);
    EXPECT_EQ(session.surface.objectScaleY(id), 800);
    EXPECT_EQ(session.surface.objectWidth(id), 80);

    click(QPoint(110, 60), Qt::RightButton);
    editor->popupMenu().hide();
    editor->defaultSizeAction().trigger();
    // Scaling does not touch the picture itself, so its full size can be restored after shrinking.
    EXPECT_EQ(session.surface.objectWidth(id), 100);
    EXPECT_EQ(session.surface.objectHeight(id), 40);
}

TEST_F(EditingFixture, ResizeSliderScalesFromItsPositionAndHidesOnKeyRelease) {
    const std::int32_t id = addElement(100, 50, QSize(100, 40));
    session.surface.setScale(id, 1500, 1500);
    click(QPoint(110, 60), Qt::RightButton);
    editor->popupMenu().hide();

    editor->resizeAction().trigger();
    QSlider& slider = editor->resizeSlider();
    ASSERT_TRUE(slider.isVisible());
    // The slider lies in the client area, not in the surface: the element's corner 100,50 plus the
    // surface's place 24,80 gives 124,130.
    EXPECT_EQ(slider.geometry(), QRect(124, 130, 28, 168));
    // One slider step is 20 per mille, so 1500 / 20 = 75.
    EXPECT_EQ(slider.value(), 75);
    EXPECT_EQ(session.surface.objectScaleX(id), 1500); // showing it changes nothing

    slider.setValue(30);
    EXPECT_EQ(session.surface.objectScaleX(id), 600);
    EXPECT_EQ(session.surface.objectScaleY(id), 600);

    // The release of the key that chose the menu item (Return) reaches the slider just after it has
    // taken the focus; only a key typed at the slider ends resizing.
    QTest::keyRelease(&slider, Qt::Key_Return);
    EXPECT_TRUE(slider.isVisible());
    QTest::keyClick(&slider, Qt::Key_Up);
    EXPECT_FALSE(slider.isVisible());
    // The key press moves the slider from 30 to 31 before its release hides it, and 31 * 20 = 620.
    EXPECT_EQ(session.surface.objectScaleX(id), 620);

    // Losing the focus ends resizing as well.
    editor->resizeAction().trigger();
    ASSERT_TRUE(slider.isVisible());
    // Sent straight to the slider, so the test does not depend on the window system moving the
    // focus.
    QFocusEvent focusLost(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(&slider, &focusLost);
    EXPECT_FALSE(slider.isVisible());
}

TEST_F(EditingFixture, AStaleCurrentElementIsIgnored) {
    const std::int32_t id = addElement(100, 50);
    click(QPoint(110, 60), Qt::RightButton);
    editor->popupMenu().hide();
    editor->deleteAction().trigger();
    ASSERT_FALSE(session.surface.contains(id));
    // Deleting does not reset the current element, so each command has to check that the surface
    // still contains it.
    EXPECT_EQ(session.editing.currentElement, id);
    EXPECT_EQ(markerPosition(), QPoint(99, 49)); // the marker stays where it was
    const QByteArray before = session.surface.saveState();

    turnWheel(*view, QPoint(200, 200), 2);
    editor->resizeAction().trigger();
    editor->defaultSizeAction().trigger();
    editor->layerAction().trigger();
    QTest::keyClick(view, Qt::Key_Left);

    EXPECT_EQ(session.surface.saveState(), before);
    EXPECT_FALSE(editor->resizeSlider().isVisible());
}

TEST_F(EditingFixture, DeleteKeyDeletesAndArrowKeysNudgeByDesignPixelsOrMillimetres) {
    const std::int32_t id = addElement(100, 50);
    click(QPoint(110, 60));
    view->setFocus();
    // Has to listen before the first key, since a spy records only the signals sent after it was
    // made.
    QSignalSpy moved(editor, &CanvasEditor::elementMovedByKey);

    struct Nudge {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPoint expected;
    };
    // The steps build on each other: a plain arrow moves by 1, one with Shift by 10, so x goes
    // 101, 101, 91, 91 and y goes 50, 51, 51, 41.
    const std::vector<Nudge> nudges{{Qt::Key_Right, Qt::NoModifier, {101, 50}},
                                    {Qt::Key_Down, Qt::NoModifier, {101, 51}},
                                    {Qt::Key_Left, Qt::ShiftModifier, {91, 51}},
                                    {Qt::Key_Up, Qt::ShiftModifier, {91, 41}}};
    for (const Nudge& n : nudges) {
        QTest::keyClick(view, n.key, n.modifiers);
        const QPoint at(session.surface.objectLeft(id), session.surface.objectTop(id));
        EXPECT_EQ(at, n.expected);
        EXPECT_EQ(markerPosition(), n.expected - QPoint(1, 1));
    }
    ASSERT_EQ(moved.count(), 4);
    // The signal carries the new left, the new top and the id.
    EXPECT_EQ(moved.last(), QVariantList({91, 41, id}));

    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_FALSE(session.surface.contains(id));
    // Just the marker is left.
    EXPECT_EQ(session.surface.objectCount(), 1);
}

TEST_F(EditingFixture, MenuKeyAndShiftF10OpenTheMenuForTheCurrentElementOnly) {
    const std::int32_t id = addElement(100, 50);
    struct Opener {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Opener& opener :
         {Opener{Qt::Key_Menu, Qt::NoModifier}, Opener{Qt::Key_F10, Qt::ShiftModifier}}) {
        // The marker can be current, but it is no element to open a menu for.
        session.editing.currentElement = SelectionMarkerId;
        QTest::keyClick(view, opener.key, opener.modifiers);
        EXPECT_FALSE(editor->popupMenu().isVisible());

        session.editing.currentElement = id;
        QTest::keyClick(view, opener.key, opener.modifiers);
        EXPECT_TRUE(editor->popupMenu().isVisible());
        // Nothing was clicked here, so it is opening the menu that brings the marker to the
        // element.
        EXPECT_EQ(markerPosition(), QPoint(99, 49));
        editor->popupMenu().hide();
    }
    // The element is still current, so it is the missing Shift that keeps the menu closed.
    QTest::keyClick(view, Qt::Key_F10);
    EXPECT_FALSE(editor->popupMenu().isVisible());
}

// Ids start again in every document: after the content is replaced, nothing the editor or a panel
// remembered of the old label may act on the new one, even where an id is the same.
TEST_F(EditingFixture, ReplacedContentForgetsTheCurrentElementAndClosesEveryPanel) {
    const std::int32_t id = addElement(100, 50);
    click(QPoint(110, 60));
    ASSERT_TRUE(panels->text().isEditing());
    // A second panel on the same id, so that closing just the text panel would not be enough.
    panels->qr().showForEdit(id);

    // Another label whose element 2 is a QR code at another place.
    DesignSurface other;
    // Created first, as in the fixture, so that the next object gets the same id as the element
    // above.
    other.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    QImage square(40, 40, QImage::Format_RGB32);
    square.fill(Qt::black);
    ASSERT_EQ(other.createObject(square, 300, 200, true,
                                 composeQrDescriptor(QStringLiteral("A"), QStringLiteral("4"))),
              id);
    ASSERT_TRUE(session.surface.loadState(other.saveState()));

    // 0 stands for no element, unlike after a deletion, where the old id stays.
    EXPECT_EQ(session.editing.currentElement, 0);
    for (ElementPanel* panel : panels->all()) {
        EXPECT_FALSE(panel->isVisible()) << panel->title().toStdString();
        EXPECT_FALSE(panel->isEditing()) << panel->title().toStdString();
        EXPECT_EQ(panel->editedElement(), 0);
    }
    const QByteArray loaded = session.surface.saveState();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Right);
    turnWheel(*view, QPoint(5, 5), 1);
    editor->defaultSizeAction().trigger();
    // Element 2 exists in the new label, so a remembered id would have let these commands delete,
    // move or scale it.
    EXPECT_EQ(session.surface.saveState(), loaded);
}

// An edit cannot be lost to an element that is gone: deleting the element an open panel edits closes
// that panel, and leaves a panel that edits another element open.
TEST_F(EditingFixture, DeletingTheEditedElementClosesItsPanel) {
    const std::int32_t first = addElement(100, 50);
    const std::int32_t second = addElement(300, 200);
    struct Deletion {
        const char* how;
        std::function<void()> run;
    };
    const Deletion deletions[] = {
        {"menu", [this] { editor->deleteAction().trigger(); }},
        {"key",
         [this] {
             view->setFocus();
             QTest::keyClick(view, Qt::Key_Delete);
         }},
    };
    for (const Deletion& d : deletions) {
        // Each way of deleting gets an element of its own, as the first is gone by the second
        // round.
        const std::int32_t id = std::string(d.how) == "menu" ? first : second;
        click(QPoint(session.surface.objectLeft(id) + 5, session.surface.objectTop(id) + 5));
        ASSERT_TRUE(panels->text().isEditing()) << d.how;
        // Has to come after the click, because pressing an element hides every panel.
        panels->qr().showForEdit(SelectionMarkerId + 100); // a panel of an unrelated element
        d.run();
        ASSERT_FALSE(session.surface.contains(id)) << d.how;
        EXPECT_FALSE(panels->text().isVisible()) << d.how;
        EXPECT_EQ(panels->text().editedElement(), 0) << d.how;
        EXPECT_TRUE(panels->qr().isVisible()) << d.how;
        panels->qr().hide();
    }
}

// A forged file can put an element anywhere in the range of int and scale it as far: moving and
// scaling from there stays at the limit instead of overflowing.
TEST_F(EditingFixture, MovesAndScalesFromExtremeValuesClampAtTheLimits) {
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    // Three pixels from the limits, so a step of 10 with Shift would leave the range on both axes.
    const std::int32_t far = addElement(max - 3, min + 3);
    session.surface.setScale(far, max - 5, min + 5);
    // Set directly, as no click on the view can reach an element this far out.
    session.editing.currentElement = far;
    view->setFocus();

    turnWheel(*view, QPoint(5, 5), 1);
    // max - 5 plus a step of 20 would overflow.
    EXPECT_EQ(session.surface.objectScaleX(far), max);
    // Below the smallest size already, the forged scale is not shrunk any further, let alone past min.
    turnWheel(*view, QPoint(5, 5), -2);
    // The notch up above added one step to the vertical scale, and the two notches down take
    // nothing away.
    EXPECT_EQ(session.surface.objectScaleY(far), min + 5 + CanvasEditor::ScaleStep);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(session.surface.objectLeft(far), max);
    EXPECT_EQ(session.surface.objectTop(far), min);

    // A press far from the element's corner, then a drag, as the surface reports them.
    session.editing.grabX = min + 1;
    session.editing.grabY = max - 1;
    // The press gives the pointer first and the object second. Corner minus pointer is max + 100
    // across and min - 100 down, both out of range, and the move then adds a pointer that is
    // itself at the limits.
    editor->surfaceLeftPressed(-100, 100);
    editor->objectLeftPressed(far);
    editor->pointerMoved(max, min, far);
    EXPECT_EQ(session.surface.objectLeft(far), max);
    EXPECT_EQ(session.surface.objectTop(far), min);
}
