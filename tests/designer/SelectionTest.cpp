// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditingFixture.h"

#include <QPainter>
#include <QSlider>

#include <vector>

namespace {

using Ids = std::vector<std::int32_t>;

// The view's pixels as the screen shows them, overlay included.
QImage shownPixels(DesignSurfaceView& view) {
    QImage shown(view.size(), QImage::Format_RGB32);
    view.render(&shown);
    return shown;
}

} // namespace

class SelectionFixture : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        a = addElement(20, 20, QSize(40, 20));
        b = addElement(120, 60, QSize(60, 30), Qt::darkGreen);
        c = addElement(300, 150, QSize(30, 40), Qt::darkRed);
    }

    void clickWith(QPoint at, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(view, Qt::LeftButton, modifiers, at);
    }

    void dragOnView(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(view, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, modifiers, to);
    }

    QPoint at(std::int32_t id) const {
        return {session.surface.objectLeft(id), session.surface.objectTop(id)};
    }

    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};

TEST_F(SelectionFixture, ShiftOrCtrlClickAddsAndRemovesWithoutOpeningAPanel) {
    click(QPoint(25, 25));
    ASSERT_TRUE(panels->text().isVisible());

    clickWith(QPoint(130, 70), Qt::ShiftModifier);
    EXPECT_FALSE(panels->text().isVisible());
    clickWith(QPoint(310, 160), Qt::ControlModifier);
    EXPECT_EQ(editor->selectedElements(), (Ids{a, b, c}));
    EXPECT_EQ(session.editing.currentElement, c);
    EXPECT_EQ(markerPosition(), QPoint(299, 149));
    EXPECT_FALSE(panels->text().isVisible());

    // Clicked again, an element leaves the selection and the marker goes to the one current then.
    clickWith(QPoint(310, 160), Qt::ControlModifier);
    EXPECT_EQ(editor->selectedElements(), (Ids{a, b}));
    EXPECT_EQ(session.editing.currentElement, b);
    EXPECT_EQ(markerPosition(), QPoint(119, 59));

    // A plain click chooses one element alone again and opens its panel, as always.
    click(QPoint(25, 25));
    EXPECT_EQ(editor->selectedElements(), (Ids{a}));
    EXPECT_TRUE(panels->text().isVisible());
}

TEST_F(SelectionFixture, RubberBandSelectsTheElementsWhollyInsideIt) {
    struct Case {
        QPoint from, to;
        Qt::KeyboardModifiers modifiers;
        Ids expected;
    };
    const std::vector<Case> cases{
        {{10, 10}, {200, 100}, {}, {a, b}},                  // drawn down and right
        {{400, 250}, {110, 50}, {}, {b, c}},                 // drawn up and left
        {{10, 10}, {150, 100}, {}, {a}},                     // b sticks out: left out
        {{250, 120}, {400, 250}, Qt::ShiftModifier, {a, c}}, // Shift adds to what was selected
    };
    for (const Case& test : cases) {
        dragOnView(test.from, test.to, test.modifiers);
        EXPECT_EQ(editor->selectedElements(), test.expected) << test.from.x() << "," << test.from.y();
        EXPECT_TRUE(view->rubberBand().isEmpty());
    }
}

TEST_F(SelectionFixture, AClickOrAnEmptyBandOnEmptyLabelKeepsTheCurrentElement) {
    click(QPoint(130, 70));
    click(QPoint(400, 20));
    dragOnView(QPoint(400, 20), QPoint(450, 60));
    EXPECT_EQ(editor->selectedElements(), (Ids{b}));
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(at(b), QPoint(121, 60));
}

TEST_F(SelectionFixture, SelectAllTakesEveryVisibleElementButNoHelper) {
    const std::int32_t helper =
        session.surface.createObject(QImage(10, 10, QImage::Format_RGB32), 5, 5, true, {});
    const std::int32_t hidden = addElement(200, 10);
    session.surface.setVisible(hidden, false);
    editor->selectAll();
    EXPECT_EQ(editor->selectedElements(), (Ids{a, b, c}));
    EXPECT_NE(session.editing.currentElement, helper);
}

TEST_F(SelectionFixture, DraggingSeveralMovesThemTogetherAsOneStep) {
    editor->select({a, b, c}, a);
    const int steps = session.history.undoCount();
    dragOnView(QPoint(30, 30), QPoint(80, 40));

    EXPECT_EQ(at(a), QPoint(70, 30));
    EXPECT_EQ(at(b), QPoint(170, 70));
    EXPECT_EQ(at(c), QPoint(350, 160));
    EXPECT_EQ(editor->selectedElements().size(), 3u);
    EXPECT_FALSE(panels->text().isVisible());
    EXPECT_EQ(session.history.undoCount(), steps + 1);

    session.history.undo(session.surface);
    EXPECT_EQ(at(a), QPoint(20, 20));
    EXPECT_EQ(at(b), QPoint(120, 60));
    EXPECT_EQ(at(c), QPoint(300, 150));
    // The elements of the step stay selected after undo.
    EXPECT_EQ(editor->selectedElements().size(), 3u);
}

TEST_F(SelectionFixture, ArrowKeysDeleteAndLayerActOnAllOfThem) {
    editor->select({a, c}, c);
    const int steps = session.history.undoCount();
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(at(a), QPoint(19, 30));
    EXPECT_EQ(at(c), QPoint(299, 160));
    EXPECT_EQ(at(b), QPoint(120, 60));
    EXPECT_EQ(session.history.undoCount(), steps + 1);

    // Layer 1 puts both at the bottom, in the order they had.
    dialogs.numberAnswers.push_back(1);
    editor->adjustLayer();
    const Ids stacking = session.surface.stackingOrder();
    EXPECT_EQ((Ids(stacking.begin(), stacking.begin() + 2)), (Ids{a, c}));
    EXPECT_EQ(stacking.back(), SelectionMarkerId);

    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_FALSE(session.surface.contains(a));
    EXPECT_FALSE(session.surface.contains(c));
    EXPECT_TRUE(session.surface.contains(b));
    session.history.undo(session.surface);
    EXPECT_TRUE(session.surface.contains(a));
    EXPECT_TRUE(session.surface.contains(c));
}

TEST_F(SelectionFixture, EachSelectedElementIsMarkedOnScreenButNeverInACapture) {
    editor->select({a, b}, b);
    const QImage shown = shownPixels(*view);
    // a's corner mark is drawn by the view; b has the marker object itself.
    EXPECT_EQ(shown.pixel(19, 19) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown.pixel(119, 59) & 0xFFFFFF, 0u);
    const QImage captured = session.surface.captureRegion(0, 0, 470, 300);
    EXPECT_EQ(captured.pixel(19, 19) & 0xFFFFFF, 0xFFFFFFu);
    // Nothing extra lives on the surface: the marks are no objects to save or count.
    EXPECT_EQ(session.surface.objectCount(), 4);

    // Hidden for a save, the marker takes the other marks with it.
    hideSelectionMarker(session.surface);
    EXPECT_EQ(shownPixels(*view).pixel(19, 19) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Arrangement, AlignsEdgesCentresAndTheLabel) {
    const std::vector<QRect> boxes{{10, 20, 40, 10}, {30, 50, 21, 30}};
    const QSize label(200, 100);
    struct Case {
        Alignment alignment;
        std::vector<QPoint> expected;
    };
    const std::vector<Case> cases{
        {Alignment::Left, {{10, 20}, {10, 50}}},
        {Alignment::Right, {{11, 20}, {30, 50}}},
        {Alignment::Centre, {{10, 20}, {20, 50}}}, // span 10..51: 10 + (41 - 21) / 2
        {Alignment::Top, {{10, 20}, {30, 20}}},
        {Alignment::Bottom, {{10, 70}, {30, 50}}},
        {Alignment::Middle, {{10, 45}, {30, 35}}},
        {Alignment::LabelCentreHorizontal, {{80, 20}, {89, 50}}},
        {Alignment::LabelCentreVertical, {{10, 45}, {30, 35}}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(alignedPositions(boxes, test.alignment, label), test.expected)
            << static_cast<int>(test.alignment);
    }
}

TEST(Arrangement, DistributesEqualGapsBetweenTheOuterOnes) {
    // Given out of order; the outer ones stay, the gaps share 110 - 70 = 40 pixels as 13, 13 and 14.
    const std::vector<QRect> boxes{{100, 0, 10, 5}, {0, 0, 10, 5}, {40, 9, 20, 5}, {20, 7, 30, 5}};
    const std::vector<QPoint> positions = distributedPositions(boxes, Distribution::Horizontal);
    EXPECT_EQ(positions, (std::vector<QPoint>{{100, 0}, {0, 0}, {66, 9}, {23, 7}}));
    const std::vector<QPoint> vertical =
        distributedPositions({{0, 0, 5, 10}, {0, 13, 5, 10}, {0, 31, 5, 10}}, Distribution::Vertical);
    EXPECT_EQ(vertical, (std::vector<QPoint>{{0, 0}, {0, 15}, {0, 31}})); // gaps 5 and 6
    // Two boxes have nothing between them to spread.
    EXPECT_EQ(distributedPositions({{0, 0, 5, 5}, {50, 3, 5, 5}}, Distribution::Horizontal),
              (std::vector<QPoint>{{0, 0}, {50, 3}}));
}

TEST_F(SelectionFixture, AlignmentsMoveTheSelectionAsOneStepAndNeedEnoughElements) {
    editor->select({b});
    const int steps = session.history.undoCount();
    editor->align(Alignment::Left); // one element has nothing to line up with
    editor->distribute(Distribution::Horizontal);
    EXPECT_EQ(session.history.undoCount(), steps);
    editor->align(Alignment::LabelCentreHorizontal);
    EXPECT_EQ(at(b), QPoint(205, 60));
    EXPECT_EQ(session.history.undoCount(), steps + 1);

    editor->select({a, b, c}, a);
    editor->align(Alignment::Top);
    EXPECT_EQ(at(a).y(), 20);
    EXPECT_EQ(at(b).y(), 20);
    EXPECT_EQ(at(c).y(), 20);
    EXPECT_EQ(markerPosition(), QPoint(19, 19));
    EXPECT_EQ(session.history.undoCount(), steps + 2);
    session.history.undo(session.surface);
    EXPECT_EQ(at(c), QPoint(300, 150));
}

TEST_F(SelectionFixture, WithSnappingDragsKeysAndTheSliderLandOnTheGrid) {
    editor->setSnapPitch(20);
    // Pressed 5 pixels into a; dragged so that its corner would be at (47, 33): it lands on (40, 40).
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(25, 25));
    QTest::mouseMove(view, QPoint(52, 38));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(52, 38));
    EXPECT_EQ(at(a), QPoint(40, 40));

    // Keys go to the next grid line that way; the others selected keep their distance.
    session.surface.moveObject(a, 43, 40);
    editor->select({a, b}, a);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(at(a), QPoint(60, 40));
    EXPECT_EQ(at(b), QPoint(137, 60));
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(at(a), QPoint(40, 40));
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(at(a), QPoint(40, 20));

    // The slider ends on whole grid steps of width: 60 pixels at 160 % would be 96, snapped to 100.
    session.editing.currentElement = b;
    editor->startResize();
    editor->resizeSlider().setValue(80);
    EXPECT_EQ(session.surface.objectWidth(b), 100);

    // Without snapping everything moves freely again.
    editor->setSnapPitch(0);
    editor->select({a});
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(at(a), QPoint(41, 20));
}

TEST_F(SelectionFixture, TheGridShowsOnScreenButNeverInACapture) {
    view->setGridPitch(50);
    const QImage shown = shownPixels(*view);
    EXPECT_NE(shown.pixel(50, 250), shown.pixel(52, 250)); // a grid line at x = 50, empty label beside it
    EXPECT_EQ(session.surface.captureRegion(50, 250, 1, 1).pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}
