// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"

#include "support/BarcodeDecoding.h"

#include "app/WorkArea.h"
#include "designer/CanvasEditor.h"
#include "designer/DesignSurfaceView.h"
#include "designer/ElementDescriptor.h"
#include "designer/SelectionMarker.h"
#include "elements/ElementPanel.h"
#include "elements/ElementPanels.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodePanel.h"
#include "elements/picture/PicturePanel.h"
#include "elements/text/TextFields.h"
#include "elements/text/TextPanel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The preset label shown, with the marker as start-up creates it.
void showLabel(LabelSession& session) {
    // The marker goes onto the surface before anything else, so the elements a test adds
    // afterwards get ids above SelectionMarkerId, which the tests assert when they fetch a new
    // element.
    session.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    defineDefaultLabel(session);
}

// Puts a plain 80 by 30 block on the surface and returns its id. The text descriptor passed along
// as its tag is what makes it count as a text element: a click on it opens the text panel although
// the picture holds no text. With left 100 and top 50 it covers x 100 to 179 and y 50 to 79, which
// is where the tests aim their clicks.
std::int32_t addBlock(LabelSession& session, int left, int top) {
    QImage picture(80, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    return session.surface.createObject(
        picture, left, top, true, composeTextDescriptor(false, false, false, 1, "DejaVu Sans", "8", 0, "x"));
}

// The pointers refer to the window's own panels, so callers can compare them by address and must
// not delete them.
std::vector<ElementPanel*> allPanels(ElementPanels& panels) {
    return {&panels.text(), &panels.picture(), &panels.qr(), &panels.barcode()};
}

} // namespace

TEST_F(ShellTest, PanelsFloatOverTheWorkAreaOfTheClientArea) {
    MainWindow& w = window();
    for (ElementPanel* panel : allPanels(w.elementPanels())) {
        EXPECT_EQ(panel->parentWidget(), &w.clientArea());
        // The panel spans x 352 to 551 and y 56 to 255, so the point (452, 236) probed further
        // down lies 100 across and 180 down inside it.
        EXPECT_EQ(panel->geometry(), QRect(352, 56, 200, 200));
        EXPECT_TRUE(panel->isHidden());
    }
    showLabel(session);
    // childAt skips hidden widgets, so both the window and the panel have to be shown before the
    // probe. It returns the topmost child at the point, which makes a hit inside the panel the
    // proof that nothing of the work area is stacked above it.
    w.show();
    w.elementPanels().text().show();
    QWidget* atPanel = w.clientArea().childAt(QPoint(452, 236));
    EXPECT_TRUE(w.elementPanels().text().isAncestorOf(atPanel));
}

TEST_F(ShellTest, InsertTextOpensTheTextPanelForANewElementOnceALabelIsShown) {
    MainWindow& w = window();
    TextPanel& panel = w.elementPanels().text();
    // No label is shown yet, so the button has to leave the panel closed.
    w.dispatchToolbarButton(MainWindow::InsertTextButton);
    EXPECT_TRUE(panel.isHidden());

    showLabel(session);
    w.show();
    // The panel is first left open in editing mode with a size and a text. The insert button must
    // then switch it over to a new element: the text is emptied and the OK button reads 确定, while
    // the size stays at 8 for the next text.
    panel.sizeBox().setEditText(QStringLiteral("8"));
    panel.textBox().setPlainText(QStringLiteral("old"));
    panel.showForEdit(2);
    w.dispatchToolbarButton(MainWindow::InsertTextButton);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.okButton().text(), QStringLiteral("确定"));
    EXPECT_TRUE(panel.textBox().toPlainText().isEmpty());
    EXPECT_EQ(panel.sizeBox().currentText(), QStringLiteral("8"));

    // Each insert button closes the open panels and opens its own kind's panel for a new element.
    ElementPanels& panels = w.elementPanels();
    // The text button is missing from the table because the steps above have covered it.
    const std::pair<int, ElementPanel*> buttons[] = {
        {MainWindow::InsertPictureButton, &panels.picture()},
        {MainWindow::InsertQrCodeButton, &panels.qr()},
        {MainWindow::InsertBarcodeButton, &panels.barcode()},
    };
    for (const auto& [button, opened] : buttons) {
        // Two panels are open before each press, one for editing and one for inserting. When the
        // QR button's turn comes its own panel is already open for element 2, so the caption check
        // also shows that it left editing mode.
        panels.qr().showForEdit(2);
        panel.showForInsert();
        w.dispatchToolbarButton(button);
        for (ElementPanel* each : allPanels(panels)) {
            // Comparing visibility with identity checks both directions at once: the expected
            // panel is open and the other three are closed.
            EXPECT_EQ(each->isVisible(), each == opened) << button;
        }
        EXPECT_EQ(opened->okButton().text(), QStringLiteral("确定")) << button;
    }
}

// "插入文本" is followed by typing the text: the keys go to the text box. A click on an element opens the
// panel too, but leaves the keys with the surface, where the arrow keys nudge the element.
TEST_F(ShellTest, InsertTextTakesTheKeysWhileEditingLeavesThemWithTheSurface) {
    MainWindow& w = window();
    showLabel(session);
    w.show();
    w.activateWindow();
    // Without an active window there may be no focus widget, and the key events below are sent to
    // whatever QApplication::focusWidget() returns.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    TextPanel& panel = w.elementPanels().text();

    // The surface holds the focus first, so the letters reach the text box just when the insert
    // button itself has moved the focus there.
    w.surfaceView().setFocus();
    w.dispatchToolbarButton(MainWindow::InsertTextButton);
    // The keys go to the focused widget and not to the text box by name; otherwise the test would
    // pass wherever the focus was.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("AB"));
    EXPECT_EQ(panel.textBox().toPlainText(), QStringLiteral("AB"));

    const std::int32_t id = addBlock(session, 100, 50);
    w.surfaceView().setFocus();
    // The point is 10 to the right of and 10 below the block's corner at (100, 50), so the press
    // hits the block and not the empty label.
    QTest::mouseClick(&w.surfaceView(), Qt::LeftButton, {}, QPoint(110, 60));
    ASSERT_TRUE(panel.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    // One press of the arrow key moves the element by one dot, from 100 to 101. Had the panel
    // taken the focus, the key would have ended up in one of its boxes and the element would still
    // be at 100.
    EXPECT_EQ(session.surface.objectLeft(id), 101);
}

// "插入图片" opens the picture panel emptied, whatever it showed before; a click on a picture element
// opens it filled from the element.
TEST_F(ShellTest, InsertPictureAndAClickOnAPictureOpenThePicturePanel) {
    MainWindow& w = window();
    showLabel(session);
    w.show();
    PicturePanel& panel = w.elementPanels().picture();
    const QString path = home.filePath(QStringLiteral("logo.png"));
    // The surface counts 10 dots to the millimetre, so this picture of 30 by 20 dots has to appear
    // in the panel as 3 by 2.
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(path));

    w.dispatchToolbarButton(MainWindow::InsertPictureButton);
    ASSERT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.hint().isVisible());
    // The answer has to be queued before the double click, because the click itself asks for the
    // file.
    dialogs.fileAnswers.push_back(path);
    QTest::mouseDClick(&panel.preview(), Qt::LeftButton);
    EXPECT_EQ(panel.widthBox().text(), QStringLiteral("3"));
    QTest::mouseClick(&panel.okButton(), Qt::LeftButton);
    // OK makes the inserted element the current one, which is how the test learns its id.
    const std::int32_t id = session.editing.currentElement;
    ASSERT_GT(id, SelectionMarkerId);
    EXPECT_EQ(session.surface.objectWidth(id), 30);

    // The panel was just used for logo.png, so this second insert shows that path, sizes, preview
    // picture and hint are all reset and nothing carries over from the first.
    w.dispatchToolbarButton(MainWindow::InsertPictureButton);
    EXPECT_EQ(panel.okButton().text(), QStringLiteral("确定"));
    EXPECT_TRUE(panel.rememberedPath().isEmpty());
    EXPECT_TRUE(panel.widthBox().text().isEmpty());
    EXPECT_TRUE(panel.heightBox().text().isEmpty());
    EXPECT_EQ(panel.preview().geometry(), QRect(3, 27, 192, 97));
    EXPECT_TRUE(panel.preview().pixmap().isNull());
    EXPECT_TRUE(panel.hint().isVisible());

    // The press at (5, 5) relies on the picture having been placed near the label's top-left
    // corner, as it is 30 dots wide and 20 high.
    QTest::mouseClick(&w.surfaceView(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.okButton().text(), QStringLiteral("修改"));
    EXPECT_EQ(panel.editedElement(), id);
    EXPECT_EQ(panel.rememberedPath(), path);
    // The height of 20 dots comes back as 2 mm, read from the element, since the insert before had
    // emptied the box.
    EXPECT_EQ(panel.heightBox().text(), QStringLiteral("2"));
    EXPECT_FALSE(panel.preview().pixmap().isNull());
}

TEST_F(ShellTest, DraggingShowsWhereTheElementWasJustMovedTo) {
    MainWindow& w = window();
    showLabel(session);
    emit w.documentCommands().newLabelDefined();
    w.show();
    const std::int32_t id = addBlock(session, 100, 50);
    DesignSurfaceView& view = w.surfaceView();

    // The press takes hold of the block 30 to the right of its left edge and 10 below its top.
    // That distance is kept while dragging, so moving to (200, 200) puts the corner at (170, 190).
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(130, 60));
    QTest::mouseMove(&view, QPoint(200, 200));
    EXPECT_EQ(session.surface.objectTop(id), 190);
    // The vertical marker stands at the element's new top, not where the marker was before the move.
    EXPECT_EQ(w.workArea().verticalMarker().y(), 190);
    EXPECT_EQ(w.workArea().horizontalMarker().x(), 200 - 30);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_TRUE(w.elementPanels().text().isVisible());

    // Nudged with the keyboard, the readouts follow the element as well.
    view.setFocus();
    // With Shift the arrow key moves the element by 10 dots, so the top goes from 190 to 200. The
    // left edge is still 170, and the status bar shows both in millimetres as 17.0 and 20.0.
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(w.statusSection(3).text(), QStringLiteral("17.0, 20.0 mm"));
    EXPECT_EQ(w.workArea().verticalMarker().y(), 200);
}

TEST_F(ShellTest, AClickOnTheBackgroundClosesEveryPanel) {
    MainWindow& w = window();
    showLabel(session);
    w.show();
    // The panels are opened directly, because the toolbar buttons close the open ones and would
    // leave a single panel to test.
    for (ElementPanel* panel : allPanels(w.elementPanels())) {
        panel->showForInsert();
    }
    const QPoint background(900, 30);
    // The point has to be free of child widgets. Otherwise the click would be sent to the client
    // area at a place where a user would hit something else.
    ASSERT_EQ(w.clientArea().childAt(background), nullptr);
    QTest::mouseClick(&w.clientArea(), Qt::LeftButton, {}, background);
    for (ElementPanel* panel : allPanels(w.elementPanels())) {
        EXPECT_FALSE(panel->isVisible()) << panel->title().toStdString();
    }
}

// Toolbar "插入条形码" opens the barcode panel emptied; its OK puts a barcode on the label that a scanner
// reads, and a click on that element opens it again for editing, filled from its descriptor.
TEST_F(ShellTest, InsertBarcodeAndAClickOnItOpenTheBarcodePanel) {
    MainWindow& w = window();
    showLabel(session);
    w.show();
    BarcodePanel& panel = w.elementPanels().barcode();
    // Old values and editing mode are set up first, so that the insert button has something to
    // clear.
    panel.contentBox().setText(QStringLiteral("old"));
    panel.widthBox().setText(QStringLiteral("30"));
    panel.heightBox().setText(QStringLiteral("8"));
    panel.showForEdit(2);

    w.dispatchToolbarButton(MainWindow::InsertBarcodeButton);
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.okButton().text(), QStringLiteral("确定"));
    EXPECT_TRUE(panel.contentBox().text().isEmpty());
    EXPECT_TRUE(panel.widthBox().text().isEmpty());
    EXPECT_TRUE(panel.heightBox().text().isEmpty());
    EXPECT_TRUE(panel.preview().pixmap().isNull());

    panel.contentBox().setText(QStringLiteral("PV-0042"));
    panel.widthBox().setText(QStringLiteral("40"));
    panel.heightBox().setText(QStringLiteral("10"));
    QTest::mouseClick(&panel.okButton(), Qt::LeftButton);
    const std::int32_t id = session.editing.currentElement;
    ASSERT_GT(id, 1);
    EXPECT_FALSE(panel.isVisible());
    // The picture is decoded as it lies on the surface, so the check covers the rendered bars and
    // not just the content stored in the descriptor.
    EXPECT_EQ(decodeCode128(session.surface.picture(id)), QStringLiteral("PV-0042"));

    // The element is moved away from where the insert placed it. The final position check can then
    // tell an edit that keeps the element in place from one that places it anew.
    session.surface.moveObject(id, 60, 40);
    QTest::mouseClick(&w.surfaceView(), Qt::LeftButton, {}, QPoint(70, 50));
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.okButton().text(), QStringLiteral("修改"));
    EXPECT_EQ(panel.contentBox().text(), QStringLiteral("PV-0042"));
    EXPECT_EQ(panel.heightBox().text(), QStringLiteral("10"));
    EXPECT_EQ(panel.widthBox().text(), QStringLiteral("40"));

    panel.contentBox().setText(QStringLiteral("PV-0043"));
    // Return in the content box has the effect of the OK button.
    QTest::keyClick(&panel.contentBox(), Qt::Key_Return);
    EXPECT_EQ(decodeCode128(session.surface.picture(id)), QStringLiteral("PV-0043"));
    EXPECT_EQ(QPoint(session.surface.objectLeft(id), session.surface.objectTop(id)), QPoint(60, 40));
}

// The menu item "条形码放大" is what every barcode rendering reads, toggled either way between two OKs.
TEST_F(ShellTest, BarcodeEnlargedMenuItemReachesEveryBarcodeRendering) {
    MainWindow& w = window();
    showLabel(session);
    w.show();
    QAction* option = nullptr;
    // The action is searched for by its caption through all of the window's actions, and the
    // assertion below stops the test before a null pointer could be triggered.
    for (QAction* action : w.findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("条形码放大")) {
            option = action;
        }
    }
    ASSERT_NE(option, nullptr);
    EXPECT_FALSE(session.options.barcodeEnlarged);

    BarcodePanel& panel = w.elementPanels().barcode();
    const QString content = QStringLiteral("12345678");
    // The option starts switched off and each pass triggers it once, so the expected states run
    // true, false, true.
    for (const bool enlarged : {true, false, true}) {
        option->trigger();
        ASSERT_EQ(w.barcodeEnlarged(), enlarged);
        EXPECT_EQ(session.options.barcodeEnlarged, enlarged);
        // Each pass inserts a new barcode, which becomes the current element; its picture is
        // therefore drawn under the setting just toggled.
        w.dispatchToolbarButton(MainWindow::InsertBarcodeButton);
        panel.contentBox().setText(content);
        panel.widthBox().setText(QStringLiteral("40"));
        panel.heightBox().setText(QStringLiteral("10"));
        QTest::mouseClick(&panel.okButton(), Qt::LeftButton);
        const QImage picture = session.surface.picture(session.editing.currentElement);
        EXPECT_EQ(picture, renderBarcode(content, 40, 10, enlarged).picture) << enlarged;
        // The opposite setting must give a different picture. If both modes drew the same bars,
        // the comparison above would pass whether or not the option reached the renderer.
        EXPECT_EQ(picture != renderBarcode(content, 40, 10, !enlarged).picture, true) << enlarged;
    }
}
