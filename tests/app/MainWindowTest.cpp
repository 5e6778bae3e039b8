// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"
#include "elements/text/TextFields.h"

#include "app/WorkArea.h"
#include "app/WorkAreaLayout.h"
#include "designer/CanvasEditor.h"
#include "designer/DesignSurfaceView.h"
#include "designer/SelectionMarker.h"
#include "documents/LabelFileFormat.h"
#include "elements/qr/QrFields.h"
#include "elements/text/TextElement.h"
#include "printing/BatchTable.h"
#include "printing/BatchWindow.h"

#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Separators have no caption of their own, so they become "-". Their places in a menu or toolbar
// are thereby compared along with the texts.
QStringList captionsOf(const QList<QAction*>& actions) {
    QStringList captions;
    for (const QAction* action : actions)
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

// Both captions must match exactly, and the first match is returned. A top-level action without a
// menu is passed over, and the result is null when no item fits.
QAction* menuItem(MainWindow& window, const QString& menu, const QString& item) {
    for (QAction* top : window.menuBar()->actions())
        if (top->text() == menu && top->menu())
            for (QAction* action : top->menu()->actions())
                if (action->text() == item)
                    return action;
    return nullptr;
}

// Where the surface's top-left corner is in the client area, wherever its clipping parent is.
QPoint surfaceCorner(MainWindow& window) {
    // The position is mapped up through the parents, so scrolling shows in it and it can turn
    // negative: scrolled 3 to the right, the corner's x is 24 - 30 = -6.
    return window.surfaceView().mapTo(&window.clientArea(), QPoint(0, 0));
}

} // namespace

TEST_F(ShellTest, WindowHasItsTitleSizeAndToolbarPlace) {
    MainWindow& w = window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Veltrane - Pinvaro"));
    EXPECT_EQ(w.size(), QSize(984, 723));
    EXPECT_EQ(w.toolBar().parentWidget(), &w.clientArea());
    EXPECT_EQ(w.toolBar().geometry(), QRect(0, 0, 738, 60));
    EXPECT_EQ(w.toolBar().toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // This is the unscrolled position from which the scrolling tests count: each scroll step takes
    // 10 pixels off one of the two coordinates.
    EXPECT_EQ(surfaceCorner(w), QPoint(24, 80));
}

TEST_F(ShellTest, ToolbarHasSixteenPositionsWithIcons) {
    // Separators occupy positions too. 保存 is at 1, the first separator at 3, 打印 at 4 and 关于 at 15;
    // the button constants index this same list, so adding or removing a separator shifts the
    // buttons behind it.
    const QList<QAction*> actions = window().toolBar().actions();
    EXPECT_EQ(captionsOf(actions),
              QStringList({"打开", "保存", "另存为", "-", "打印", "批量打印", "-", "插入文本", "插入图片",
                           "插入二维码", "插入条形码", "-", "联系客服", "购买产品", "帮助", "关于"}));
    for (const QAction* action : actions) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
}

TEST_F(ShellTest, MenusHoldEveryItemAndSeparatorInOrder) {
    MainWindow& w = window();
    const QList<QAction*> menus = w.menuBar()->actions();
    ASSERT_EQ(captionsOf(menus), QStringList({"菜单", "编辑", "排列", "选项", "关于"}));
    EXPECT_EQ(captionsOf(menus[0]->menu()->actions()),
              QStringList({"新建", "-", "打开", "最近打开", "保存", "另存为", "-", "撤销", "重做", "-",
                           "保存模版", "-", "导出图片", "-", "插入图形", "-", "打印预览", "-", "退出"}));
    EXPECT_EQ(captionsOf(menus[1]->menu()->actions()),
              QStringList({"剪切", "复制", "粘贴", "创建副本", "-", "删除", "全选", "-", "位置和大小"}));
    EXPECT_EQ(captionsOf(menus[2]->menu()->actions()),
              QStringList({"左对齐", "水平居中对齐", "右对齐", "-", "顶端对齐", "垂直居中对齐", "底端对齐",
                           "-", "在标签上水平居中", "在标签上垂直居中", "-", "水平等距分布", "垂直等距分布",
                           "-", "顺时针旋转90°", "旋转180°", "逆时针旋转90°"}));
    EXPECT_EQ(captionsOf(menus[3]->menu()->actions()),
              QStringList({"条形码放大", "-", "多份打印模式", "打印机校准", "-", "放大", "缩小", "实际大小",
                           "-", "网格", "对齐网格"}));
    EXPECT_EQ(captionsOf(menus[4]->menu()->actions()), QStringList({"官网", "帮助", "-", "版本"}));
    // Every item that does something has a shortcut shown beside it, but for the help menu's and
    // the ones that have always been without (templates, export, calibration, the options' switches).
    const QStringList withoutKeys{"最近打开",     "保存模版",   "导出图片", "条形码放大",
                                  "多份打印模式", "打印机校准", "网格"};
    // The loop stops before the fifth menu, 关于, whose items are not required to have shortcuts.
    for (int m = 0; m < 4; ++m) {
        for (const QAction* action : menus[m]->menu()->actions()) {
            if (!action->isSeparator() && !withoutKeys.contains(action->text())) {
                EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
            }
        }
    }
    EXPECT_TRUE(menuItem(w, "选项", "条形码放大")->isCheckable());
    EXPECT_TRUE(menuItem(w, "选项", "多份打印模式")->isCheckable());
    EXPECT_EQ(menuItem(w, "菜单", "另存为")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(menuItem(w, "菜单", "退出")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The whole list is compared, not just the first key, so an additional shortcut for undo would
    // be noticed. Redo has two, and their order counts, because the first one is the one shown in
    // the menu.
    EXPECT_EQ(menuItem(w, "菜单", "撤销")->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Z)}));
    EXPECT_EQ(menuItem(w, "菜单", "重做")->shortcuts(),
              QList<QKeySequence>(
                  {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
}

TEST_F(ShellTest, SaveButtonsWaitForTheLabelToBeShownWhileTheMenuDoesNot) {
    MainWindow& w = window();
    // A label counts as defined, but nothing is shown yet: only the menu item may ask for a name.
    session.document.labelDefined = true;
    w.dispatchToolbarButton(MainWindow::SaveButton);
    w.dispatchToolbarButton(MainWindow::SaveAsButton);
    // Besides the print and insert buttons at 4, 5 and 7 to 10, the list holds the separators at
    // 3, 6 and 11 and two positions outside the bar, 16 and -1. All of them have to be ignored
    // without any effect.
    for (int index : {3, 4, 5, 6, 7, 8, 9, 10, 11, 16, -1})
        w.dispatchToolbarButton(index);
    // The dialogs, opened addresses and print jobs are recorded by the fixture, so empty lists
    // show that no button got as far as asking, browsing or printing.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(urls.opened.empty());
    EXPECT_TRUE(printDevice.jobs.empty());

    menuItem(w, "菜单", "另存为")->trigger();
    // The count of one also confirms that the two toolbar buttons before had not asked for a name.
    EXPECT_EQ(dialogs.textsOf("save").size(), 1);
}

TEST_F(ShellTest, OpenSupportShopHelpAndAboutAlwaysAct) {
    MainWindow& w = window();
    // No label has been defined in this test, so the buttons used here must not depend on one.
    w.dispatchToolbarButton(MainWindow::OpenButton);
    EXPECT_EQ(dialogs.textsOf("open").size(), 1);

    w.dispatchToolbarButton(MainWindow::SupportButton);
    w.dispatchToolbarButton(MainWindow::ShopButton);
    EXPECT_EQ(urls.opened, std::vector<QUrl>({addresses().support, addresses().product}));

    w.dispatchToolbarButton(MainWindow::HelpButton);
    w.dispatchToolbarButton(MainWindow::AboutButton);
    // The toolbar's help button shows the contact text in a box, unlike the menu item 帮助, which
    // opens the help address. Both boxes are recorded in the order of the presses.
    EXPECT_EQ(dialogs.textsOf("information"),
              QStringList({addresses().supportContactText, QStringLiteral("Veltrane\r\n软件版本 V1.1")}));
}

// On a desktop without a browser nothing would happen: the address is shown instead, to be copied.
TEST_F(ShellTest, AnAddressThatCannotBeOpenedIsShownInAnErrorBox) {
    MainWindow& w = window();
    // From here on each attempt to open an address reports failure, which leads to the error box.
    urls.succeeds = false;
    w.dispatchToolbarButton(MainWindow::SupportButton);
    w.dispatchToolbarButton(MainWindow::ShopButton);
    menuItem(w, "关于", "官网")->trigger();
    menuItem(w, "关于", "帮助")->trigger();
    const QStringList errors = dialogs.textsOf("error");
    ASSERT_EQ(errors.size(), 4);
    // The order follows the four calls above, since each error is matched with its address by
    // index.
    const QUrl expected[] = {addresses().support, addresses().product, addresses().site, addresses().help};
    for (int i = 0; i < 4; ++i) {
        // The start and the end of the message are checked separately, leaving the wording between
        // them free.
        EXPECT_TRUE(errors[i].startsWith(QStringLiteral("无法打开网址"))) << errors[i].toStdString();
        EXPECT_TRUE(errors[i].endsWith(expected[i].toDisplayString())) << errors[i].toStdString();
    }
}

// Below the width of its buttons the toolbar keeps every one of them in reach, through its extension
// button.
TEST_F(ShellTest, ANarrowWindowReachesEveryToolbarButtonThroughTheExtension) {
    MainWindow& w = window();
    w.show();
    QToolBar& bar = w.toolBar();
    // The extension button belongs to Qt's toolbar and has no accessor, so it is found by the
    // object name Qt gives it.
    const auto extension = [&bar] {
        return bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    };
    // The toolbar settles its layout while events are handled; before that the extension button's
    // visibility would not yet say anything.
    QCoreApplication::processEvents();
    ASSERT_NE(extension(), nullptr);
    EXPECT_FALSE(extension()->isVisible());

    w.resize(600, 500);
    QCoreApplication::processEvents();
    // QRect::right() is the last column inside the rectangle, so a bar that fills the client area
    // exactly ends at width - 1.
    EXPECT_LE(bar.geometry().right(), w.clientArea().width() - 1);
    EXPECT_TRUE(extension()->isVisible());
    // The last button no longer fits on the bar itself; the extension lists it.
    QAction* about = bar.actions().at(MainWindow::AboutButton);
    QWidget* aboutButton = bar.widgetForAction(about);
    // Either result is accepted for a button that has left the bar: no widget for the action, or
    // one that is not visible.
    EXPECT_TRUE(aboutButton == nullptr || !aboutButton->isVisible());

    // Back at the starting size the bar must regain its full width, so having been narrow leaves
    // no trace.
    w.resize(984, 723);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.geometry(), QRect(0, 0, 738, 60));
}

// The gallery opens centred on the main window, at start-up as at every later "新建".
TEST_F(ShellTest, TheGalleryOpensCentredOnTheMainWindow) {
    MainWindow& w = window();
    std::vector<QPoint> offsets;
    // The offset has to be taken while the gallery is open, and closing it is what lets the modal
    // call return to the test.
    const auto recordAndClose = [&offsets, &w](QWidget& gallery) {
        offsets.push_back(gallery.frameGeometry().center() - w.frameGeometry().center());
        gallery.close();
    };
    w.move(130, 70);
    // The handler is set before each call that opens the gallery, because that call does not
    // return until the dialog is closed.
    whenModalDialogOpens(recordAndClose);
    w.initialise();
    // The window is moved between the two openings, so a gallery that kept its first position
    // would miss the new centre.
    w.move(300, 200);
    whenModalDialogOpens(recordAndClose);
    w.documentCommands().newLabel();
    // Two entries show that the gallery opened both times; without this check the loop below would
    // pass on an empty list.
    ASSERT_EQ(offsets.size(), 2u);
    for (const QPoint offset : offsets) {
        // Up to 2 pixels either way are allowed, as the centre of a rectangle is rounded to whole
        // pixels.
        EXPECT_LE(std::abs(offset.x()), 2) << offset.x() << "," << offset.y();
        EXPECT_LE(std::abs(offset.y()), 2) << offset.x() << "," << offset.y();
    }
}

TEST_F(ShellTest, ToolbarButtonsAreDispatchedByTheirPosition) {
    MainWindow& w = window();
    w.show();
    QToolBar& bar = w.toolBar();
    // The click goes to the real button at the constant's position, so this covers the way from
    // the button to the dispatch, which the other tests call directly.
    QTest::mouseClick(bar.widgetForAction(bar.actions().at(MainWindow::ShopButton)), Qt::LeftButton);
    EXPECT_EQ(urls.opened, std::vector<QUrl>({addresses().product}));
}

TEST_F(ShellTest, AboutMenuOpensTheSiteAndHelpAndShowsTheVersion) {
    MainWindow& w = window();
    menuItem(w, "关于", "官网")->trigger();
    menuItem(w, "关于", "帮助")->trigger();
    menuItem(w, "关于", "版本")->trigger();
    EXPECT_EQ(urls.opened, std::vector<QUrl>({addresses().site, addresses().help}));
    EXPECT_EQ(dialogs.textsOf("information"), QStringList({QStringLiteral("Veltrane\r\n软件版本 V1.1")}));
}

TEST_F(ShellTest, QuitAsksAndEndsOnlyOnOk) {
    MainWindow& w = window();
    QAction* quit = menuItem(w, "菜单", "退出");
    // The first answer declines, and the question must then be the one effect.
    dialogs.questionAnswers = {false};
    quit->trigger();
    EXPECT_EQ(dialogs.textsOf("question"), QStringList({QStringLiteral("是否退出程序?")}));
    // The fixture collects exit codes in place of ending the program, so an empty list means that
    // quitting was not requested.
    EXPECT_TRUE(exitCodes.empty());

    dialogs.questionAnswers = {true};
    quit->trigger();
    EXPECT_EQ(exitCodes, std::vector<int>({0}));
}

TEST_F(ShellTest, MultiCopyModeIsStoredAtEveryToggle) {
    MainWindow& w = window();
    QAction* multiCopy = menuItem(w, "选项", "多份打印模式");
    // The values are read back through a separate SettingsFile on the same path, so they must have
    // been written at the toggle and not merely be held by the window.
    const SettingsFile file(settingsPath());
    multiCopy->trigger();
    EXPECT_TRUE(w.multiCopyPrintMode());
    EXPECT_EQ(file.readSetting("多份打印模式"), QStringLiteral("1"));
    multiCopy->trigger();
    EXPECT_FALSE(w.multiCopyPrintMode());
    EXPECT_EQ(file.readSetting("多份打印模式"), QStringLiteral("0"));

    // The barcode option only toggles.
    menuItem(w, "选项", "条形码放大")->trigger();
    EXPECT_TRUE(w.barcodeEnlarged());
    EXPECT_EQ(file.readSetting("条形码放大"), QString());
}

// The print button prints the shown label in the mode the menu item sets; the spacing between copies
// comes from the settings file.
TEST_F(ShellTest, PrintButtonPrintsInTheModeOfTheMenuItem) {
    // The settings have to be written before the window is initialised, so that multi-copy mode
    // and spacing are in force when the print button is pressed.
    writeSettings("[Pinvaro]\r\n多份打印模式=1\r\n间距=4\r\n");
    initialiseClosingGallery();
    MainWindow& w = window();
    defineDefaultLabel(session);
    // In multi-copy mode the button asks for the number of copies; the answer 2 gives two jobs.
    dialogs.textAnswers = {QStringLiteral("2")};
    w.dispatchToolbarButton(MainWindow::PrintButton);
    ASSERT_EQ(printDevice.jobs.size(), 2u);
    EXPECT_EQ(printDevice.jobs[0].drawings.at(0).y, 0);
    // The second copy is shifted by 40 dots, the spacing of 4 from the settings file at 10 dots to
    // the millimetre, while the first stays at 0.
    EXPECT_EQ(printDevice.jobs[1].drawings.at(0).y, 40);
    EXPECT_EQ(dialogs.textsOf("inputWholeNumber").size(), 1);

    printDevice.jobs.clear();
    menuItem(w, "选项", "多份打印模式")->trigger();
    w.dispatchToolbarButton(MainWindow::PrintButton);
    ASSERT_EQ(printDevice.jobs.size(), 1u);
    EXPECT_TRUE(printDevice.jobs[0].showDialog);
    // The count includes the first print, so remaining at one means that printing with the mode
    // switched off did not ask for a number.
    EXPECT_EQ(dialogs.textsOf("inputWholeNumber").size(), 1);
}

TEST_F(ShellTest, ScrollingMovesTheSurfaceAndRelabelsTheRuler) {
    MainWindow& w = window();
    w.show();
    defineDefaultLabel(session);
    // Defining the label in the session does not by itself tell the window, so the signal is
    // emitted by hand to have the work area set its scroll ranges.
    emit w.documentCommands().newLabelDefined();
    WorkArea& area = w.workArea();
    EXPECT_EQ(area.horizontalScrollBar().maximum(), 46);
    EXPECT_EQ(area.verticalScrollBar().maximum(), 29);

    const QImage unscrolled = area.verticalRuler().pixmap().toImage();
    // One scroll step is 10 pixels: two steps down bring the corner's y from 80 to 60, and three
    // steps to the right bring x from 24 to -6.
    area.verticalScrollBar().setValue(2);
    EXPECT_EQ(surfaceCorner(w), QPoint(24, 60));
    EXPECT_NE(area.verticalRuler().pixmap().toImage(), unscrolled);
    area.horizontalScrollBar().setValue(3);
    EXPECT_EQ(surfaceCorner(w), QPoint(-6, 60));
    // Beneath everything else of the client area.
    EXPECT_EQ(w.clientArea().children().indexOf(&area.surfaceViewport()), 0);

    // A new label brings both bars back to the start.
    emit w.documentCommands().newLabelDefined();
    EXPECT_EQ(area.horizontalScrollBar().value(), 0);
    EXPECT_EQ(area.verticalScrollBar().value(), 0);
    EXPECT_EQ(surfaceCorner(w), QPoint(24, 80));
}

// A label larger than the window, scrolled, reaches under every fixed part of the work area; none of
// them may let it show through.
TEST_F(ShellTest, AScrolledLabelShowsOnlyBetweenTheRulersAndTheScrollBars) {
    MainWindow& w = window();
    w.show();
    w.resize(800, 600);
    QCoreApplication::processEvents();
    // The paper measures 200 by 150 mm and the surface 10 dots to the millimetre, which gives the
    // 2000 by 1500 used for the surface and for the cover. The sizes have to be changed together.
    session.geometry.paperWidth = 200;
    session.geometry.paperHeight = 150;
    session.document.labelDefined = true;
    session.surface.setSize(QSize(2000, 1500));
    session.surface.setShown(true);
    const QRgb ink = qRgb(1, 2, 3); // a colour no part of the window uses
    QImage cover(2000, 1500, QImage::Format_RGB32);
    cover.fill(ink);
    session.surface.createObject(cover, 0, 0, true, QString());
    emit w.documentCommands().newLabelDefined();
    // The offsets move the corner to (-6, 60), so the label reaches under the left edge and above
    // the horizontal ruler.
    w.workArea().horizontalScrollBar().setValue(3);
    w.workArea().verticalScrollBar().setValue(2);

    // The grab includes the child widgets as they overlap. Converting to RGB32 makes the pixels
    // comparable with the value from qRgb, which is fully opaque.
    const QImage shown = w.clientArea().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const WorkAreaLayout layout = workAreaLayout(w.clientArea().size());
    // QRect::bottom() is the last row inside the rectangle. The strip therefore starts one below
    // it and is top - bottom - 1 rows high: with a bar ending at row 569 and a status bar starting
    // at 580 it would be rows 570 to 579.
    const QRect belowBars(0, layout.horizontalScrollBar.bottom() + 1, layout.horizontalScrollBar.width(),
                          layout.statusBar.top() - layout.horizontalScrollBar.bottom() - 1);
    const QRect aboveRuler(0, 0, w.clientArea().width(), layout.horizontalRuler.top());
    for (const QRect& part : {layout.cornerPiece, belowBars, aboveRuler, layout.horizontalRuler,
                              layout.verticalScrollBar, layout.statusBar}) {
        int label = 0;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                label += shown.pixel(x, y) == ink ? 1 : 0;
        // A single pixel in the label's colour makes the part fail, and the message names the
        // rectangle it was found in.
        EXPECT_EQ(label, 0) << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
    }
    // Nor does it take presses there: above the ruler the surface is not under the pointer.
    for (const QPoint at : {QPoint(700, 30), QPoint(400, 58), QPoint(10, 300)}) {
        // childAt returns null where just the client area itself is hit, which is fine here. The
        // point (10, 300) lies within the scrolled surface, whose corner is at (-6, 60), so what
        // keeps it from being hit is the clipping and the widgets above.
        QWidget* hit = w.clientArea().childAt(at);
        EXPECT_TRUE(hit == nullptr || (hit != &w.surfaceView() && !w.surfaceView().isAncestorOf(hit)))
            << at.x() << "," << at.y();
    }
}

// Opening a larger label after the preset: the scroll bars reach all of it, and keep their positions.
// A smaller one brings a position beyond its range back to the range's end.
TEST_F(ShellTest, OpeningALabelSetsTheScrollRangesFromItsPaper) {
    MainWindow& w = window();
    w.show();
    defineDefaultLabel(session);
    session.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    emit w.documentCommands().newLabelDefined();
    WorkArea& area = w.workArea();
    // Both positions lie within the preset label's ranges, so they are taken as they are before a
    // file is opened.
    area.horizontalScrollBar().setValue(30);
    area.verticalScrollBar().setValue(20);

    struct Paper {
        double width, height;
        int horizontalMaximum, verticalMaximum, horizontalValue, verticalValue;
    };
    // The ranges end one short of the paper's size in millimetres. On the 200 by 150 paper the
    // positions 30 and 20 still fit and are kept; on the 20 by 10 paper they are cut down to 19
    // and 9.
    const Paper papers[] = {{200, 150, 199, 149, 30, 20}, {20, 10, 19, 9, 19, 9}};
    for (const Paper& p : papers) {
        LabelGeometry g;
        g.paperWidth = p.width;
        g.paperHeight = p.height;
        const QString path = home.filePath(QStringLiteral("%1.hdat").arg(p.width));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file combines the new paper size with the present content of the surface, so the two
        // documents differ in their paper alone.
        file.write(formatLabelFile(g, session.surface.saveState()));
        file.close();
        dialogs.fileAnswers = {path};
        w.documentCommands().openDocument();
        ASSERT_TRUE(dialogs.textsOf("error").isEmpty());
        EXPECT_EQ(area.horizontalScrollBar().maximum(), p.horizontalMaximum);
        EXPECT_EQ(area.verticalScrollBar().maximum(), p.verticalMaximum);
        EXPECT_EQ(area.horizontalScrollBar().value(), p.horizontalValue);
        EXPECT_EQ(area.verticalScrollBar().value(), p.verticalValue);
        // The surface has to follow the position that results after opening: for the large paper
        // the corner is at (24 - 300, 80 - 200) = (-276, -120), for the small one at (-166, -10).
        EXPECT_EQ(surfaceCorner(w), QPoint(24 - 10 * p.horizontalValue, 80 - 10 * p.verticalValue));
    }
}

TEST_F(ShellTest, ResizingLaysTheWorkAreaOut) {
    MainWindow& w = window();
    w.show();
    w.resize(820, 640);
    QCoreApplication::processEvents();
    // The expected layout is computed from the client area's real size, since the space the menu
    // bar takes from the window depends on the style.
    const WorkAreaLayout expected = workAreaLayout(w.clientArea().size());
    WorkArea& area = w.workArea();
    EXPECT_EQ(area.horizontalRuler().geometry(), expected.horizontalRuler);
    EXPECT_EQ(area.verticalRuler().geometry(), expected.verticalRuler);
    EXPECT_EQ(area.verticalScrollBar().geometry(), expected.verticalScrollBar);
    EXPECT_EQ(area.horizontalScrollBar().geometry(), expected.horizontalScrollBar);
    EXPECT_EQ(w.statusBarOfClientArea().geometry(), expected.statusBar);
    // The ruler's picture must be redrawn at the new width as well; a right geometry alone would
    // leave the old picture in it.
    EXPECT_EQ(area.horizontalRuler().pixmap().width(), expected.horizontalRuler.width());
}

TEST_F(ShellTest, PointerShowsInTheStatusBarAndOnTheRulers) {
    MainWindow& w = window();
    defineDefaultLabel(session);
    emit w.documentCommands().newLabelDefined();
    WorkArea& area = w.workArea();
    area.horizontalScrollBar().setValue(3);
    area.verticalScrollBar().setValue(1);

    emit w.surfaceView().pointerMoved(123, 45, 0);
    // The readout is the position on the label in millimetres, 123 / 10 and 45 / 10, and is not
    // affected by scrolling.
    EXPECT_EQ(w.statusSection(3).text(), QStringLiteral("12.3, 4.5 mm"));
    // The ruler markers do account for scrolling: 123 - 30 = 93 across and 45 - 10 = 35 down. Each
    // is a line one pixel thick.
    EXPECT_EQ(area.horizontalMarker().geometry(), QRect(93, 14, 1, 10));
    EXPECT_EQ(area.verticalMarker().geometry(), QRect(14, 35, 10, 1));

    // Dragging: the horizontal marker keeps its distance to the pointer, the vertical one follows the
    // element's top edge, one pixel inside the selection marker's corner.
    session.surface.createObject(selectionMarkerPicture(), 69, 39, true, SelectionMarkerTag);
    session.editing.rulerOffset = 7;
    emit w.surfaceView().pointerMoved(80, 50, 5);
    EXPECT_EQ(w.statusSection(3).text(), QStringLiteral("8.0, 5.0 mm"));
    // The scroll offset is taken off and the stored distance added: 80 - 30 + 7 = 57. The vertical
    // marker ignores the pointer's 50 and uses the element's top, 39 + 1 = 40, less the scrolled
    // 10.
    EXPECT_EQ(area.horizontalMarker().x(), 80 - 30 + 7);
    EXPECT_EQ(area.verticalMarker().y(), 40 - 10);
}

TEST_F(ShellTest, ClickOnTheBackgroundFocusesTheSurface) {
    MainWindow& w = window();
    defineDefaultLabel(session);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The focus is first taken away from the surface, so the final check depends on the click
    // having brought it back.
    w.toolBar().setFocus();
    const QPoint background(900, 30);
    ASSERT_EQ(w.clientArea().childAt(background), nullptr);
    QTest::mouseClick(&w.clientArea(), Qt::LeftButton, {}, background);
    EXPECT_TRUE(w.surfaceView().hasFocus());
}

// Toolbar button 5 opens the batch window over the shown label, modally, with a column per element.
TEST_F(ShellTest, BatchPrintButtonOpensTheBatchWindowOverTheShownLabel) {
    initialiseClosingGallery();
    MainWindow& w = window();
    defineDefaultLabel(session);
    QImage block(20, 20, QImage::Format_RGB32);
    block.fill(Qt::black);
    session.surface.createObject(block, 10, 10, true,
                                 composeQrDescriptor(QStringLiteral("PV"), QStringLiteral("2")));
    QString opened;
    int columns = 0;
    // Whatever is to be checked is copied out here, because the dialog is closed before the
    // button's call returns. If another kind of dialog opened, columns would stay 0 and the
    // recorded class name would show which one it was.
    whenModalDialogOpens([&](QWidget& dialog) {
        opened =
            QString::fromLatin1(dialog.metaObject()->className()) + QLatin1Char(' ') + dialog.windowTitle();
        if (auto* batch = qobject_cast<BatchWindow*>(&dialog))
            columns = batch->table().columnCount();
        dialog.close();
    });
    w.dispatchToolbarButton(MainWindow::BatchPrintButton);
    EXPECT_EQ(opened, QStringLiteral("BatchWindow 批量打印"));
    EXPECT_EQ(columns, 2);
    // Once the batch window has closed, the selection marker must be visible on the label.
    EXPECT_TRUE(session.surface.isVisible(SelectionMarkerId));
}

// A wheel resize still waiting for its pause ends as soon as the menu opens, so that 导出图片 and
// 保存模版 take the element drawn anew at its size, never its scaled small picture.
TEST_F(ShellTest, OpeningTheMenuEndsAWheelResizeFirst) {
    initialiseClosingGallery();
    MainWindow& w = window();
    defineDefaultLabel(session);
    emit w.documentCommands().newLabelDefined();
    const CanvasFont font = textFont(QStringLiteral("DejaVu Sans"), QStringLiteral("10"), false, false, false,
                                     session.geometry.fontCalibration);
    // The text is drawn at size 10 and its descriptor says the same. The two must agree, because
    // the element is later drawn anew from the descriptor.
    const std::int32_t id =
        session.placement.place(0, renderText(session.canvas, QStringLiteral("Ag"), font, 0),
                                composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"),
                                                      QStringLiteral("10"), 0, QStringLiteral("Ag")));
    ASSERT_GT(id, 1);
    // The wheel acts on the current element, so the text has to be made current first.
    session.editing.currentElement = id;
    w.canvasEditor().wheelTurned(25);
    // The scale is counted in thousandths, so 1500 is one and a half times the drawn size. At this
    // point just the existing picture is stretched.
    ASSERT_EQ(session.surface.objectScaleX(id), 1500);

    QMenu* menu = w.menuBar()->actions().at(0)->menu();
    ASSERT_NE(menu, nullptr);
    // Emitting the signal stands for opening the menu, without a popup that would have to be
    // closed again.
    emit menu->aboutToShow();
    EXPECT_EQ(session.surface.objectScaleX(id), 1000);
    // The resize is carried over into the font size, 10 times 1.5 = 15, and the scale returns to
    // 1000, so the size is not applied twice.
    EXPECT_EQ(TextFields::of(parseDescriptor(session.surface.getTag(id))).size, QStringLiteral("15"));
}

// 导出图片 offers PDF too: a name ending in .pdf writes the label as a PDF whose text is text.
TEST_F(ShellTest, ExportingToPdfWritesThePdf) {
    initialiseClosingGallery();
    MainWindow& w = window();
    defineDefaultLabel(session);
    emit w.documentCommands().newLabelDefined();
    const CanvasFont font = textFont(QStringLiteral("DejaVu Sans"), QStringLiteral("10"), false, false, false,
                                     session.geometry.fontCalibration);
    session.placement.place(0, renderText(session.canvas, QStringLiteral("Pinvaro PDF"), font, 0),
                            composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"),
                                                  QStringLiteral("10"), 0, QStringLiteral("Pinvaro PDF")));
    QTemporaryDir folder;
    // The ending is in capitals on purpose: the choice of PDF must not depend on the case of the
    // suffix.
    const QString path = folder.filePath(QStringLiteral("label.PDF"));
    dialogs.fileAnswers = {path};
    w.documentCommands().exportPicture();
    EXPECT_TRUE(dialogs.textsOf("error").isEmpty());
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The file's own signature is checked, since an ordinary picture could also have been saved
    // under this name.
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/FontFile2")); // the font is embedded
    // After the export the selection marker is expected to be hidden.
    EXPECT_FALSE(session.surface.isVisible(SelectionMarkerId));
}
