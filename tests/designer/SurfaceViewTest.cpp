// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DesignSurface.h"
#include "designer/DesignSurfaceView.h"
#include "designer/SelectionMarker.h"

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Drives a DesignSurfaceView with synthetic mouse, wheel and key events, and checks both what it
// reports and what it paints. The fixture fills a DesignSurface with two objects, hosts the view
// in a window and, once that is exposed, turns the view's signals into text lines in one shared
// list. Most interaction tests send events and compare that whole list, so a missing, extra or
// reordered signal fails. The others change the surface or the zoom and read back the view's size,
// visibility, points or grabbed pixels.
QImage solid(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Member order matters: window is declared after surface, so it is destroyed first and deletes its
// child view while the surface the view was built on still exists.
class SurfaceView : public ::testing::Test {
protected:
    void SetUp() override {
        surface.setSize(QSize(470, 300));
        surface.setShown(true);
        // Created first, so it gets id 1 and the element below gets id 2; the expected event lines
        // spell out these numbers. At -20, -20 its corner lies off the surface until a test moves
        // it.
        marker = surface.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
        // Covers x 100 to 179 and y 50 to 89, which the click points below rely on. The tag
        // literal is split after \x03 because a hex escape swallows every hex digit that follows:
        // "\x0310" would be read as one escape.
        element = surface.createObject(solid(80, 40, 0xFFFF0000), 100, 50, true,
                                       QStringLiteral("t\x05X\x03"
                                                      "10\x03"
                                                      "40"));
        window.resize(600, 400);
        view = new DesignSurfaceView(surface, &window);
        view->move(24, 80);
        window.show();
        // A fatal failure here leaves SetUp before the signals are connected, and the test body is
        // then not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        connect();
    }

    // Every event the view reports, in order, as one line each.
    void connect() {
        QObject::connect(view, &DesignSurfaceView::surfaceLeftPressed, [this](int x, int y) {
            events.push_back("press " + std::to_string(x) + "," + std::to_string(y));
        });
        QObject::connect(view, &DesignSurfaceView::objectLeftPressed,
                         [this](int id) { events.push_back("object pressed " + std::to_string(id)); });
        QObject::connect(view, &DesignSurfaceView::objectLeftReleased,
                         [this](int id) { events.push_back("object released " + std::to_string(id)); });
        QObject::connect(view, &DesignSurfaceView::objectRightReleased,
                         [this](int id) { events.push_back("right released " + std::to_string(id)); });
        // The third number is the id of the object held by the left button, or 0 when none is
        // held.
        QObject::connect(view, &DesignSurfaceView::pointerMoved, [this](int x, int y, int dragged) {
            events.push_back("move " + std::to_string(x) + "," + std::to_string(y) + " " +
                             std::to_string(dragged));
        });
        QObject::connect(view, &DesignSurfaceView::wheelTurned,
                         [this](int steps) { events.push_back("wheel " + std::to_string(steps)); });
    }

    // The delta is in eighths of a degree, so 120 is one 15 degree notch of a common wheel.
    void turnWheel(int delta) {
        QWheelEvent event(QPointF(120, 60), view->mapToGlobal(QPointF(120, 60)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
    }

    DesignSurface surface;
    QWidget window;
    DesignSurfaceView* view = nullptr;
    std::int32_t marker = 0;
    std::int32_t element = 0;
    std::vector<std::string> events;
};

// The drag ends at 200,200, well outside the element, yet the move and the release still name
// object 2: the press decides who is held, not the pointer's present place. After the release a
// move reports 0.
TEST_F(SurfaceView, PressDragAndReleaseOfAnElement) {
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(130, 60));
    QTest::mouseMove(view, QPoint(200, 200));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    QTest::mouseMove(view, QPoint(210, 205));
    const std::vector<std::string> expected = {"press 130,60", "object pressed 2", "move 200,200 2",
                                               "object released 2", "move 210,205 0"};
    EXPECT_EQ(events, expected);
}

// The surface press is reported even where no object lies, but no object release follows it.
TEST_F(SurfaceView, PressOnEmptySurfaceHoldsNothing) {
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    QTest::mouseMove(view, QPoint(310, 260));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(310, 260));
    const std::vector<std::string> expected = {"press 300,250", "move 310,260 0"};
    EXPECT_EQ(events, expected);
}

// The second click, at 400,10, hits no object and must add no line; nor does a right press add
// one.
TEST_F(SurfaceView, RightReleaseReportsTheObjectUnderThePointer) {
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(150, 70));
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(400, 10));
    const std::vector<std::string> expected = {"right released 2"};
    EXPECT_EQ(events, expected);
}

// The marker's corner goes one pixel up and left of the element's. A click at 101,51, two pixels
// in from that corner, still reaches element 2, while 99,49 lies outside the element, which starts
// at 100,50, and reaches marker 1.
TEST_F(SurfaceView, MarkerCornerDoesNotHideTheElement) {
    surface.moveObject(marker, 99, 49);
    surface.setLayer(marker, surface.objectCount() + 1);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(101, 51));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(99, 49));
    const std::vector<std::string> expected = {"press 101,51", "object pressed 2", "object released 2",
                                               "press 99,49",  "object pressed 1", "object released 1"};
    EXPECT_EQ(events, expected);
}

// Part notches add up: the two turns of 60 give one step between them, and the last -30 stays
// below a notch and reports nothing. A turn of -240 arrives as a single signal of -2, not two of
// -1.
TEST_F(SurfaceView, WheelStepsPerNotch) {
    turnWheel(120);
    turnWheel(-240);
    turnWheel(60);
    turnWheel(60);
    turnWheel(-30);
    const std::vector<std::string> expected = {"wheel 1", "wheel -2", "wheel 1"};
    EXPECT_EQ(events, expected);
}

TEST_F(SurfaceView, KeysAreReported) {
    QSignalSpy keys(view, &DesignSurfaceView::keyPressed);
    QTest::keyClick(view, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_FALSE(keys.isEmpty()); // the Shift key itself may come first
    EXPECT_EQ(keys.last().at(0).toInt(), Qt::Key_Delete);
    EXPECT_EQ(keys.last().at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
}

TEST_F(SurfaceView, FollowsTheSurfaceSizeAndShownFlag) {
    EXPECT_EQ(view->size(), QSize(470, 300));
    EXPECT_TRUE(view->isVisible());
    surface.setSize(QSize(579, 120));
    EXPECT_EQ(view->size(), QSize(579, 120));
    surface.setShown(false);
    EXPECT_FALSE(view->isVisible());
    surface.setShown(true);
    EXPECT_TRUE(view->isVisible());
    // A negative width becomes 0 while the height of 300 is still taken over.
    surface.setSize(QSize(-60, 300));
    EXPECT_EQ(view->size(), QSize(0, 300));
}

TEST(SurfaceViewAlone, StaysHiddenUntilTheSurfaceIsShown) {
    DesignSurface surface;
    surface.setSize(QSize(100, 50));
    QWidget window;
    auto* view = new DesignSurfaceView(surface, &window);
    // Showing a parent also shows its children unless they were hidden explicitly, so the view has
    // to hide itself for the next check to hold.
    window.show();
    EXPECT_FALSE(view->isVisible());
    surface.setShown(true);
    EXPECT_TRUE(view->isVisible());
    // Hidden by hand, it stays hidden while the content changes.
    view->hide();
    surface.createObject(QImage(), 0, 0, true, QString());
    EXPECT_FALSE(view->isVisible());
}

TEST_F(SurfaceView, ShowsWhatTheSurfaceCaptures) {
    surface.moveObject(marker, 99, 49);
    // QImage comparison also compares formats, hence the conversion. The images can match only
    // because the fixture's element has no date field, whose outline would appear in the view
    // alone.
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, surface.captureRegion(0, 0, 470, 300));
}

} // namespace

// A document may place an element anywhere: where its corner shows, magnified, is formed without
// overflow and stops at the ends of the range.
TEST_F(SurfaceView, ViewPointsOfFarDesignPointsStopAtTheEndsOfTheRange) {
    constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Least = std::numeric_limits<std::int32_t>::min();
    // Zoom is in percent. At 800, 2147483600 fits an int but eight times it does not, so the
    // result stops at the limit. At 25, Most / 4 is 536870911.75 and the expected integer drops
    // the fraction.
    const struct {
        int zoom;
        QPoint design;
        QPoint shown;
    } cases[] = {
        {100, {Most, Least}, {Most, Least}},           {800, {2147483600, -2147483600}, {Most, Least}},
        {800, {300000000, -300000000}, {Most, Least}}, // 2.4e9: past int only when magnified
        {25, {Least, Most}, {Least / 4, Most / 4}},    {800, {150, -7}, {1200, -56}},
    };
    for (const auto& c : cases) {
        view->setZoom(c.zoom);
        EXPECT_EQ(view->viewPointOf(c.design), c.shown) << c.zoom << " % of " << c.design.x();
    }
}

// An element whose content holds a date field carries a dotted outline on screen, at every zoom, and
// never in a capture of the label (which prints and exports): the outline is the view's alone.
TEST_F(SurfaceView, ElementsWithADateFieldAreMarkedOnScreenOnly) {
    const std::int32_t dated = surface.createObject(solid(60, 30, 0xFF00A000), 300, 150, true,
                                                    QStringLiteral("t\x05{日期}\x03"
                                                                   "10\x03"
                                                                   "40"));
    // Counts the pixels that are not white along the box's top row only. QRect::right() is left +
    // width - 1, so the loop includes it.
    const auto outlined = [&](const QImage& shown, const QRect& box) {
        int marked = 0;
        for (int x = box.left(); x <= box.right(); ++x)
            marked += shown.pixel(x, box.top()) != qRgb(255, 255, 255) ? 1 : 0;
        return marked;
    };
    for (const int zoom : {100, 200}) {
        view->setZoom(zoom);
        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // At 200 the dated element's row above is y 299, from x 600, 120 pixels wide; at 100 it is
        // y 149, from x 300, 60 wide.
        const double f = zoom / 100.0;
        // The row just above each element: dotted over the dated one, bare over the other.
        const QRect above(int(300 * f), int(150 * f) - 1, int(60 * f), 1);
        const QRect aboveOther(int(100 * f), int(50 * f) - 1, int(80 * f), 1);
        const int dots = outlined(shown, above);
        EXPECT_GT(dots, 6) << zoom;
        EXPECT_LT(dots, above.width()) << zoom; // dotted, not solid
        EXPECT_EQ(outlined(shown, aboveOther), 0) << zoom;
    }
    // The zoom is still 200 here, yet the capture is addressed in design pixels. The two points
    // checked lie just above and just left of the dated element.
    const QImage captured = surface.captureRegion(0, 0, 470, 300);
    EXPECT_EQ(captured.pixel(310, 149), qRgb(255, 255, 255));
    EXPECT_EQ(captured.pixel(299, 160), qRgb(255, 255, 255));
    // With doubled braces the content no longer counts as a date field, so changing the tag must
    // also remove the outline.
    surface.setTag(dated, QStringLiteral("t\x05{{日期}}\x03"
                                         "10\x03"
                                         "40"));
    view->setZoom(100);
    EXPECT_EQ(outlined(view->grab().toImage().convertToFormat(QImage::Format_RGB32), QRect(300, 149, 60, 1)),
              0);
}
