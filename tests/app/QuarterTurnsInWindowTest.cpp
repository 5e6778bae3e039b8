// SPDX-License-Identifier: GPL-3.0-or-later
// Quarter turns in the window: the keys and the items of 排列 and of the right-click menu turn the
// selected elements, each use one step of the history, and a turned document saves and opens again.
#include "ShellFixture.h"

#include "designer/CanvasEditor.h"
#include "designer/DesignSurfaceView.h"
#include "designer/QuarterTurn.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "support/BarcodeDecoding.h"

#include <QMenuBar>

namespace {

// The fixture sets up a label document with an empty history, and the test places two barcodes on
// it, turns them by key and by menu, undoes one turn, then saves and reopens. Input goes in
// through the window, while results are read back from the shared session's surface and history.
// Each expected angle builds on the turns before it, so the steps cannot be reordered.
class QuarterTurnsInWindow : public ShellTest {
protected:
    MainWindow& labelWindow() {
        initialiseClosingGallery();
        defineDefaultLabel(session);
        session.history.clear();
        dialogs.shown.clear();
        // Qt matches shortcuts against the active window, so without this wait the key clicks of
        // the test could go nowhere.
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        window().surfaceView().setFocus();
        return window();
    }

    // The descriptor repeats the content and both sizes as text, with 8 before 20, the reverse of
    // the renderBarcode call; change them together.
    std::int32_t addBarcode(QPoint at) {
        const BarcodeResult barcode = renderBarcode(QStringLiteral("PV-42"), 20, 8);
        EXPECT_TRUE(barcode.ok());
        const std::int32_t id = session.placement.place(
            0, barcode.picture,
            composeBarcodeDescriptor(QStringLiteral("PV-42"), QStringLiteral("8"), QStringLiteral("20")));
        session.surface.moveObject(id, at.x(), at.y());
        return id;
    }

    // Searches one level below the menu bar, not submenus, and returns the first exact match or
    // nullptr.
    QAction* item(const QString& text) {
        for (QAction* top : window().menuBar()->actions())
            if (top->menu() != nullptr)
                for (QAction* action : top->menu()->actions())
                    if (action->text() == text)
                        return action;
        return nullptr;
    }
};

TEST_F(QuarterTurnsInWindow, KeysAndMenusTurnTheSelectedElementsAsOneStepEach) {
    MainWindow& w = labelWindow();
    const std::int32_t a = addBarcode({120, 100});
    const std::int32_t b = addBarcode({120, 200});
    const QImage upright = session.surface.picture(a);
    w.canvasEditor().selectAll();
    // Taken after placing and selecting, so the later counts measure the turns alone.
    const int steps = session.history.undoCount();

    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(quarterTurnOfTag(session.surface.getTag(a)), 90);
    EXPECT_EQ(quarterTurnOfTag(session.surface.getTag(b)), 90);
    EXPECT_EQ(session.surface.picture(a), turnedPicture(upright, 90));
    EXPECT_EQ(session.history.undoCount(), steps + 1);

    ASSERT_NE(item(QStringLiteral("旋转180°")), nullptr);
    item(QStringLiteral("旋转180°"))->trigger();
    // 90 + 180 = 270; the left turn below then gives 270 - 90 = 180.
    EXPECT_EQ(quarterTurnOfTag(session.surface.getTag(a)), 270);
    QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(quarterTurnOfTag(session.surface.getTag(b)), 180);
    // Three commands on two elements add three steps, not six.
    EXPECT_EQ(session.history.undoCount(), steps + 3);
    EXPECT_EQ(item(QStringLiteral("顺时针旋转90°"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    // Compares pointers, so the popup menu must hold the menu bar's own action, not a lookalike.
    EXPECT_TRUE(w.canvasEditor().popupMenu().actions().contains(item(QStringLiteral("逆时针旋转90°"))));

    // One undo takes one turn back.
    ASSERT_TRUE(session.history.undo(session.surface));
    // Undoing the left turn returns from 180 to 270.
    EXPECT_EQ(quarterTurnOfTag(session.surface.getTag(b)), 270);

    // Saved and opened again, the turned barcode is the same and still scans.
    const QString path = home.filePath(QStringLiteral("turned.hdat"));
    dialogs.fileAnswers.push_back(path);
    ASSERT_TRUE(w.documentCommands().saveDocumentAs());
    const QString tag = session.surface.getTag(a);
    const QImage turned = session.surface.picture(a);
    dialogs.fileAnswers.push_back(path);
    w.documentCommands().openDocument();
    // Looking up the old id also requires that reopening keeps it.
    EXPECT_EQ(session.surface.getTag(a), tag);
    // QImage equality can fail on differing formats alone, so both sides are converted first.
    EXPECT_EQ(session.surface.picture(a).convertToFormat(QImage::Format_RGB32),
              turned.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(decodeCode128(onWhiteLabel(turned, 40)), QStringLiteral("PV-42"));
}

} // namespace
