// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"
#include "designer/CanvasEditor.h"
#include "designer/DesignSurfaceView.h"
#include "designer/SelectionMarker.h"
#include "elements/text/TextFields.h"

#include <QMenuBar>
#include <QToolButton>

#include <set>

namespace {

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

class DesignerToolsInWindow : public ShellTest {
protected:
    MainWindow& labelWindow() {
        initialiseClosingGallery();
        defineDefaultLabel(session);
        session.history.clear();
        dialogs.shown.clear();
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        window().surfaceView().setFocus();
        return window();
    }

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
};

TEST_F(DesignerToolsInWindow, ArrangeItemsAlignFromTheMenuKeysAndButtonsAsOneStepEach) {
    MainWindow& shell = labelWindow();
    const std::int32_t a = addText({30, 40}, {50, 20});
    const std::int32_t b = addText({100, 90}, {70, 30});
    const std::int32_t c = addText({300, 200}, {40, 40});
    shell.canvasEditor().selectAll();
    const int steps = session.history.undoCount();

    // Every item has a shortcut shown in its menu and a button of its own beside the toolbar.
    const QList<QToolButton*> buttons = shell.arrangePad().findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 10);
    std::set<QAction*> onButtons;
    for (QToolButton* button : buttons) {
        ASSERT_NE(button->defaultAction(), nullptr);
        EXPECT_FALSE(button->defaultAction()->shortcut().isEmpty())
            << button->defaultAction()->text().toStdString();
        EXPECT_FALSE(button->icon().isNull());
        onButtons.insert(button->defaultAction());
    }
    EXPECT_EQ(onButtons.size(), 10u);

    QTest::keyClick(&shell, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(at(a).x(), 30);
    EXPECT_EQ(at(b).x(), 30);
    EXPECT_EQ(at(c).x(), 30);
    EXPECT_EQ(session.history.undoCount(), steps + 1);

    item(QStringLiteral("底端对齐"))->trigger();
    EXPECT_EQ(at(a).y(), 220);
    EXPECT_EQ(at(b).y(), 210);
    EXPECT_EQ(session.history.undoCount(), steps + 2);

    for (QToolButton* button : buttons)
        if (button->defaultAction()->text() == QStringLiteral("在标签上水平居中"))
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(at(a).x(), 210);
    EXPECT_EQ(at(b).x(), 200);
    EXPECT_EQ(at(c).x(), 215);
    EXPECT_EQ(session.history.undoCount(), steps + 3);

    item(QStringLiteral("撤销"))->trigger();
    EXPECT_EQ(at(a), QPoint(30, 220));
}
