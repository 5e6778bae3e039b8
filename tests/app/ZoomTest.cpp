// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"
#include "app/Ruler.h"
#include "app/WorkArea.h"
#include "app/WorkAreaLayout.h"
#include "designer/CanvasEditor.h"
#include "designer/DesignSurfaceView.h"
#include "designer/ElementDescriptor.h"
#include "designer/SelectionMarker.h"
#include "elements/text/TextFields.h"

#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// A 100 x 150 mm shipping label, larger than the work area at 100 %.
void defineShippingLabel(MainWindow& w, LabelSession& session) {
    session.geometry.paperWidth = 100;
    session.geometry.paperHeight = 150;
    session.document.labelDefined = true;
    emit w.documentCommands().newLabelDefined();
    session.surface.setSize(QSize(1000, 1500));
    session.surface.setShown(true);
}

// Where a design point shows in the client area.
QPoint onScreen(MainWindow& w, QPoint design) {
    DesignSurfaceView& view = w.surfaceView();
    return view.mapTo(&w.clientArea(), view.viewPointOf(design));
}

// The ruler tick labelled with that millimetre.
std::optional<RulerTick> tickLabelled(const std::vector<RulerTick>& ticks, int millimetre) {
    for (const RulerTick& tick : ticks)
        if (tick.label == QString::number(millimetre))
            return tick;
    return std::nullopt;
}

} // namespace

// Zoomed and scrolled, a ruler's labelled millimetre stands exactly over that millimetre of the label,
// and the pointer's marker over the design pixel the readout names.
TEST_F(ShellTest, RulersAndPointerMarkersStandOverTheirMillimetresAtEveryZoom) {
    MainWindow& w = window();
    defineShippingLabel(w, session);
    w.show();
    WorkArea& area = w.workArea();
    for (const int zoom : {50, 200, 400}) {
        area.setZoom(zoom);
        ASSERT_EQ(area.zoom(), zoom);
        EXPECT_EQ(w.zoomSection().text(), QStringLiteral("%1%").arg(zoom));
        area.horizontalScrollBar().setValue(3);
        area.verticalScrollBar().setValue(2);

        const QPoint shown = onScreen(w, QPoint(100, 100)); // 10 mm, 10 mm
        const auto horizontal = tickLabelled(rulerTicks(area.horizontalRuler().width(), 3, zoom), 10);
        const auto vertical = tickLabelled(rulerTicks(area.verticalRuler().height(), 2, zoom), 10);
        ASSERT_TRUE(horizontal && vertical) << zoom;
        EXPECT_EQ(area.horizontalRuler().x() + horizontal->position, shown.x()) << zoom;
        EXPECT_EQ(area.verticalRuler().y() + vertical->position, shown.y()) << zoom;
        // The drawn ruler has the long tick there.
        const QImage ruler = area.horizontalRuler().pixmap().toImage();
        EXPECT_EQ(ruler.pixelColor(horizontal->position, RulerThickness - 2), QColor(Qt::black)) << zoom;

        emit w.surfaceView().pointerMoved(100, 100, 0);
        EXPECT_EQ(w.statusSection(3).text(), QStringLiteral("10.0, 10.0 mm")) << zoom;
        EXPECT_EQ(area.horizontalMarker().x(), horizontal->position) << zoom;
        EXPECT_EQ(area.verticalMarker().y(), vertical->position) << zoom;
    }
}

// The keys and the menu items zoom in steps; Ctrl+0 gives back exactly the view the label had at
// 100 %: one screen pixel per design pixel, the surface and rulers where scrolling puts them.
TEST_F(ShellTest, ZoomKeysStepAndCtrl0RestoresTheActualSize) {
    MainWindow& w = window();
    defineShippingLabel(w, session);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    WorkArea& area = w.workArea();
    EXPECT_EQ(w.zoomSection().text(), QStringLiteral("100%"));
    area.horizontalScrollBar().setValue(4);
    const QImage actualRuler = area.horizontalRuler().pixmap().toImage();

    QTest::keyClick(&w, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(area.zoom(), 150);
    QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(area.zoom(), 200);
    EXPECT_EQ(w.zoomSection().text(), QStringLiteral("200%"));
    QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(area.zoom(), 150);
    EXPECT_EQ(w.surfaceView().size(), QSize(1500, 2250));

    QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(area.zoom(), 100);
    EXPECT_EQ(w.zoomSection().text(), QStringLiteral("100%"));
    EXPECT_EQ(w.surfaceView().size(), session.surface.size());
    const QPoint scrolled(area.horizontalScrollBar().value(), area.verticalScrollBar().value());
    EXPECT_EQ(w.surfaceView().mapTo(&w.clientArea(), QPoint(0, 0)),
              surfacePosition(scrolled.x(), scrolled.y()));
    EXPECT_EQ(area.horizontalRuler().pixmap().toImage(),
              drawHorizontalRuler(area.horizontalRuler().width(), scrolled.x()));
    if (scrolled.x() == 4) {
        EXPECT_EQ(area.horizontalRuler().pixmap().toImage(), actualRuler);
    }

    // The ends of the range hold.
    for (int i = 0; i < 20; ++i)
        area.zoomIn();
    EXPECT_EQ(area.zoom(), 800);
    for (int i = 0; i < 20; ++i)
        area.zoomOut();
    EXPECT_EQ(area.zoom(), 25);
}

// Ctrl+wheel zooms around the pointer: the design point under it stays within a scroll step of it.
TEST_F(ShellTest, CtrlWheelZoomsAroundThePointer) {
    MainWindow& w = window();
    defineShippingLabel(w, session);
    w.show();
    DesignSurfaceView& view = w.surfaceView();
    const QPoint design(300, 200);
    const QPoint pointer = onScreen(w, design);
    const QPoint atView = view.viewPointOf(design);
    QWheelEvent event(atView, view.mapToGlobal(QPointF(atView)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &event);

    EXPECT_EQ(w.workArea().zoom(), 200);
    const QPoint after = onScreen(w, design);
    const int scrollStep = PixelsPerMm * 2; // one millimetre at 200 %
    EXPECT_LE(std::abs(after.x() - pointer.x()), scrollStep / 2);
    EXPECT_LE(std::abs(after.y() - pointer.y()), scrollStep / 2);
    EXPECT_GT(w.workArea().horizontalScrollBar().value(), 0);
}

// A new element goes to the top-left corner of the part of the label in view, with the marker on it,
// and to the label's own corner while that is in view.
TEST_F(ShellTest, NewElementsArePlacedWhereTheUserLooks) {
    MainWindow& w = window();
    defineShippingLabel(w, session);
    session.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    w.show();
    WorkArea& area = w.workArea();
    struct Case {
        int zoom;
        QPoint scroll; // millimetres
        QPoint placed; // design pixels
    };
    const Case cases[] = {{100, {0, 0}, {0, 0}},
                          {100, {20, 30}, {200, 300}},
                          {200, {20, 30}, {200, 300}},
                          {50, {7, 0}, {70, 0}}};
    QImage picture(30, 10, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    for (const Case& c : cases) {
        area.setZoom(c.zoom);
        area.horizontalScrollBar().setValue(c.scroll.x());
        area.verticalScrollBar().setValue(c.scroll.y());
        const std::int32_t id = session.placement.place(0, picture,
                                                        QStringLiteral("p\x05x\x03"
                                                                       "3\x03"
                                                                       "1"));
        ASSERT_NE(id, 0);
        EXPECT_EQ(QPoint(session.surface.objectLeft(id), session.surface.objectTop(id)), c.placed) << c.zoom;
        EXPECT_EQ(QPoint(session.surface.objectLeft(SelectionMarkerId),
                         session.surface.objectTop(SelectionMarkerId)),
                  c.placed - QPoint(1, 1))
            << c.zoom;
        EXPECT_EQ(session.editing.currentElement, id);
    }
}

// Zoomed and scrolled, the resize slider shows whole inside the part of the work area where the label
// shows: at the element's corner where it fits there, else as near to it as the view allows. Focused
// out of sight, it would take every key while the user sees nothing.
TEST_F(ShellTest, TheResizeSliderShowsInsideTheViewNearItsElement) {
    MainWindow& w = window();
    defineShippingLabel(w, session);
    session.surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    w.show();
    WorkArea& area = w.workArea();
    CanvasEditor& editor = w.canvasEditor();
    QSlider& slider = editor.resizeSlider();
    const QWidget& viewport = area.surfaceViewport();
    const QRect inView(viewport.mapTo(&w.clientArea(), QPoint(0, 0)), viewport.size());
    ASSERT_GT(inView.width(), slider.width());
    ASSERT_GT(inView.height(), slider.height());
    // Where the slider's top-left corner may go for the whole slider to show.
    const QRect places(inView.topLeft(), inView.size() - slider.size() + QSize(1, 1));
    QImage picture(100, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    struct Case {
        int zoom;
        QPoint element; // design pixels
        QPoint scroll;  // millimetres
        bool atCorner;
    };
    const Case cases[] = {
        {800, {300, 200}, {0, 0}, false},   // 30 mm from the left: 2400 pixels, far right of the view
        {800, {300, 200}, {28, 18}, true},  // scrolled to it
        {800, {300, 200}, {31, 21}, false}, // its corner just scrolled past, the rest in sight
        {400, {900, 1400}, {85, 132}, true},
        {400, {900, 1400}, {85, 120}, false}, // the corner in sight, too low for the whole slider
        {100, {50, 40}, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " % at " << c.scroll.x() << ", " << c.scroll.y());
        area.setZoom(c.zoom);
        area.horizontalScrollBar().setValue(c.scroll.x());
        area.verticalScrollBar().setValue(c.scroll.y());
        ASSERT_EQ(area.horizontalScrollBar().value(), c.scroll.x());
        ASSERT_EQ(area.verticalScrollBar().value(), c.scroll.y());
        const std::int32_t id = session.surface.createObject(
            picture, c.element.x(), c.element.y(), true,
            composeTextDescriptor(false, false, false, 1, QStringLiteral("DejaVu Sans"), QStringLiteral("10"),
                                  0, QStringLiteral("A")));
        session.editing.currentElement = id;

        editor.startResize();
        EXPECT_TRUE(slider.isVisible());
        EXPECT_TRUE(inView.contains(slider.geometry())) << slider.x() << ", " << slider.y();
        const QPoint corner = onScreen(w, c.element);
        EXPECT_EQ(places.contains(corner), c.atCorner) << corner.x() << ", " << corner.y();
        EXPECT_EQ(slider.pos(), QPoint(std::clamp(corner.x(), places.left(), places.right()),
                                       std::clamp(corner.y(), places.top(), places.bottom())));
        slider.hide();
        session.surface.destroyObject(id);
    }
}
