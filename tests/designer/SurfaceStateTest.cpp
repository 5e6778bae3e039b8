// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/SurfaceState.h"
#include "base/PictureBound.h"
#include "designer/DesignSurface.h"
#include "designer/SelectionMarker.h"
#include "support/PictureFixtures.h"

#include "support/PeakMemory.h"
#include "support/PngFixtures.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtEndian>
#include <gtest/gtest.h>

#include <random>

namespace {

// Builds a picture whose pixels follow from their place, so a shifted or swapped row shows up.
// With alpha, pixel (3, 2) gets alpha 3 * 2 * 13 = 78, while row 0 and column 0 get alpha 0 and
// still carry colour, which a premultiplied copy would lose.
QImage gradient(int width, int height, bool alpha) {
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(
                x, y, qRgba(x * 17 % 256, y * 31 % 256, (x + y) * 7 % 256, alpha ? (x * y * 13) % 256 : 255));
        }
    }
    return image;
}

// Every property of every object, pictures as pixels, so that two surfaces can be compared whole.
struct Snapshot {
    // In creation order, as objectAt gives them; properties and pictures run parallel to this
    // list.
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> stacking;
    std::vector<std::vector<QString>> properties;
    std::vector<QImage> pictures;
};

// Reads the surface through its public getters, so it compares what callers see and not the stored
// bytes.
Snapshot snapshotOf(const DesignSurface& s) {
    Snapshot snap;
    snap.stacking = s.stackingOrder();
    for (std::int32_t i = 0; i < s.objectCount(); ++i) {
        const auto id = s.objectAt(i);
        snap.ids.push_back(id);
        snap.properties.push_back({QString::number(s.objectLeft(id)), QString::number(s.objectTop(id)),
                                   QString::number(s.objectScaleX(id)), QString::number(s.objectScaleY(id)),
                                   QString::number(s.isVisible(id)), s.getTag(id)});
        // A QImage equals another only if the formats match too, so all are brought to ARGB32.
        // Null pictures stay null, which keeps "no picture" apart from an empty one.
        snap.pictures.push_back(
            s.picture(id).isNull() ? QImage() : s.picture(id).convertToFormat(QImage::Format_ARGB32));
    }
    return snap;
}

void expectSame(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.ids, b.ids);
    EXPECT_EQ(a.stacking, b.stacking);
    EXPECT_EQ(a.properties, b.properties);
    // The sizes must match before the loop indexes both lists; a failed ASSERT leaves this helper,
    // not the calling test.
    ASSERT_EQ(a.pictures.size(), b.pictures.size());
    for (std::size_t i = 0; i < a.pictures.size(); ++i) {
        EXPECT_EQ(a.pictures[i], b.pictures[i]) << "picture of object " << i;
    }
}

// A surface that uses every property: ids with gaps, a permuted stacking order, hidden objects,
// scales, tags with Chinese and control characters, pictures with alpha and without.
void fillRichSurface(DesignSurface& s) {
    s.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    // The literal is split after the hex escapes because such an escape takes in every hex digit
    // behind it: "\x05" joined to "1002" would be read as one number.
    const auto text = s.createObject(gradient(31, 17, false), 5, 6, true,
                                     QStringLiteral("w\x05"
                                                    "1002\x03宋体\x03"
                                                    "10\x03"
                                                    "255\x06"
                                                    "AB\r\n12"));
    const auto gone = s.createObject(gradient(3, 3, false), 0, 0, true, QString());
    const auto hidden = s.createObject(gradient(12, 40, true), -300, 2147483647, false, QString());
    const auto scaled =
        s.createObject(gradient(8, 9, true), 100, -50, true, QStringLiteral("e\x05中文\x03\x00\x03 1"));
    // Two edge cases at once: a null picture, and a tag whose first character is a byte order
    // mark, which a UTF-8 decoder may swallow.
    s.createObject(QImage(), 1, 1, true, QString(QChar(0xFEFF)) + QStringLiteral("bom"));
    s.destroyObject(gone);
    // Scales are kept as given, also negative, zero or at the top of the 32-bit range, so the
    // state must not clamp them.
    s.setScale(scaled, 1740, -20);
    s.setScale(text, 0, 2147483647);
    // After the destroy the stacking is 1, 2, 4, 5, 6. The three moves turn it into 5, 1, 2, 4, 6,
    // then 5, 2, 4, 6, 1, then 5, 4, 2, 6, 1, so it differs from creation order.
    s.setLayer(scaled, 1);
    s.setLayer(1, 99);
    s.setLayer(hidden, 2);
}

TEST(SurfaceState, RoundTripKeepsEveryProperty) {
    DesignSurface original;
    fillRichSurface(original);
    const QByteArray state = original.saveState();
    EXPECT_TRUE(DesignSurface::isValidState(state));

    DesignSurface restored;
    // An object already there proves that loading replaces the content and does not add to it.
    restored.createObject(gradient(2, 2, false), 0, 0, true, QStringLiteral("old"));
    // Created after the old object, so the single signal counted below comes from loadState,
    // however many objects it brings in.
    QSignalSpy changed(&restored, &DesignSurface::changed);
    ASSERT_TRUE(restored.loadState(state));
    EXPECT_EQ(changed.count(), 1);
    expectSame(snapshotOf(restored), snapshotOf(original));
    // Saving what was loaded gives the same bytes, so states can be compared as byte arrays, which
    // the refusal tests rely on.
    EXPECT_EQ(restored.saveState(), state);
}

TEST(SurfaceState, NextIdFollowsTheHighestLoadedId) {
    DesignSurface original;
    fillRichSurface(original); // ids 1, 2, 4, 5, 6
    DesignSurface restored;
    // Ten objects put the next id at 11 before the load. The 7 expected below shows that loading
    // sets the counter back to the highest loaded id plus one.
    for (int i = 0; i < 10; ++i) {
        restored.createObject(QImage(), 0, 0, true, QString());
    }
    ASSERT_TRUE(restored.loadState(original.saveState()));
    EXPECT_EQ(restored.createObject(QImage(), 0, 0, true, QString()), 7);
    // A new object goes on top of a loaded stacking order too.
    EXPECT_EQ(restored.objectLayer(7), restored.objectCount());
}

TEST(SurfaceState, EmptySurfaceStateHoldsOnlyTheMarker) {
    DesignSurface start;
    start.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    const QByteArray empty = start.saveState();

    DesignSurface label;
    fillRichSurface(label);
    // The label surface has handed out ids up to 6, yet after this load the next one is 2: nothing
    // of the earlier content or its counter remains.
    ASSERT_TRUE(label.loadState(empty));
    EXPECT_EQ(label.objectCount(), 1);
    EXPECT_EQ(label.objectAt(0), 1);
    EXPECT_EQ(label.getTag(1), SelectionMarkerTag);
    EXPECT_EQ(label.findByTag(SelectionMarkerTag), 1);
    EXPECT_EQ(label.objectLeft(1), -20);
    EXPECT_EQ(label.objectTop(1), -20);
    EXPECT_EQ(label.picture(1).convertToFormat(QImage::Format_ARGB32), selectionMarkerPicture());
    EXPECT_EQ(label.createObject(QImage(), 0, 0, true, QString()), 2);
}

TEST(SurfaceState, NoObjectsAtAllRoundTrips) {
    DesignSurface none;
    DesignSurface other;
    other.createObject(QImage(), 0, 0, true, QString());
    // A state without objects is valid and not taken for a failure; it clears the surface and
    // numbering begins at 1 again.
    ASSERT_TRUE(other.loadState(none.saveState()));
    EXPECT_EQ(other.objectCount(), 0);
    EXPECT_EQ(other.createObject(QImage(), 0, 0, true, QString()), 1);
}

// Whatever can be saved can be opened again: a picture of exactly the bound, 32 bits a pixel, is
// beyond the decoder's default allocation limit of 128 MB. One picture of 256 MB, kept once.
TEST(SurfaceState, PictureOfTheFullBoundRoundTrips) {
    SurfaceObject object;
    // The single id is 2, so the reader may not assume that ids begin at 1 or match places in the
    // list.
    object.id = 2;
    object.picture = QImage(16000, 4000, QImage::Format_ARGB32);
    ASSERT_FALSE(object.picture.isNull());
    // 16000 * 4000 is 64 000 000 pixels, which at four bytes each makes the 256 MB.
    ASSERT_EQ(qint64(object.picture.width()) * object.picture.height(), MaxPicturePixels);
    object.picture.fill(qRgba(10, 200, 30, 128));
    // The first and the last pixel differ from the fill, so rows that were lost or shifted at
    // either end would be noticed.
    object.picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    object.picture.setPixel(15999, 3999, qRgba(0, 0, 255, 7));
    SurfaceContent content;
    // Moved, not copied, and from here on the picture is reached through content.
    content.objects.push_back(std::move(object));
    content.stacking = {2};

    const std::optional<SurfaceContent> read = readSurfaceState(writeSurfaceState(content));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->objects.size(), 1u);
    const QImage& picture = read->objects[0].picture;
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
    EXPECT_TRUE(picture == content.objects[0].picture);
}

// Fixture holding a filled surface and its state, against which each refused block is tried.
class RefusedState : public ::testing::Test {
protected:
    void SetUp() override {
        fillRichSurface(surface);
        before = snapshotOf(surface);
        beforeState = surface.saveState();
    }

    // Checks that a block is refused by both the validity check and the load, and that the failed
    // load sends no signal and leaves the surface byte for byte as it was. Because nothing
    // changes, one surface serves any number of calls in a row.
    void expectRefused(const QByteArray& block, const std::string& what) {
        EXPECT_FALSE(DesignSurface::isValidState(block)) << what;
        // A new spy for each call, so the count belongs to this block alone.
        QSignalSpy changed(&surface, &DesignSurface::changed);
        EXPECT_FALSE(surface.loadState(block)) << what;
        EXPECT_EQ(changed.count(), 0) << what;
        EXPECT_EQ(surface.saveState(), beforeState) << what;
    }

    DesignSurface surface;
    Snapshot before;
    QByteArray beforeState;
};

// A small valid block written by hand, so that single fields can be forged.
struct Writer {
    QByteArray out;
    // Writes little-endian whatever the byte order of the machine running the test.
    void u32(std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    // Writes the length in front of the bytes, the form used for tags and pictures.
    void block(const QByteArray& b) {
        u32(static_cast<std::uint32_t>(b.size()));
        out.append(b);
    }
};

// The defaults describe a valid object, so a test changes one field and knows what the refusal is
// due to.
struct ObjectFields {
    std::uint32_t id = 1;
    // Held as 32 bits here but written as a single byte.
    std::uint32_t visible = 1;
    QByteArray tag = "t";
    QByteArray picture = PictureFixtures::png(gradient(2, 2, false));
};

// Layout: magic, version, count, then per object its id, four numbers, the visible byte, the tag
// and the picture, and last the stacking ids. The count is passed apart from the objects so that
// it can lie about them.
QByteArray forge(const std::vector<ObjectFields>& objects, const std::vector<std::uint32_t>& stacking,
                 std::uint32_t count, QByteArray magic = "PVSS", std::uint32_t version = 1) {
    Writer w;
    w.out.append(magic);
    w.u32(version);
    w.u32(count);
    for (const ObjectFields& o : objects) {
        w.u32(o.id);
        // The four numbers between id and flag all get the same value, so their order plays no
        // part in these tests.
        for (int i = 0; i < 4; ++i) {
            w.u32(1000);
        }
        w.out.append(static_cast<char>(o.visible));
        w.block(o.tag);
        w.block(o.picture);
    }
    // No length goes in front of the stacking ids; they have to match the object count, so a list
    // too short or too long shows as bytes missing or left over.
    for (std::uint32_t id : stacking) {
        w.u32(id);
    }
    return w.out;
}

TEST_F(RefusedState, ForgedBlocksAreRefused) {
    const ObjectFields one;
    ObjectFields two;
    two.id = 2;
    // If this block were refused, the cases below would pass without testing their own fault.
    ASSERT_TRUE(DesignSurface::isValidState(forge({one, two}, {2, 1}, 2))); // the forger itself is sound

    ObjectFields zeroId, negativeId, badVisible, badUtf8, notPng, otherFormat, tooWide, tooLarge;
    zeroId.id = 0;
    // Read as a signed 32-bit number this is -1.
    negativeId.id = 0xFFFFFFFF;
    badVisible.visible = 2;
    // 0xC3 opens a two-byte UTF-8 sequence, and 0x28 cannot continue one.
    badUtf8.tag = QByteArray("\xC3\x28", 2);
    notPng.picture = "not a picture";
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        // A sound picture that Qt can decode, so it is the format alone that makes the block
        // invalid.
        gradient(2, 2, false).save(&buffer, "BMP");
    }
    otherFormat.picture = bmp;
    // One pixel over the side limit with a tiny area, so the limit on pixels cannot be what
    // refuses it.
    tooWide.picture = PictureFixtures::png(QImage(16385, 1, QImage::Format_Mono));
    // The reverse case: each side is within 16384, but 8200 * 8200 is 67 240 000 pixels. One bit
    // per pixel keeps the picture itself near 8 MB.
    tooLarge.picture = PictureFixtures::png(QImage(8200, 8200, QImage::Format_Mono));

    // Each block carries one fault and is otherwise consistent: the stacking of the object with id
    // 0 names 0, so the id is at fault and not the stacking.
    const struct {
        QByteArray block;
        const char* what;
    } cases[] = {
        {forge({one}, {1}, 1, "PVST"), "wrong magic"},
        {forge({one}, {1}, 1, "PVSS", 2), "unknown version"},
        {forge({one, two}, {1, 1}, 2), "stacking repeats an id"},
        {forge({one, two}, {1, 3}, 2), "stacking names an unknown id"},
        {forge({one, two}, {1}, 2), "stacking too short"},
        {forge({one, two}, {1, 2, 2}, 2), "stacking too long"},
        {forge({one, one}, {1, 1}, 2), "duplicate id"},
        {forge({zeroId}, {0}, 1), "id zero"},
        {forge({negativeId}, {0xFFFFFFFF}, 1), "negative id"},
        {forge({badVisible}, {1}, 1), "visible flag neither 0 nor 1"},
        {forge({badUtf8}, {1}, 1), "tag not UTF-8"},
        {forge({notPng}, {1}, 1), "undecodable picture"},
        {forge({otherFormat}, {1}, 1), "picture not PNG"},
        {forge({tooWide}, {1}, 1), "picture over 16384 wide"},
        {forge({tooLarge}, {1}, 1), "picture over 64 million pixels"},
        {forge({one}, {1}, 0xFFFFFFFF), "count beyond the bytes"},
        {forge({one}, {1}, 2), "count larger than the objects"},
        {forge({one}, {1}, 1) + '\0', "trailing byte"},
        {QByteArray(), "empty"},
    };
    for (const auto& c : cases) {
        expectRefused(c.block, c.what);
    }

    // A length prefix that claims more than is left.
    QByteArray longTag = forge({one}, {1}, 1);
    // The header takes 12 bytes, and the first object's id, four numbers and visible byte take 4 +
    // 16 + 1 = 21, so the tag's length stands at byte 33. Changing the layout in forge means
    // changing this offset.
    qToLittleEndian<std::uint32_t>(0x7FFFFFFF, longTag.data() + 12 + 21);
    expectRefused(longTag, "tag length beyond the bytes");
}

TEST_F(RefusedState, EveryTruncationIsRefused) {
    DesignSurface small;
    small.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    small.createObject(gradient(3, 2, true), 1, 2, false, QStringLiteral("中"));
    const QByteArray state = small.saveState();
    // Runs from the empty prefix to one byte short of the whole; the full state is valid and
    // therefore left out.
    for (qsizetype length = 0; length < state.size(); ++length) {
        expectRefused(state.left(length), "prefix of " + std::to_string(length) + " bytes");
    }
}

TEST_F(RefusedState, BitFlipsAreRefusedOrLoadCleanly) {
    DesignSurface small;
    small.createObject(selectionMarkerPicture(), -20, -20, true, SelectionMarkerTag);
    small.createObject(gradient(3, 2, true), 1, 2, false, QStringLiteral("中"));
    const QByteArray state = small.saveState();
    int refused = 0;
    // Every bit is tried, eight loads per byte of the state, which is why the saved surface is a
    // small one.
    for (qsizetype byte = 0; byte < state.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray flipped = state;
            flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
            DesignSurface target;
            // Each flip needs a fresh target, since a flip that still loads replaces the content.
            fillRichSurface(target);
            const QByteArray targetBefore = target.saveState();
            const bool loaded = target.loadState(flipped);
            // The check and the load must agree on each block, whichever way the decision goes.
            EXPECT_EQ(loaded, DesignSurface::isValidState(flipped));
            if (loaded) {
                // A flip inside a number or a text may still be a sound block; it must then round-trip.
                DesignSurface again;
                ASSERT_TRUE(again.loadState(target.saveState()));
                EXPECT_EQ(again.saveState(), target.saveState());
            } else {
                ++refused;
                EXPECT_EQ(target.saveState(), targetBefore);
            }
        }
    }
    // Of 8 * size flips more than size must be refused, so a reader that accepted nearly
    // everything would fail here even though each accepted block round-trips.
    EXPECT_GT(refused, state.size()); // structure and picture bytes are guarded
}

// Pictures the PNG decoder would spend gigabytes or seconds on: a chunk claiming two gigabytes, and
// a 1 x 1 picture whose image data inflate to four megabytes more, which the decoder used to accept.
TEST_F(RefusedState, HostilePicturesAreRefusedWithoutTheMemoryTheyClaim) {
    ObjectFields claiming, inflating;
    claiming.picture = PngFixtures::claimingTwoGigabytes();
    inflating.picture = PngFixtures::inflatingBeyondItsPixels(4'000'000);
    ObjectFields sound;
    sound.picture = PngFixtures::blackRgb(1, 1);
    // A plain 1 x 1 picture passes in the same frame, so the refusals below are due to the picture
    // data.
    ASSERT_TRUE(DesignSurface::isValidState(forge({sound}, {1}, 1)));

    const long peakBefore = peakMemoryMb();
    expectRefused(forge({claiming}, {1}, 1), "text chunk claiming 2 GB");
    expectRefused(forge({inflating}, {1}, 1), "1 x 1 picture inflating to 4 MB");
    // Allocating the two gigabytes claimed would lift the peak far past this margin, so the
    // refusal has to come before the allocation.
    EXPECT_LT(peakMemoryMb() - peakBefore, 256);
}

TEST_F(RefusedState, RandomBlocksAreRefused) {
    // A fixed seed gives the same blocks on every run, so the number in a failure message is
    // enough to repeat it.
    std::mt19937 random(20261220);
    for (int i = 0; i < 300; ++i) {
        QByteArray block(static_cast<qsizetype>(random() % 200), '\0');
        for (char& c : block) {
            c = static_cast<char>(random());
        }
        // Every second block, if at least 12 bytes long, gets the right magic and version. Without
        // that nearly all would fail at the header, and the code reading counts and objects would
        // hardly be reached.
        if (i % 2 == 0 && block.size() >= 12) {
            block.replace(0, 4, "PVSS");
            qToLittleEndian<std::uint32_t>(1, block.data() + 4);
        }
        expectRefused(block, "random block " + std::to_string(i));
    }
}

} // namespace
