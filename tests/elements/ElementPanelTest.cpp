// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/ElementPanel.h"
#include "designer/LabelSession.h"
#include "elements/ElementPanels.h"
#include "elements/barcode/BarcodePanel.h"
#include "elements/text/TextPanel.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedServices.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Drives a bare ElementPanel on a plain client area through its opening, captions and dragging,
// then the set of four panels together. Mouse events go to the title strip in the strip's own
// coordinates, while the positions checked are the panel's in the client area. The client area is
// shown wherever visibility is checked, as Qt counts a child visible only if its parents are.
TEST(ElementPanel, FloatsHiddenAtItsPlaceWithTitleStripAndCloseButton) {
    QWidget clientArea;
    clientArea.resize(984, 700);
    ElementPanel panel(QStringLiteral("插入图片"), &clientArea);
    clientArea.show();

    // Showing a parent also shows its children unless they were hidden explicitly, so this holds
    // only if the panel hid itself.
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.geometry(), QRect(352, 56, 200, 200));
    EXPECT_EQ(panel.titleStrip().geometry(), QRect(0, 0, 200, 23));
    EXPECT_EQ(panel.titleStrip().text(), QStringLiteral("插入图片"));
    EXPECT_EQ(panel.closeButton().geometry(), QRect(177, 1, 20, 20));
    EXPECT_EQ(panel.closeButton().text(), QStringLiteral("X"));

    panel.showForInsert();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.isEditing());
    QTest::mouseClick(&panel.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.isVisible());
}

TEST(ElementPanel, OkCaptionSaysWhetherItInsertsOrEdits) {
    QWidget clientArea;
    ElementPanel panel(QStringLiteral("插入二维码"), &clientArea);
    // Any number serves as the element here: the panel only has to hand it back.
    panel.showForEdit(7);
    EXPECT_EQ(panel.okButton().text(), QStringLiteral("修改"));
    EXPECT_TRUE(panel.isEditing());
    EXPECT_EQ(panel.editedElement(), 7);
    panel.showForInsert();
    EXPECT_EQ(panel.okButton().text(), QStringLiteral("确定"));
    // Opening for insertion drops the 7 of the earlier edit.
    EXPECT_EQ(panel.editedElement(), 0);
}

TEST(ElementPanel, DraggingTheTitleStripMovesThePanel) {
    QWidget clientArea;
    clientArea.resize(984, 700);
    ElementPanel panel(QStringLiteral("插入条形码"), &clientArea);
    clientArea.show();
    panel.showForInsert();

    QLabel& strip = panel.titleStrip();
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseMove(&strip, QPoint(50, 30));
    // The pointer moved 30 right and 20 down from the point pressed: 352 + 30 = 382 and 56 + 20 =
    // 76.
    EXPECT_EQ(panel.pos(), QPoint(382, 76));
    // The strip moved with the panel: the same point of the strip is under the pointer again.
    QTest::mouseMove(&strip, QPoint(10, 5));
    // Measured from the point first pressed, (20, 10), this is 10 left and 5 up: 382 - 10 = 372
    // and 76 - 5 = 71.
    EXPECT_EQ(panel.pos(), QPoint(372, 71));
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(10, 5));
    // With the button released, a further move must not drag the panel.
    QTest::mouseMove(&strip, QPoint(100, 100));
    EXPECT_EQ(panel.pos(), QPoint(372, 71));
}

// Like a child window dragged by its caption, the point held stays inside the client area: a panel
// can be pushed partly out of sight, never so far that its title strip cannot be taken again.
TEST(ElementPanel, TheHeldPointOfTheTitleStripStaysInsideTheClientArea) {
    QWidget clientArea;
    clientArea.resize(984, 700);
    ElementPanel panel(QStringLiteral("添加文字"), &clientArea);
    clientArea.show();
    panel.showForInsert();

    QLabel& strip = panel.titleStrip();
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseMove(&strip, QPoint(-3000, -3000));
    // The held point stops at the client area's corner (0, 0), and the panel's origin lies 20 left
    // of it and 10 above.
    EXPECT_EQ(panel.pos(), QPoint(-20, -10));
    QTest::mouseMove(&strip, QPoint(5000, 5000));
    // The last pixel inside 984 by 700 is (983, 699), so the panel ends at (963, 689).
    EXPECT_EQ(panel.pos(), QPoint(983 - 20, 699 - 10));
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(20, 10));
}

// A panel left where the client area no longer reaches (the window was made smaller) opens again at
// its first place, not out of sight.
TEST(ElementPanel, APanelOutOfReachOpensAtItsFirstPlace) {
    QWidget clientArea;
    clientArea.resize(984, 700);
    ElementPanel panel(QStringLiteral("添加文字"), &clientArea);
    clientArea.show();

    // The panel reaches past the right and bottom edges here, but the left part of its title strip
    // stays inside.
    panel.move(900, 600);
    panel.showForInsert();
    EXPECT_EQ(panel.pos(), QPoint(900, 600)); // still within reach: kept
    panel.hide();
    // At 600 by 400 the point (900, 600) lies wholly outside, and the next opening has to notice
    // it.
    clientArea.resize(600, 400);
    panel.showForEdit(2);
    EXPECT_EQ(panel.pos(), QPoint(352, 56));
}

TEST(ElementPanels, HoldsTheFourPanelsAndHidesThemAll) {
    QWidget clientArea;
    clientArea.resize(984, 700);
    LabelSession session;
    ScriptedServices scripted;
    // Built after the session and the services it is given, so it is destroyed before them.
    ElementPanels panels(session, scripted.services, clientArea);
    clientArea.show();

    EXPECT_EQ(panels.text().title(), QStringLiteral("添加文字"));
    EXPECT_EQ(panels.picture().title(), QStringLiteral("插入图片"));
    EXPECT_EQ(panels.qr().title(), QStringLiteral("插入二维码"));
    EXPECT_EQ(panels.barcode().title(), QStringLiteral("插入条形码"));
    EXPECT_EQ(panels.panelFor(ElementKind::Text), &panels.text());
    EXPECT_EQ(panels.panelFor(ElementKind::Barcode), &panels.barcode());
    EXPECT_EQ(panels.panelFor(ElementKind::None), nullptr);

    // A child created later is stacked above its older siblings, so this widget covers the panels
    // until raise() is called. It needs its own show(), as its parent is already visible.
    auto* workArea = new QWidget(&clientArea);
    workArea->setGeometry(0, 0, 984, 700);
    workArea->show();
    panels.raise();
    for (ElementPanel* panel : panels.all()) {
        panel->show(); // showing keeps the stacking order raise() set
        // childAt() returns the innermost visible child at the point, which may be a control
        // inside the panel, so an ancestor check is accepted too.
        QWidget* top = clientArea.childAt(panel->geometry().topLeft() + QPoint(100, 150));
        EXPECT_TRUE(top == panel || panel->isAncestorOf(top)) << panel->title().toStdString();
        // Hidden again before the next turn, so that no panel can cover another one being probed.
        panel->hide();
    }
    // The loop above left the panels hidden; without showing them again, the check after hideAll()
    // would pass even if it did nothing.
    for (ElementPanel* panel : panels.all()) {
        panel->show();
    }

    panels.hideAll();
    for (ElementPanel* panel : panels.all()) {
        EXPECT_FALSE(panel->isVisible());
    }
}
