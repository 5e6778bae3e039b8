// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"
#include "designer/CanvasEditor.h"
#include "designer/ClipboardCommands.h"
#include "designer/CopiedElements.h"
#include "designer/DesignSurfaceView.h"
#include "designer/ElementDescriptor.h"
#include "designer/ElementGeometryBox.h"
#include "designer/SelectionMarker.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "elements/text/TextElement.h"
#include "elements/text/TextFields.h"
#include "support/BarcodeDecoding.h"
#include "support/CodeReading.h"
#include "support/ScriptedClipboard.h"

#include <QDoubleSpinBox>
#include <QMenuBar>
#include <QToolButton>

#include <set>

namespace {

// Searches depth first and returns the first action whose text is exactly the one given, or null.
// An action is compared before its submenu is entered, so the entry that opens a submenu can be
// found too.
QAction* menuItem(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
        if (action->menu() != nullptr)
            if (QAction* inner = menuItem(*action->menu(), text))
                return inner;
    }
    return nullptr;
}

} // namespace

// Runs the designer's tools through the real main window, with its keys, menus, buttons and mouse
// events, and checks the result on the session's surface. Positions and sizes are in surface units
// of a tenth of a millimetre. Each test calls labelWindow first, then puts elements on the label
// and counts undo steps from that point.
class DesignerToolsInWindow : public ShellTest {
protected:
    MainWindow& labelWindow() {
        initialiseClosingGallery();
        defineDefaultLabel(session);
        // What the setup itself put into the history and the list of dialogs is dropped, so a test
        // sees only what it caused.
        session.history.clear();
        dialogs.shown.clear();
        // Qt delivers shortcuts only in the active window, so the key presses of the tests depend
        // on this wait and on the focus set after it.
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        window().surfaceView().setFocus();
        // The window works on a clipboard owned by the test, so the tests neither read nor
        // overwrite that of the desktop.
        window().setClipboard(clipboard);
        return window();
    }

    // The picture is a plain blue rectangle and not drawn text, so an element has exactly the size
    // a test asks for, whatever fonts are installed; only its descriptor makes it a text. Elements
    // are added before a test reads its undo count, so placing them is not counted.
    std::int32_t addText(QPoint at, QSize size, const QString& text = QStringLiteral("x")) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 160));
        const std::int32_t id = session.placement.place(0, picture,
                                                        composeTextDescriptor(false, false, false, 1,
                                                                              QStringLiteral("DejaVu Sans"),
                                                                              QStringLiteral("10"), 0, text));
        session.surface.moveObject(id, at.x(), at.y());
        return id;
    }

    // Looks through the menus of the menu bar from left to right. Callers trigger the result
    // directly, so the text has to match an item exactly.
    QAction* item(const QString& text) {
        for (QAction* top : window().menuBar()->actions())
            if (top->menu() != nullptr)
                if (QAction* found = menuItem(*top->menu(), text))
                    return found;
        return nullptr;
    }

    QPoint at(std::int32_t id) const {
        return {session.surface.objectLeft(id), session.surface.objectTop(id)};
    }

    QString saveAs(const QString& name) {
        const QString path = home.filePath(name);
        // The answer to the file dialog has to be queued before the save, which takes it when it
        // asks for a name.
        dialogs.fileAnswers.push_back(path);
        EXPECT_TRUE(window().documentCommands().saveDocumentAs());
        return path;
    }

    // Elements are looked up by descriptor because opening a label or pasting creates new objects,
    // whose ids a test cannot know. The ids come in the order of the surface, where a new element
    // is last, so back() gives the one added most recently.
    std::vector<std::int32_t> elementsWithTag(const QString& tag) const {
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < session.surface.objectCount(); ++i)
            if (session.surface.getTag(session.surface.objectAt(i)) == tag)
                ids.push_back(session.surface.objectAt(i));
        return ids;
    }

    CanvasEditor& editor() { return window().canvasEditor(); }

    ScriptedClipboard clipboard;
};

TEST_F(DesignerToolsInWindow, ArrangeItemsAlignFromTheMenuKeysAndButtonsAsOneStepEach) {
    MainWindow& shell = labelWindow();
    const std::int32_t a = addText({30, 40}, {50, 20});
    const std::int32_t b = addText({100, 90}, {70, 30});
    const std::int32_t c = addText({300, 200}, {40, 40});
    editor().selectAll();
    const int steps = session.history.undoCount();

    // Every item has a shortcut shown in its menu and a button of its own beside the toolbar.
    const QList<QToolButton*> buttons = shell.arrangePad().findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 10);
    // A set keeps each action once, so ten entries for ten buttons mean that no two buttons share
    // an action.
    std::set<QAction*> onButtons;
    for (QToolButton* button : buttons) {
        ASSERT_NE(button->defaultAction(), nullptr);
        EXPECT_FALSE(button->defaultAction()->shortcut().isEmpty())
            << button->defaultAction()->text().toStdString();
        EXPECT_FALSE(button->icon().isNull());
        onButtons.insert(button->defaultAction());
    }
    EXPECT_EQ(onButtons.size(), 10u);

    // All three take the left edge of the leftmost element, which is a at 30.
    QTest::keyClick(&shell, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(at(a).x(), 30);
    EXPECT_EQ(at(b).x(), 30);
    EXPECT_EQ(at(c).x(), 30);
    EXPECT_EQ(session.history.undoCount(), steps + 1);

    // The lowest bottom edge is that of c, 200 + 40 = 240. The others are moved down to it by
    // their own heights: 240 - 20 = 220 for a and 240 - 30 = 210 for b.
    item(QStringLiteral("底端对齐"))->trigger();
    EXPECT_EQ(at(a).y(), 220);
    EXPECT_EQ(at(b).y(), 210);
    EXPECT_EQ(session.history.undoCount(), steps + 2);

    for (QToolButton* button : buttons)
        if (button->defaultAction()->text() == QStringLiteral("在标签上水平居中"))
            QTest::mouseClick(button, Qt::LeftButton);
    // Each element is centred by itself on the 470 units of the label, not the group as a whole:
    // (470 - 50) / 2 = 210, (470 - 70) / 2 = 200 and (470 - 40) / 2 = 215.
    EXPECT_EQ(at(a).x(), 210);
    EXPECT_EQ(at(b).x(), 200);
    EXPECT_EQ(at(c).x(), 215);
    EXPECT_EQ(session.history.undoCount(), steps + 3);

    item(QStringLiteral("撤销"))->trigger();
    // Only the centring is taken back: x returns to 30 from the left alignment, while y keeps the
    // 220 of the bottom alignment.
    EXPECT_EQ(at(a), QPoint(30, 220));
}

TEST_F(DesignerToolsInWindow, ElementsCopiedInOneLabelArePastedIntoAnotherOffsetAndSelected) {
    MainWindow& shell = labelWindow();
    const std::int32_t first = addText({40, 30}, {60, 20}, QStringLiteral("first"));
    const std::int32_t second = addText({150, 100}, {30, 30}, QStringLiteral("second"));
    // Scales are in thousandths, so the second element is stretched to 45 units wide and stays 30
    // high. This checks that a scale survives saving, copying and pasting.
    session.surface.setScale(second, 1500, 1000);
    const QString tagOfFirst = session.surface.getTag(first);
    const QString tagOfSecond = session.surface.getTag(second);
    const QString labelA = saveAs(QStringLiteral("a.hdat"));
    editor().selectAll();
    QTest::keyClick(&shell, Qt::Key_Delete); // goes nowhere: Delete belongs to the surface
    QTest::keyClick(&shell.surfaceView(), Qt::Key_Delete);
    EXPECT_FALSE(session.surface.contains(first));
    // The second label holds one unrelated element, so whatever is found there later with the
    // descriptors of the first label can only have been pasted.
    addText({300, 200}, {20, 20}, QStringLiteral("other"));
    const QString labelB = saveAs(QStringLiteral("b.hdat"));

    ASSERT_TRUE(shell.documentCommands().openDocumentFile(labelA));
    ASSERT_EQ(elementsWithTag(tagOfFirst).size(), 1u);
    editor().selectAll();
    QTest::keyClick(&shell, Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(clipboard.mimeData(), nullptr);
    EXPECT_TRUE(clipboard.mimeData()->hasFormat(CopiedElementsMimeType));
    // Other programs get a picture of the two: from the first's corner to the second's far corner.
    const QImage picture = qvariant_cast<QImage>(clipboard.mimeData()->imageData());
    // 155 by 100: from x = 40 to 195, the right edge of the stretched second element, and from y =
    // 30 to 130.
    EXPECT_EQ(picture.size(), QSize(150 + 45 - 40, 100 + 30 - 30));

    ASSERT_TRUE(shell.documentCommands().openDocumentFile(labelB));
    // Counted after the label is opened, so that the paste is the only difference.
    const int steps = session.history.undoCount();
    QTest::keyClick(&shell, Qt::Key_V, Qt::ControlModifier);
    const std::vector<std::int32_t> pastedFirst = elementsWithTag(tagOfFirst);
    const std::vector<std::int32_t> pastedSecond = elementsWithTag(tagOfSecond);
    ASSERT_EQ(pastedFirst.size(), 1u);
    ASSERT_EQ(pastedSecond.size(), 1u);
    // A paste lands 20 units, 2 mm, right of and below the original: (40,30) becomes (60,50), and
    // the second element keeps its distance from the first.
    EXPECT_EQ(at(pastedFirst[0]), QPoint(60, 50));
    EXPECT_EQ(at(pastedSecond[0]), QPoint(170, 120));
    EXPECT_EQ(session.surface.objectScaleX(pastedSecond[0]), 1500);
    EXPECT_EQ(editor().selectedElements(), (std::vector<std::int32_t>{pastedFirst[0], pastedSecond[0]}));
    EXPECT_EQ(session.history.undoCount(), steps + 1);

    // A second paste lands a further 2 mm on; a duplicate 2 mm from what it copies.
    QTest::keyClick(&shell, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(at(elementsWithTag(tagOfFirst).back()), QPoint(80, 70));
    // Duplicate works on the selection, which is what the last paste left at (80,70), and so ends
    // at (100,90).
    QTest::keyClick(&shell, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(elementsWithTag(tagOfFirst).size(), 3u);
    EXPECT_EQ(at(elementsWithTag(tagOfFirst).back()), QPoint(100, 90));
    EXPECT_EQ(session.history.undoCount(), steps + 3);

    // Cut takes them off as one step; undo brings them back.
    QTest::keyClick(&shell, Qt::Key_X, Qt::ControlModifier);
    // Only the duplicate was selected, so the two pasted copies stay.
    EXPECT_EQ(elementsWithTag(tagOfFirst).size(), 2u);
    item(QStringLiteral("撤销"))->trigger();
    EXPECT_EQ(elementsWithTag(tagOfFirst).size(), 3u);
    for (int i = 0; i < 4; ++i)
        item(QStringLiteral("撤销"))->trigger();
    EXPECT_TRUE(elementsWithTag(tagOfFirst).empty());
}

TEST_F(DesignerToolsInWindow, PastingWhatIsNoElementsChangesNothing) {
    MainWindow& shell = labelWindow();
    addText({40, 30}, {60, 20});
    // The whole saved state is compared later, so any change to an element, its place or its order
    // would be noticed.
    const QByteArray before = session.surface.saveState();

    // Text from another program is no failed paste of elements: it is passed over without a
    // message, unlike the damaged blocks below.
    clipboard.put(QStringLiteral("text/plain"), "hello");
    shell.clipboardCommands().paste();
    EXPECT_TRUE(dialogs.shown.empty());

    // The text just placed is still selected, so this is a valid block to derive the bad ones
    // from.
    QByteArray block = writeCopiedElements(copyElements(session.surface, editor().selectedElements()));
    // The first block is no copied content at all, and the second is a valid one that lacks its
    // last three bytes.
    const std::vector<QByteArray> refused{
        QByteArray("PVSS garbage"), block.left(block.size() - 3),
        // A block of the marker's kind: an object without a descriptor is no element.
        writeCopiedElements([] {
            SurfaceContent helper;
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::black);
            // Apart from the empty descriptor the object is complete and its id is listed in the
            // stacking order, so the descriptor is the only ground for refusing it.
            helper.objects.push_back({1, picture, 0, 0, 1000, 1000, true, QString()});
            helper.stacking = {1};
            return helper;
        }()),
        // An element of a newer version: saved with the label, the label would no longer open.
        writeCopiedElements([&] {
            SurfaceContent newer = copyElements(session.surface, editor().selectedElements());
            const ElementDescriptor text = parseDescriptor(newer.objects.front().tag);
            // Kind and fields stay as they were; the one thing added is an extension that this
            // version does not know.
            newer.objects.front().tag = composeDescriptor(
                text.kind, text.fields, {DescriptorExtension{QStringLiteral("future"), QStringLiteral("1")}});
            return newer;
        }())};
    for (const QByteArray& bytes : refused) {
        dialogs.shown.clear();
        // Each block is offered under the format of copied elements, so it has to be refused for
        // its content and not for its type.
        clipboard.put(CopiedElementsMimeType, bytes);
        shell.clipboardCommands().paste();
        // Comparing with a list of one also makes sure that the message is shown only once.
        EXPECT_EQ(dialogs.textsOf("error"), QStringList{ClipboardCommands::UnreadableText});
        EXPECT_EQ(session.surface.saveState(), before);
    }
}

TEST_F(DesignerToolsInWindow, PositionAndSizeBoxMovesAndResizesThroughTheKindAsOneStep) {
    MainWindow& shell = labelWindow();
    const QString content = QStringLiteral("PV-000123");
    // Drawn with the same content, height and module values as its descriptor states, so that
    // picture and descriptor agree before the resize.
    const QImage designed = renderBarcode(content, 30, 8).picture;
    ASSERT_FALSE(designed.isNull());
    const std::int32_t id =
        session.placement.place(0, designed, composeBarcodeDescriptor(content, "8", "30"));
    ASSERT_NE(id, 0);
    const int steps = session.history.undoCount();

    QTest::keyClick(&shell.surfaceView(), Qt::Key_F4);
    ElementGeometryBox& box = editor().geometryBox();
    ASSERT_TRUE(box.isVisible());
    // The box shows millimetres, ten surface units to one.
    EXPECT_DOUBLE_EQ(box.widthBox().value(), designed.width() / 10.0);
    EXPECT_DOUBLE_EQ(box.heightBox().value(), designed.height() / 10.0);
    // The values only take effect together when Return is pressed, which is why four changed
    // fields make a single undo step.
    box.leftBox().setValue(5.3);
    box.topBox().setValue(2.0);
    box.widthBox().setValue(42.0);
    box.heightBox().setValue(12.0);
    QTest::keyClick(&box.heightBox(), Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());

    EXPECT_EQ(at(id), QPoint(53, 20));
    // Drawn anew in whole modules, near the size typed, and it scans.
    EXPECT_EQ(session.surface.objectScaleX(id), 1000);
    EXPECT_NEAR(session.surface.objectWidth(id), 420, 30);
    EXPECT_NEAR(session.surface.objectHeight(id), 120, 2);
    // The region is taken at the new position, 5.3 mm and 2.0 mm, so the scan checks what really
    // stands on the label there.
    const QImage onLabel = session.surface.captureRegion(53, 20, session.surface.objectWidth(id),
                                                         session.surface.objectHeight(id));
    EXPECT_EQ(decodeCode128(onWhiteLabel(onLabel, 40)), content);
    EXPECT_EQ(session.history.undoCount(), steps + 1);
    item(QStringLiteral("撤销"))->trigger();
    EXPECT_EQ(at(id), QPoint(0, 0));
    // Undo brings back the original picture as well as the place; scaling the redrawn barcode back
    // would not give the same pixels.
    EXPECT_EQ(session.surface.picture(id), designed);

    // A picture takes the size typed exactly, each side on its own; Escape changes nothing.
    QImage photo(40, 20, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const std::int32_t picture =
        session.placement.place(0, photo, QStringLiteral("p") + QChar(0x05) + "/x.png");
    item(QStringLiteral("位置和大小"))->trigger();
    // From 40 x 20 units to 100 x 35: the two sides grow by different factors, so the proportions
    // are not held. The picture was just placed and is the selected element, which is the one the
    // box opens on.
    box.widthBox().setValue(10.0);
    box.heightBox().setValue(3.5);
    QTest::keyClick(&box.widthBox(), Qt::Key_Return);
    EXPECT_EQ(session.surface.objectWidth(picture), 100);
    EXPECT_EQ(session.surface.objectHeight(picture), 35);
    item(QStringLiteral("位置和大小"))->trigger();
    box.widthBox().setValue(30.0);
    QTest::keyClick(&box.widthBox(), Qt::Key_Escape);
    EXPECT_EQ(session.surface.objectWidth(picture), 100);
}

TEST_F(DesignerToolsInWindow, GridAndSnapAreToggledInOptionsAndRemembered) {
    MainWindow& shell = labelWindow();
    EXPECT_EQ(shell.gridMillimetres(), 0);
    EXPECT_FALSE(item(QStringLiteral("对齐网格"))->isEnabled()); // nothing to snap to yet
    item(QStringLiteral("2 mm"))->trigger();
    item(QStringLiteral("对齐网格"))->trigger();
    EXPECT_EQ(shell.surfaceView().gridPitch(), 20);
    EXPECT_TRUE(shell.snapsToGrid());
    EXPECT_EQ(editor().snapPitch(), 20);

    // A drag lands on the grid; the grid itself is never part of what is saved, exported or printed.
    const std::int32_t id = addText({0, 0}, {30, 10});
    // The element is gripped at (5,5) and let go at (37,18), a move of 32 and 13 units. With a
    // pitch of 20 the nearest grid position is (40,20).
    QTest::mousePress(&shell.surfaceView(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&shell.surfaceView(), QPoint(37, 18));
    QTest::mouseRelease(&shell.surfaceView(), Qt::LeftButton, {}, QPoint(37, 18));
    EXPECT_EQ(at(id), QPoint(40, 20));
    // The marker is an object on the surface like the elements, so it is hidden before the surface
    // is captured.
    hideSelectionMarker(session.surface);
    const QImage captured = session.surface.captureRegion(0, 0, 470, 300);
    // The point (100,100) is a multiple of the pitch in both directions and away from the element,
    // so a grid drawn into the picture would show there. The mask drops the alpha byte.
    EXPECT_EQ(captured.pixel(100, 100) & 0xFFFFFF, 0xFFFFFFu);

    SettingsFile written(settingsPath());
    EXPECT_EQ(written.readSetting(QStringLiteral("Grid")), QStringLiteral("2"));
    EXPECT_EQ(written.readSetting(QStringLiteral("SnapToGrid")), QStringLiteral("1"));
    item(QStringLiteral("无"))->trigger();
    // Turning the grid off is enough to stop the snapping, without touching the snap item.
    EXPECT_EQ(editor().snapPitch(), 0);
    EXPECT_EQ(shell.surfaceView().gridPitch(), 0);
    EXPECT_EQ(written.readSetting(QStringLiteral("Grid")), QStringLiteral("0"));
}

// Read at start-up; a value that is no choice offered is no grid.
TEST_F(DesignerToolsInWindow, TheGridOfBootIniIsTheOneAtStartUp) {
    // The settings have to be written before labelWindow creates the window, because the grid is
    // read at start-up. 5 mm are 50 surface units.
    writeSettings("[Pinvaro]\nGrid=5\nSnapToGrid=1\n");
    MainWindow& shell = labelWindow();
    EXPECT_EQ(shell.gridMillimetres(), 5);
    EXPECT_EQ(shell.surfaceView().gridPitch(), 50);
    EXPECT_EQ(editor().snapPitch(), 50);
}

// Codes resized in the box are drawn anew through their kind and still scan; a text is drawn at a
// larger font, not stretched; codes copied reach other programs as a picture that scans.
TEST_F(DesignerToolsInWindow, CodesAndTextsResizedInTheBoxOrCopiedAsAPictureStayReal) {
    MainWindow& shell = labelWindow();
    const QString address = QStringLiteral("https://pinvaro.example/p/1");
    const QrRendering qr = renderQrElement(qrGenerator, address, 150);
    ASSERT_FALSE(qr.picture.isNull());
    const std::int32_t code = session.placement.place(0, qr.picture, composeQrDescriptor(address, "15"));
    ElementGeometryBox& box = editor().geometryBox();
    item(ElementGeometryBox::Title)->trigger();
    // Only the width is typed, yet the height has to follow, since a QR code is always square.
    box.widthBox().setValue(24.0);
    QTest::keyClick(&box.widthBox(), Qt::Key_Return);
    // A scale still at 1000 shows that the code was drawn anew at the new size and that the old
    // picture was not stretched.
    EXPECT_EQ(session.surface.objectScaleX(code), 1000);
    EXPECT_NEAR(session.surface.objectWidth(code), 240, 12);
    EXPECT_EQ(session.surface.objectWidth(code), session.surface.objectHeight(code));
    const QImage resized = session.surface.captureRegion(0, 0, session.surface.objectWidth(code),
                                                         session.surface.objectHeight(code));
    EXPECT_EQ(readEveryCode(onWhiteLabel(resized, 40)),
              (std::vector<ReadCode>{{"QRCode", address.toUtf8()}}));

    const QString words = QStringLiteral("Ag 12");
    // Rendered with the same family, size and style as the descriptor states, so that its height
    // is a true starting point for the doubling.
    const QImage drawn = renderText(session.canvas, words,
                                    textFont(QStringLiteral("DejaVu Sans"), QStringLiteral("10"), false,
                                             false, false, session.geometry.fontCalibration),
                                    0);
    const std::int32_t text =
        session.placement.place(0, drawn,
                                composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"),
                                                      QStringLiteral("10"), 0, words));
    item(ElementGeometryBox::Title)->trigger();
    box.heightBox().setValue(box.heightBox().value() * 2);
    QTest::keyClick(&box.heightBox(), Qt::Key_Return);
    EXPECT_EQ(session.surface.objectScaleY(text), 1000);
    // The new size has to be in the descriptor too, or the next redraw would bring the text back
    // at 10 points.
    EXPECT_NE(TextFields::of(parseDescriptor(session.surface.getTag(text))).size, QStringLiteral("10"));
    EXPECT_NEAR(session.surface.objectHeight(text), drawn.height() * 2, drawn.height() / 4);

    const QString number = QStringLiteral("PV-000123");
    const std::int32_t bars = session.placement.place(0, renderBarcode(number, 30, 8).picture,
                                                      composeBarcodeDescriptor(number, "8", "30"));
    // The QR code starts at the top and is at most 252 units high by the check above, so at 260
    // the barcode does not touch it.
    session.surface.moveObject(bars, 0, 260);
    // The text is left out of the selection on purpose. It was placed at the same corner as the QR
    // code, so a copied picture that held more than the selected elements would have it lying over
    // the code.
    editor().select({code, bars});
    QTest::keyClick(&shell, Qt::Key_C, Qt::ControlModifier);
    const QImage copied = qvariant_cast<QImage>(clipboard.mimeData()->imageData());
    EXPECT_EQ(readEveryCode(onWhiteLabel(copied, 40)),
              (std::vector<ReadCode>{{"Code128", number.toUtf8()}, {"QRCode", address.toUtf8()}}));
}

// In the window as the user meets it: a rubber band, Ctrl+click, Ctrl+A, and a drag of all of them
// that one undo takes back.
TEST_F(DesignerToolsInWindow, SelectingWithTheMouseAndKeysAndDraggingTogetherIsOneStep) {
    MainWindow& shell = labelWindow();
    DesignSurfaceView& view = shell.surfaceView();
    const std::int32_t a = addText({20, 20}, {40, 20});
    const std::int32_t b = addText({100, 30}, {40, 20});
    const std::int32_t c = addText({300, 200}, {40, 20});

    // The band runs from empty ground at (10,10) to (150,60). It encloses a and b, whose far
    // corners are (60,40) and (140,50), and stays clear of c.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&view, QPoint(100, 40));
    QTest::mouseMove(&view, QPoint(150, 60));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(150, 60));
    EXPECT_EQ(editor().selectedElements(), (std::vector<std::int32_t>{a, b}));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(310, 210));
    EXPECT_EQ(editor().selectedElements(), (std::vector<std::int32_t>{a, b, c}));
    // A click with Shift on an element that is already selected takes it out and leaves the others
    // selected.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(110, 35));
    EXPECT_EQ(editor().selectedElements(), (std::vector<std::int32_t>{a, c}));
    QTest::keyClick(&shell, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor().selectedElements().size(), 3u);

    const int steps = session.history.undoCount();
    // The press falls on a, which is selected, so the drag carries the whole selection along: 30
    // to the right and 10 down for each element. The mouse moves on the way must not make undo
    // steps of their own.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(25, 25));
    QTest::mouseMove(&view, QPoint(40, 30));
    QTest::mouseMove(&view, QPoint(55, 35));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(55, 35));
    EXPECT_EQ(at(a), QPoint(50, 30));
    EXPECT_EQ(at(b), QPoint(130, 40));
    EXPECT_EQ(at(c), QPoint(330, 210));
    EXPECT_EQ(session.history.undoCount(), steps + 1);
    QTest::keyClick(&shell, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(at(a), QPoint(20, 20));
    EXPECT_EQ(at(b), QPoint(100, 30));
    EXPECT_EQ(at(c), QPoint(300, 200));
}
