// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Places pictures on a label through session.placement and reads the results back from the
// surface, the current element and the elementPlaced signal. Id 0 asks for a new element, an
// existing id replaces that element's picture and tag, and an id that can't be written returns 0.
// The fixture puts the selection marker on the surface before each test, so the tests can check
// that it stays on top after a placement.
QImage block(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    return picture;
}

class ElementPlacementTest : public ::testing::Test {
protected:
    ElementPlacementTest() {
        // The marker has to be the first object created, because the tests address it by
        // SelectionMarkerId and expect an element's id to be greater.
        session.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    }
    LabelSession session;
};

TEST_F(ElementPlacementTest, InsertingPutsTheElementAtTheCornerAndMakesItCurrent) {
    QSignalSpy placed(&session.placement, &ElementPlacement::elementPlaced);
    // The literal is split after each hex escape because an escape takes in every hex digit that
    // follows: "\x05A" would be one character, not two.
    const std::int32_t id = session.placement.place(0, block(30, 10),
                                                    QStringLiteral("e\x05"
                                                                   "A\x03"
                                                                   "4\x03"
                                                                   "1"));
    ASSERT_GT(id, SelectionMarkerId);
    EXPECT_EQ(session.editing.currentElement, id);
    EXPECT_EQ(session.surface.objectLeft(id), 0);
    EXPECT_EQ(session.surface.objectTop(id), 0);
    EXPECT_EQ(session.surface.stackingOrder().back(), SelectionMarkerId);
    ASSERT_EQ(placed.count(), 1);
    EXPECT_EQ(placed.first().first().toInt(), id);
}

TEST_F(ElementPlacementTest, ReplacingKeepsThePlaceAndScaleAndRaisesTheMarker) {
    const std::int32_t id = session.placement.place(0, block(30, 10), QStringLiteral("w\x05old"));
    const std::int32_t other = session.surface.createObject(block(5, 5), 1, 1, true, QString());
    session.surface.moveObject(id, 40, 50);
    // Another element is made current so that the test can tell a replacement, which leaves the
    // current element alone, from an insertion, which changes it.
    session.editing.currentElement = other;

    EXPECT_EQ(session.placement.place(id, block(60, 20), QStringLiteral("w\x05new")), id);
    EXPECT_EQ(session.surface.objectLeft(id), 40);
    EXPECT_EQ(session.surface.objectTop(id), 50);
    EXPECT_EQ(session.surface.objectWidth(id), 60);
    EXPECT_EQ(session.surface.getTag(id), QStringLiteral("w\x05new"));
    EXPECT_EQ(session.editing.currentElement, other);
    EXPECT_EQ(session.surface.stackingOrder().back(), SelectionMarkerId);
}

// A late OK for an element that is gone, or for the marker, writes nothing.
TEST_F(ElementPlacementTest, AMissingElementIsNotWritten) {
    QSignalSpy placed(&session.placement, &ElementPlacement::elementPlaced);
    // Comparing the whole saved state catches a change to any saved object, not just to the ids
    // tried below.
    const QByteArray before = session.surface.saveState();
    EXPECT_EQ(session.placement.place(7, block(5, 5), QStringLiteral("w\x05x")), 0);
    EXPECT_EQ(session.placement.place(SelectionMarkerId, block(5, 5), QStringLiteral("w\x05x")), 0);
    EXPECT_EQ(session.surface.saveState(), before);
    EXPECT_EQ(placed.count(), 0);
}

} // namespace
