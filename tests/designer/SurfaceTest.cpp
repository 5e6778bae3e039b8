// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DesignSurface.h"
#include "designer/SelectionMarker.h"

#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace {

// RGB32 has no alpha, so the pixels are opaque and read back with 0xFF in the top byte.
QImage solid(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Written as 0xAARRGGBB with full alpha, the form in which QImage::pixel returns the pixels of an
// RGB32 capture, so they compare directly.
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Green = 0xFF00FF00;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb White = 0xFFFFFFFF;

// Captures a region of one pixel, so its only pixel is (0, 0). With no fill colour given, an
// uncovered place comes back white.
QRgb capturedPixel(const DesignSurface& surface, int x, int y) {
    return surface.captureRegion(x, y, 1, 1).pixel(0, 0);
}

TEST(DesignSurface, IdsStartAtOneAndAreNotReused) {
    DesignSurface surface;
    EXPECT_EQ(surface.createObject(QImage(), 0, 0, true, QString()), 1);
    EXPECT_EQ(surface.createObject(QImage(), 0, 0, true, QString()), 2);
    EXPECT_EQ(surface.createObject(QImage(), 0, 0, true, QString()), 3);
    surface.destroyObject(3);
    surface.destroyObject(2);
    // The highest living id is 1 here, yet the next is 4: destroying objects does not set the
    // counter back.
    EXPECT_EQ(surface.createObject(QImage(), 0, 0, true, QString()), 4);
    EXPECT_EQ(surface.objectCount(), 2);
    EXPECT_EQ(surface.objectAt(0), 1);
    // Indexes close up over destroyed objects while ids do not; index 1 now means id 4.
    EXPECT_EQ(surface.objectAt(1), 4);
    // 0 stands for no object and is returned for an index past either end.
    EXPECT_EQ(surface.objectAt(2), 0);
    EXPECT_EQ(surface.objectAt(-1), 0);
}

// Layers count from 1 at the bottom, and the target is a place in the order after the object was
// taken out. For {5, 2}, removing 5 leaves 1, 2, 3, 4, and putting it in second place gives 1, 5,
// 2, 3, 4. Layers past either end go to that end, and the unknown id 9 changes nothing.
TEST(DesignSurface, SetLayerMovesWithinTheStackingOrder) {
    struct Case {
        std::int32_t id;
        std::int32_t layer;
        std::vector<std::int32_t> order;
    };
    const Case cases[] = {
        {2, 99, {1, 3, 4, 5, 2}}, {2, 5, {1, 3, 4, 5, 2}}, {4, 0, {4, 1, 2, 3, 5}}, {4, -7, {4, 1, 2, 3, 5}},
        {4, 1, {4, 1, 2, 3, 5}},  {1, 3, {2, 3, 1, 4, 5}}, {5, 2, {1, 5, 2, 3, 4}}, {9, 1, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // A new surface per case, so every move begins from 1, 2, 3, 4, 5.
        DesignSurface surface;
        for (int i = 0; i < 5; ++i) {
            surface.createObject(solid(2, 2, Red), 0, 0, true, QString());
        }
        surface.setLayer(c.id, c.layer);
        EXPECT_EQ(surface.stackingOrder(), c.order) << c.id << " to " << c.layer;
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            // objectLayer must agree with the place in stackingOrder, counted from 1.
            EXPECT_EQ(surface.objectLayer(c.order[i]), static_cast<std::int32_t>(i + 1));
        }
        // Enumeration keeps creation order whatever the stacking.
        EXPECT_EQ(surface.objectAt(1), 2);
    }
}

TEST(DesignSurface, DrawingFollowsTheStackingOrder) {
    DesignSurface surface;
    const auto red = surface.createObject(solid(20, 20, Red), 0, 0, true, QString());
    const auto green = surface.createObject(solid(20, 20, Green), 10, 10, true, QString());
    // Red covers 0 to 19 and green 10 to 29 in both directions, so (15, 15) lies in both, (5, 5)
    // in red alone and (35, 5) in neither.
    EXPECT_EQ(capturedPixel(surface, 15, 15), Green); // the newest is on top
    EXPECT_EQ(capturedPixel(surface, 5, 5), Red);
    EXPECT_EQ(capturedPixel(surface, 35, 5), White);

    surface.setLayer(red, 99);
    EXPECT_EQ(capturedPixel(surface, 15, 15), Red);
    surface.setLayer(red, 0);
    EXPECT_EQ(capturedPixel(surface, 15, 15), Green);
    EXPECT_EQ(surface.objectAtPoint(15, 15), green);
    // Sending green to the bottom lifts red without red being touched.
    surface.setLayer(green, 1);
    EXPECT_EQ(surface.objectAtPoint(15, 15), red);
}

TEST(DesignSurface, HiddenObjectsAreNeitherDrawnNorCapturedNorHit) {
    DesignSurface surface;
    const auto below = surface.createObject(solid(20, 20, Red), 0, 0, true, QString());
    // It lies exactly over the red one, so drawing or hitting it by mistake would show at any
    // point.
    const auto hidden = surface.createObject(solid(20, 20, Blue), 0, 0, false, QString());
    EXPECT_EQ(capturedPixel(surface, 5, 5), Red);
    EXPECT_EQ(surface.objectAtPoint(5, 5), below);
    surface.setVisible(hidden, true);
    EXPECT_EQ(capturedPixel(surface, 5, 5), Blue);
    EXPECT_EQ(surface.objectAtPoint(5, 5), hidden);
    surface.setVisible(below, false);
    surface.setVisible(hidden, false);
    EXPECT_EQ(capturedPixel(surface, 5, 5), White);
    // With both hidden the hit test returns 0, the value for no object.
    EXPECT_EQ(surface.objectAtPoint(5, 5), 0);
}

// Scales are in thousandths and sizes are cut down, not rounded: 30 * 333 / 1000 is 9.99 and gives
// 9, and 20 * 333 / 1000 gives 6. Zero or negative scales show nothing, yet the getters return
// them as they were set.
TEST(DesignSurface, ScaleSetsDisplayedSizeAndCapture) {
    struct Case {
        std::int32_t scaleX, scaleY;
        std::int32_t width, height;
    };
    const Case cases[] = {{1000, 1000, 30, 20}, {500, 1500, 15, 30}, {333, 333, 9, 6},
                          {2000, 50, 60, 1},    {0, 1000, 0, 20},    {-20, -20, 0, 0}};
    for (const Case& c : cases) {
        DesignSurface surface;
        const auto id = surface.createObject(solid(30, 20, Red), 10, 10, true, QString());
        surface.setScale(id, c.scaleX, c.scaleY);
        EXPECT_EQ(surface.objectScaleX(id), c.scaleX);
        EXPECT_EQ(surface.objectScaleY(id), c.scaleY);
        ASSERT_EQ(surface.objectWidth(id), c.width);
        ASSERT_EQ(surface.objectHeight(id), c.height);
        const QImage capture = surface.captureRegion(0, 0, 100, 100);
        // Every pixel in and around the object is checked, so drawing, hit testing and the
        // reported size must agree to the exact edge. The asserts stop at the first wrong pixel
        // instead of reporting thousands.
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const bool inside = x >= 10 && x < 10 + c.width && y >= 10 && y < 10 + c.height;
                ASSERT_EQ(capture.pixel(x, y), inside ? Red : White) << x << "," << y;
                ASSERT_EQ(surface.objectAtPoint(x, y), inside ? id : 0) << x << "," << y;
            }
        }
    }
}

TEST(DesignSurface, ScalingRepeatsPixelsWithoutBlending) {
    QImage bars(4, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x) {
        bars.setPixel(x, 0, x % 2 ? White : 0xFF000000);
    }
    DesignSurface surface;
    const auto id = surface.createObject(bars, 0, 0, true, QString());
    // The 4 x 1 picture becomes 12 x 2, each pixel three columns wide. Column 4 falls in picture
    // pixel 4 / 3 = 1, which is white; a smoothing scaler would give greys at the borders.
    surface.setScale(id, 3000, 2000);
    const QImage capture = surface.captureRegion(0, 0, 12, 2);
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(capture.pixel(x, 1), (x / 3) % 2 ? White : 0xFF000000) << x;
    }
}

// A scaled pixel must depend on its distance from the object's own corner, not on where the
// captured region begins. Otherwise a repaint of part of the window would not fit what is already
// there.
TEST(DesignSurface, EveryPartOfACaptureIsTheSameAsTheWhole) {
    QImage pattern(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Each of the 35 pixels has its own colour, so a sample taken one pixel off cannot go
            // unnoticed.
            pattern.setPixel(x, y, qRgb(x * 36, y * 60, 128));
        }
    }
    DesignSurface surface;
    const auto id = surface.createObject(pattern, 3, 2, true, QString());
    // Uneven factors are where rounding could differ between regions: at 3333 the seven columns
    // take up 23, and at 999 they take up 6.
    const std::int32_t scales[][2] = {{1000, 1000}, {1500, 700}, {3333, 2900}, {999, 1001}};
    for (const auto& scale : scales) {
        surface.setScale(id, scale[0], scale[1]);
        const QImage whole = surface.captureRegion(0, 0, 40, 30);
        const QRect parts[] = {{5, 4, 9, 7}, {0, 0, 1, 1}, {10, 3, 30, 2}, {17, 11, 13, 19}};
        for (const QRect& part : parts) {
            EXPECT_EQ(surface.captureRegion(part.x(), part.y(), part.width(), part.height()),
                      whole.copy(part))
                << scale[0] << "/" << scale[1] << " at " << part.x() << "," << part.y();
        }
    }
}

TEST(DesignSurface, HugeScalesAtFarPositionsStayExact) {
    QImage bars(2, 1, QImage::Format_RGB32);
    bars.setPixel(0, 0, 0xFF000000);
    bars.setPixel(1, 0, Red);
    DesignSurface surface;
    // The second picture pixel begins at -1999995 + 2000000 = 5, where the colour changes below.
    // Finding it takes more than 32 bits, since 2 * 2 000 000 000 is past the range of int.
    const auto id = surface.createObject(bars, -1999995, -5, true, QString());
    surface.setScale(id, 2000000000, 20000); // each picture pixel 2 000 000 wide, 20 high
    EXPECT_EQ(surface.objectWidth(id), 4000000);
    const QImage capture = surface.captureRegion(0, 0, 10, 2);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(capture.pixel(x, 1), x < 5 ? 0xFF000000 : Red) << x;
    }
    // The object covers rows -5 to 14 and ends before column -1999995 + 4000000 = 2000005, so this
    // is its last row and the next check is the first column outside.
    EXPECT_EQ(surface.objectAtPoint(2000000, 14), id);
    EXPECT_EQ(surface.objectAtPoint(2000005, 14), 0);

    // Position and scale at the top of the range put the far edge beyond int. An edge that wrapped
    // to a negative number would make the object miss its own corner or appear at the origin.
    surface.moveObject(id, 2147483647, 2147483647);
    surface.setScale(id, 2147483647, 2147483647);
    EXPECT_EQ(surface.captureRegion(0, 0, 10, 2).pixel(0, 0), White);
    EXPECT_EQ(surface.objectAtPoint(2147483647, 2147483647), id);
}

// A document may place an object at either end of the coordinate range, and the batch window captures
// each picture element where it lies: the region's shift and far edge do not overflow, and the capture
// shows the object there.
TEST(DesignSurface, CapturesAtTheEndsOfTheCoordinateRange) {
    constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Least = std::numeric_limits<std::int32_t>::min();
    DesignSurface surface;
    // To bring this region to the origin it must be shifted by the negative of Least, which does
    // not fit an int.
    surface.createObject(solid(10, 10, Red), Least, 0, true, QString());
    surface.createObject(solid(10, 10, Blue), Most - 4, 5, true, QString());

    const QImage first = surface.captureRegion(Least, 0, 10, 10, 0x00FF00u);
    EXPECT_EQ(first.pixel(0, 0), Red);
    EXPECT_EQ(first.pixel(9, 9), Red);

    // Twenty columns from Most - 9: the last eleven lie past the range of int.
    const QImage last = surface.captureRegion(Most - 9, 0, 20, 20, 0x00FF00u);
    ASSERT_EQ(last.size(), QSize(20, 20));
    EXPECT_EQ(last.pixel(4, 5), Green);
    // The object begins at Most - 4 and the region at Most - 9, so blue takes up columns 5 to 14
    // of the capture. The later ones stand for places past the end of the coordinates and are
    // drawn all the same.
    EXPECT_EQ(last.pixel(5, 5), Blue);
    EXPECT_EQ(last.pixel(14, 14), Blue);
    EXPECT_EQ(last.pixel(15, 5), Green);
    EXPECT_EQ(last.pixel(19, 19), Green);
}

TEST(DesignSurface, CaptureFillColourOnlyWhenTopByteIsZero) {
    DesignSurface surface;
    surface.createObject(solid(5, 5, Red), 0, 0, true, QString());
    const QImage plain = surface.captureRegion(-5, -5, 20, 20);
    EXPECT_EQ(plain.format(), QImage::Format_RGB32);
    EXPECT_EQ(plain.size(), QSize(20, 20));
    // The region begins at -5, so the object at (0, 0) shows at 5 to 9 in the capture.
    EXPECT_EQ(plain.pixel(7, 7), Red);
    EXPECT_EQ(plain.pixel(0, 0), White);
    // A top byte other than zero means no colour was given, so this is white and not black.
    EXPECT_EQ(surface.captureRegion(-5, -5, 20, 20, 0xFF000000u).pixel(0, 0), White);
    EXPECT_EQ(surface.captureRegion(-5, -5, 20, 20, 0xFFFFFFu).pixel(0, 0), White);
    const QImage blue = surface.captureRegion(-5, -5, 20, 20, 0x00FF0000u); // 0x00BBGGRR
    EXPECT_EQ(blue.pixel(0, 0), Blue);
    EXPECT_EQ(blue.pixel(7, 7), Red);
    // An empty region gives a null image, and so does one of 400 million pixels; callers have to
    // test for it.
    EXPECT_TRUE(surface.captureRegion(0, 0, 0, 10).isNull());
    EXPECT_TRUE(surface.captureRegion(0, 0, 20000, 20000).isNull());
}

TEST(DesignSurface, PaintAndCaptureAgree) {
    DesignSurface surface;
    surface.createObject(solid(7, 9, Red), 3, 4, true, QString());
    const auto id = surface.createObject(solid(5, 5, Blue), 6, 6, true, QString());
    surface.setScale(id, 1500, 700);
    QImage painted(30, 20, QImage::Format_RGB32);
    // A colour used nowhere else: the images can be equal only if paint fills the background
    // itself and does not rely on the caller for it.
    painted.fill(0xFF123456);
    QPainter painter(&painted);
    surface.paint(painter, QRect(0, 0, 30, 20));
    // Drawing has to be finished before the image is compared.
    painter.end();
    EXPECT_EQ(painted, surface.captureRegion(0, 0, 30, 20));
}

TEST(DesignSurface, FindByTagReturnsTheFirstInCreationOrder) {
    DesignSurface surface;
    surface.createObject(QImage(), 0, 0, true, SelectionMarkerTag);
    const auto a = surface.createObject(QImage(), 0, 0, true, QStringLiteral("a"));
    surface.createObject(QImage(), 0, 0, true, QStringLiteral("a"));
    // Raising the first "a" to the top puts the second below it, so a search from the bottom of
    // the stacking would find the wrong one.
    surface.setLayer(a, 99);
    EXPECT_EQ(surface.findByTag(SelectionMarkerTag), 1);
    EXPECT_EQ(surface.findByTag(QStringLiteral("a")), a);
    EXPECT_EQ(surface.findByTag(QStringLiteral("b")), 0);
    // A changed tag takes effect at once: the search that found nothing one line earlier now finds
    // this object.
    surface.setTag(a, QStringLiteral("b"));
    EXPECT_EQ(surface.findByTag(QStringLiteral("b")), a);
    EXPECT_EQ(surface.getTag(a), QStringLiteral("b"));
}

TEST(DesignSurface, UnknownIdsAreIgnored) {
    DesignSurface surface;
    const auto id = surface.createObject(solid(4, 4, Red), 1, 2, true, QStringLiteral("x"));
    const QByteArray before = surface.saveState();
    // Made after the object, so the zero expected at the end covers just the calls with unknown
    // ids.
    QSignalSpy changed(&surface, &DesignSurface::changed);
    // Zero, a negative id, the id that would be handed out next, and one far beyond.
    const std::int32_t unknown[] = {0, -1, 2, 1000};
    for (std::int32_t u : unknown) {
        surface.destroyObject(u);
        surface.setPicture(u, solid(1, 1, Blue));
        surface.setTag(u, QStringLiteral("y"));
        surface.moveObject(u, 5, 5);
        surface.setScale(u, 10, 10);
        surface.setLayer(u, 1);
        surface.setVisible(u, false);
        // Getters answer an unknown id with zero, false, or an empty value, so a zero does not
        // tell a missing object from one at the origin; contains does.
        EXPECT_FALSE(surface.contains(u));
        EXPECT_TRUE(surface.picture(u).isNull());
        EXPECT_TRUE(surface.getTag(u).isEmpty());
        EXPECT_EQ(surface.objectLeft(u), 0);
        EXPECT_EQ(surface.objectTop(u), 0);
        EXPECT_EQ(surface.objectWidth(u), 0);
        EXPECT_EQ(surface.objectHeight(u), 0);
        EXPECT_EQ(surface.objectScaleX(u), 0);
        EXPECT_EQ(surface.objectScaleY(u), 0);
        EXPECT_EQ(surface.objectLayer(u), 0);
        EXPECT_FALSE(surface.isVisible(u));
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(surface.saveState(), before);
    EXPECT_TRUE(surface.contains(id));
}

TEST(DesignSurface, EveryChangeIsSignalled) {
    DesignSurface surface;
    QSignalSpy changed(&surface, &DesignSurface::changed);
    const auto id = surface.createObject(solid(4, 4, Red), 0, 0, true, QString());
    surface.moveObject(id, 3, 3);
    surface.setScale(id, 500, 500);
    surface.setPicture(id, solid(2, 2, Blue));
    surface.setTag(id, QStringLiteral("t"));
    surface.setVisible(id, false);
    // The sole object is already on layer 1, so the order stays the same, and the signal is sent
    // nevertheless.
    surface.setLayer(id, 1);
    surface.setSize(QSize(470, 300));
    surface.setShown(true);
    surface.destroyObject(id);
    // One signal for each of the ten calls above, including those for the surface's own size and
    // shown state.
    EXPECT_EQ(changed.count(), 10);
    EXPECT_EQ(surface.size(), QSize(470, 300));
    EXPECT_TRUE(surface.isShown());
}

TEST(DesignSurface, SetPictureKeepsPositionScaleAndLayer) {
    DesignSurface surface;
    const auto id = surface.createObject(solid(10, 10, Red), 7, 8, true, QString());
    surface.createObject(solid(10, 10, Red), 0, 0, true, QString());
    surface.setScale(id, 2000, 2000);
    surface.setPicture(id, solid(3, 4, Blue));
    EXPECT_EQ(surface.objectLeft(id), 7);
    EXPECT_EQ(surface.objectTop(id), 8);
    // The size follows the new picture at the old scale: 3 x 4 at 2000 gives 6 x 8.
    EXPECT_EQ(surface.objectWidth(id), 6);
    EXPECT_EQ(surface.objectHeight(id), 8);
    // Still beneath the second object; replacing the picture does not bring it to the front.
    EXPECT_EQ(surface.objectLayer(id), 1);
}

TEST(DesignSurface, MarkerIsHitOnlyOnItsDarkPixels) {
    DesignSurface surface;
    // One pixel up and left of the element, so the dark row and column lie just outside it and the
    // clear part lies over it.
    const auto marker = surface.createObject(selectionMarkerPicture(), 99, 49, true, SelectionMarkerTag);
    const auto element = surface.createObject(solid(40, 20, Red), 100, 50, true, QStringLiteral("w"));
    // A layer beyond the count means the top, so the marker is above the element and the hits on
    // the element below go through its clear part.
    surface.setLayer(marker, surface.objectCount() + 1);
    EXPECT_EQ(surface.objectAtPoint(99, 49), marker);  // the corner
    EXPECT_EQ(surface.objectAtPoint(105, 49), marker); // the top row
    EXPECT_EQ(surface.objectAtPoint(99, 55), marker);  // the left column
    EXPECT_EQ(surface.objectAtPoint(100, 50), element);
    EXPECT_EQ(surface.objectAtPoint(108, 58), element);
    EXPECT_EQ(surface.objectAtPoint(98, 49), 0);
    // Where nothing lies under it, the marker's clear part hits nothing.
    surface.moveObject(marker, 0, 0);
    EXPECT_EQ(surface.objectAtPoint(5, 5), 0);
    // Another object with the marker's picture is an ordinary object.
    const auto plain = surface.createObject(selectionMarkerPicture(), 0, 0, true, QString());
    EXPECT_EQ(surface.objectAtPoint(5, 5), plain);
}

TEST(DesignSurface, MarkerDrawsOnlyItsCorner) {
    DesignSurface surface;
    surface.createObject(solid(20, 20, Red), 0, 0, true, QString());
    surface.createObject(selectionMarkerPicture(), 0, 0, true, SelectionMarkerTag);
    // The marker is the newer object and so on top; at (5, 5) the red beneath must show through.
    const QImage capture = surface.captureRegion(0, 0, 10, 10);
    EXPECT_EQ(capture.pixel(0, 5), 0xFF000000);
    EXPECT_EQ(capture.pixel(5, 0), 0xFF000000);
    EXPECT_EQ(capture.pixel(5, 5), Red);
}

// What each live object should be; the surface must find exactly these, each by its own id.
struct Expected {
    std::int32_t left, top;
    QString tag;
    QRgb colour;
};

// Checks all lookups by id against the expected table: list order, stored values, hit test and
// drawing. Each object must be visible and uncovered at the point one pixel inside its corner.
void expectEveryIdFindsItsOwnObject(const DesignSurface& surface,
                                    const std::map<std::int32_t, Expected>& expected,
                                    const std::vector<std::int32_t>& gone) {
    ASSERT_EQ(surface.objectCount(), static_cast<std::int32_t>(expected.size()));
    std::int32_t index = 0;
    // std::map goes through its keys in ascending order, and ids grow with each creation, so the
    // running index can follow along.
    for (const auto& [id, e] : expected) {
        EXPECT_EQ(surface.objectAt(index++), id); // creation order is id order here
        ASSERT_TRUE(surface.contains(id)) << id;
        EXPECT_EQ(surface.objectLeft(id), e.left) << id;
        EXPECT_EQ(surface.objectTop(id), e.top) << id;
        EXPECT_EQ(surface.getTag(id), e.tag) << id;
        EXPECT_EQ(surface.picture(id).pixel(0, 0), e.colour) << id;
        EXPECT_EQ(surface.objectAtPoint(e.left + 1, e.top + 1), id) << id;
        EXPECT_EQ(capturedPixel(surface, e.left + 1, e.top + 1), e.colour) << id;
    }
    for (std::int32_t id : gone) {
        EXPECT_FALSE(surface.contains(id)) << id;
        EXPECT_TRUE(surface.getTag(id).isEmpty()) << id;
    }
}

TEST(DesignSurface, LookupsFollowEveryObjectThroughDestroyCreateAndLoad) {
    DesignSurface original;
    DesignSurface restored;
    // The lambdas work through this pointer, so the same steps go on against the restored surface
    // once it is switched.
    DesignSurface* surface = &original;
    std::map<std::int32_t, Expected> expected;
    std::vector<std::int32_t> gone;
    auto create = [&](int n) {
        // Places the objects on a grid of eight columns, 10 pixels apart: n = 9 goes to (10, 10).
        // At 4 x 4 pixels none covers another, and each colour is different, so a mixed-up lookup
        // shows.
        const Expected e{(n % 8) * 10, (n / 8) * 10, QStringLiteral("o%1").arg(n),
                         qRgb(n * 20 % 256, 255 - n * 20 % 256, n * 7 % 256)};
        const auto id = surface->createObject(solid(4, 4, e.colour), e.left, e.top, true, e.tag);
        expected[id] = e;
        return id;
    };
    auto destroy = [&](std::int32_t id) {
        surface->destroyObject(id);
        expected.erase(id);
        gone.push_back(id);
    };
    for (int n = 0; n < 12; ++n) {
        create(n);
    }
    destroy(5);  // the middle: every later object moves down one place
    destroy(1);  // the first
    destroy(12); // the last
    // The last id, 12, was just destroyed but is not given out again, so these two get 13 and 14.
    create(12);
    create(13);
    expectEveryIdFindsItsOwnObject(*surface, expected, gone);

    // Loading replaces everything, also over a surface that held other ids.
    for (int n = 0; n < 20; ++n) {
        // Takes ids 1 to 20, so some of them also occur in the state to be loaded and others, such
        // as 15, do not.
        restored.createObject(solid(4, 4, Blue), 0, 0, true, QStringLiteral("stale"));
    }
    ASSERT_TRUE(restored.loadState(original.saveState()));
    surface = &restored;
    // 1, 5 and 12 were destroyed before saving; 15, 16 and 20 belonged to the stale objects. The
    // list is separate from gone because 15 is created again below.
    expectEveryIdFindsItsOwnObject(*surface, expected, {1, 5, 12, 15, 16, 20});
    destroy(7);
    // The highest loaded id is 14, so the next is 15, although this surface had already reached
    // 20.
    EXPECT_EQ(create(14), 15);
    expectEveryIdFindsItsOwnObject(*surface, expected, gone);

    // Where objects overlap, the top one of the stacking order is hit and drawn.
    const auto below = surface->createObject(solid(4, 4, Red), 200, 200, true, QString());
    const auto above = surface->createObject(solid(4, 4, Green), 200, 200, true, QString());
    EXPECT_EQ(surface->objectAtPoint(201, 201), above);
    surface->setLayer(below, surface->objectCount());
    // Destroying an early object moves the later ones down in the list; the stacking order must
    // still lead to the right objects.
    destroy(2);
    EXPECT_EQ(surface->objectAtPoint(201, 201), below);
    EXPECT_EQ(capturedPixel(*surface, 201, 201), Red);
    surface->destroyObject(below);
    // With the top object gone, the one beneath is found and drawn again.
    EXPECT_EQ(surface->objectAtPoint(201, 201), above);
    EXPECT_EQ(capturedPixel(*surface, 201, 201), Green);
}

} // namespace
