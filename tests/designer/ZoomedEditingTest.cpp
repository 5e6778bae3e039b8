// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/EditingFixture.h"

#include <QFocusEvent>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>

// At every zoom the view speaks design pixels: a press hits the element under the screen point, a drag
// by N screen pixels moves it by N / zoom design pixels, an arrow key still moves it one design pixel.
TEST_F(EditingFixture, PressesDragsAndKeysWorkInDesignPixelsAtEveryZoom) {
    struct Case {
        int zoom;
        QPoint pressed; // screen pixels of the view, on the element's design point (110, 70)
        QPoint missed;  // screen pixels that lie on the element only at 100 %
    };
    const Case cases[] = {
        {50, {55, 35}, {150, 70}}, {200, {220, 140}, {105, 65}}, {400, {440, 280}, {105, 65}}};
    constexpr int Drag = 40; // screen pixels
    for (const Case& c : cases) {
        const std::int32_t id = addElement(100, 60);
        view->setZoom(c.zoom);
        ASSERT_EQ(view->size(), QSize(470 * c.zoom / 100, 300 * c.zoom / 100)) << c.zoom;
        // The model does not scale.
        EXPECT_EQ(session.surface.objectWidth(id), 80) << c.zoom;

        click(c.missed);
        EXPECT_NE(session.editing.currentElement, id) << c.zoom;

        QTest::mousePress(view, Qt::LeftButton, {}, c.pressed);
        QTest::mouseMove(view, c.pressed + QPoint(Drag, Drag));
        QTest::mouseRelease(view, Qt::LeftButton, {}, c.pressed + QPoint(Drag, Drag));
        EXPECT_EQ(session.editing.currentElement, id) << c.zoom;
        const int moved = Drag * 100 / c.zoom;
        EXPECT_EQ(session.surface.objectLeft(id), 100 + moved) << c.zoom;
        EXPECT_EQ(session.surface.objectTop(id), 60 + moved) << c.zoom;
        EXPECT_EQ(markerPosition(), QPoint(99 + moved, 59 + moved)) << c.zoom;

        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right);
        EXPECT_EQ(session.surface.objectLeft(id), 101 + moved) << c.zoom;

        // The slider appears beside the element as it is shown, from the unscrolled surface's corner.
        editor->startResize();
        const QPoint shown = view->viewPointOf(QPoint(101 + moved, 60 + moved));
        EXPECT_EQ(editor->resizeSlider().pos(),
                  shown + QPoint(CanvasEditor::SurfaceLeft, CanvasEditor::SurfaceTop))
            << c.zoom;
        QFocusEvent focusLost(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(&editor->resizeSlider(), &focusLost);

        session.surface.destroyObject(id);
        view->setZoom(100);
    }
}

// The wheel with Ctrl held zooms (the shell's business) and leaves the element's size alone.
TEST_F(EditingFixture, CtrlWheelDoesNotResize) {
    const std::int32_t id = addElement(100, 60);
    session.editing.currentElement = id;
    int zoomSteps = 0;
    QObject::connect(view, &DesignSurfaceView::zoomWheelTurned,
                     [&zoomSteps](int steps, QPointF) { zoomSteps += steps; });
    turnWheel(*view, QPoint(120, 70), 2, Qt::ControlModifier);
    EXPECT_EQ(zoomSteps, 2);
    EXPECT_EQ(session.surface.objectScaleX(id), 1000);
    turnWheel(*view, QPoint(120, 70), 1);
    EXPECT_EQ(session.surface.objectScaleX(id), 1020);
}

// Shrinking stops at 100 per-mille or at 4 design pixels on the shorter side, whichever is larger, so
// an element never vanishes out of reach of the pointer; the slider's bottom obeys the same limit.
TEST_F(EditingFixture, ResizingStopsAtTheSmallestSize) {
    struct Case {
        QSize picture;
        std::int32_t smallest; // per-mille
    };
    const Case cases[] = {
        {{80, 30}, 134},   // 30 x 0.134 = 4.02
        {{400, 400}, 100}, // 100 per-mille is already 40 pixels
        {{3, 50}, 1000},   // already below 4 pixels wide: not shrunk at all
    };
    for (const Case& c : cases) {
        const std::int32_t id = addElement(100, 60, c.picture);
        session.editing.currentElement = id;
        turnWheel(*view, QPoint(460, 290), -60);
        EXPECT_EQ(session.surface.objectScaleX(id), c.smallest) << c.picture.width();
        EXPECT_EQ(session.surface.objectScaleY(id), c.smallest) << c.picture.width();
        EXPECT_GE(session.surface.objectHeight(id), std::min(c.picture.height(), 4)) << c.picture.width();
        // Growing from there works as ever.
        turnWheel(*view, QPoint(460, 290), 1);
        EXPECT_EQ(session.surface.objectScaleX(id), c.smallest + CanvasEditor::ScaleStep)
            << c.picture.width();

        editor->defaultSize();
        editor->startResize();
        editor->resizeSlider().setValue(0);
        EXPECT_EQ(session.surface.objectScaleX(id), c.smallest) << c.picture.width();
        QFocusEvent focusLost(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(&editor->resizeSlider(), &focusLost);
        session.surface.destroyObject(id);
    }
}

// The view shows the surface magnified, design pixel by design pixel, without smoothing.
TEST_F(EditingFixture, TheViewShowsTheSurfaceMagnified) {
    addElement(100, 60, QSize(80, 30), Qt::darkBlue);
    for (const int zoom : {50, 200, 400}) {
        view->setZoom(zoom);
        const QImage shown = view->grab().toImage();
        const auto at = [&](int x, int y) { return shown.pixelColor(view->viewPointOf(QPoint(x, y))); };
        EXPECT_EQ(at(100, 60), QColor(Qt::darkBlue)) << zoom;
        EXPECT_EQ(at(179, 89), QColor(Qt::darkBlue)) << zoom;
        EXPECT_EQ(at(98, 58), QColor(Qt::white)) << zoom;
        EXPECT_EQ(at(181, 91), QColor(Qt::white)) << zoom;
        // The last pixel of the element ends where the zoom puts it.
        const QPoint end = view->viewPointOf(QPoint(180, 90));
        EXPECT_EQ(shown.pixelColor(end - QPoint(1, 1)), QColor(Qt::darkBlue)) << zoom;
        EXPECT_EQ(shown.pixelColor(end), QColor(Qt::white)) << zoom;
    }
}
