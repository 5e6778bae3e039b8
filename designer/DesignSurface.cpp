// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DesignSurface.h"

#include "base/ColourValue.h"
#include "base/PictureBound.h"
#include "designer/SelectionMarker.h"
#include "designer/SurfaceState.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// Displayed length of a picture side: the scale is per-mille and truncates; a scale of zero or below
// shows nothing. Computed wide so that huge scales cannot overflow.
std::int32_t displayedLength(std::int32_t pictureLength, std::int32_t scale) {
    if (scale <= 0 || pictureLength <= 0) {
        return 0;
    }
    // Truncation can take a small picture down to nothing: 100 pixels at scale 333 give 33, at
    // scale 5 they give 0.
    const std::int64_t length = static_cast<std::int64_t>(pictureLength) * scale / 1000;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max()));
}

// The part of a scaled picture that shows in a window of the surface, each surface pixel taking the
// picture pixel under its centre: pixels are repeated or dropped, never blended, so bars and modules
// keep hard edges. Only the window is built, however far and wide the scaled picture reaches.
QImage scaledPart(const QImage& picture, std::int64_t left, std::int64_t top, std::int64_t width,
                  std::int64_t height, std::int64_t x, std::int64_t y, int partWidth, int partHeight) {
    QImage source = picture;
    // The copy loop below reads and writes whole QRgb values, so any other format, such as one bit
    // per pixel, is converted to 32 bits first.
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32 &&
        source.format() != QImage::Format_ARGB32_Premultiplied) {
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QImage part(partWidth, partHeight, source.format());
    // QImage is null when its memory cannot be had; the null image goes back to the caller before
    // any line of it is touched.
    if (part.isNull()) {
        return part;
    }
    const std::int64_t pictureWidth = source.width();
    const std::int64_t pictureHeight = source.height();
    // The picture column for each target column is worked out once and reused for every row.
    std::vector<int> column(static_cast<std::size_t>(partWidth));
    for (int dx = 0; dx < partWidth; ++dx) {
        const std::int64_t offset = x - left + dx;
        // This is (offset + 0.5) * pictureWidth / width in whole numbers, with both sides doubled
        // to avoid the half. A picture 2 pixels wide shown 5 wide takes columns 0, 0, 1, 1, 1. The
        // offset counts from the left edge of the scaled picture, not of the window, so
        // neighbouring windows fit together without a seam.
        column[static_cast<std::size_t>(dx)] =
            static_cast<int>(std::min((2 * offset + 1) * pictureWidth / (2 * width), pictureWidth - 1));
    }
    for (int dy = 0; dy < partHeight; ++dy) {
        const std::int64_t offset = y - top + dy;
        const int row =
            static_cast<int>(std::min((2 * offset + 1) * pictureHeight / (2 * height), pictureHeight - 1));
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(row));
        auto* to = reinterpret_cast<QRgb*>(part.scanLine(dy));
        for (int dx = 0; dx < partWidth; ++dx) {
            to[dx] = from[column[static_cast<std::size_t>(dx)]];
        }
    }
    return part;
}

} // namespace

// The surface's state and the routines that keep it consistent. An id has one entry each in
// content.objects (creation order), content.stacking (bottom first) and positions; append, remove
// and adoptContent change all three together, and a new way of adding or removing objects must do
// the same. Nothing here emits signals: that is left to the public methods, once the state is
// whole again.
struct DesignSurface::Private {
    SurfaceContent content;
    // Where each id sits in content.objects. Painting and hit testing look up every stacked id, so a
    // search per lookup would make them grow with the square of the object count.
    std::unordered_map<std::int32_t, std::size_t> positions;
    // Ids start at 1 because 0 means "no object" in the public methods. The counter is wider than
    // an id, so it can step past the largest one without overflowing, and createObject can see
    // that the ids are used up.
    std::int64_t nextId = 1;
    QSize size;
    bool shown = false;

    SurfaceObject* find(std::int32_t id) {
        // The pointer leads into the objects vector and holds only until an object is added or
        // removed or the content is replaced.
        auto it = positions.find(id);
        return it == positions.end() ? nullptr : &content.objects[it->second];
    }
    // The cast only shares the lookup above, which modifies nothing; the result is const again.
    const SurfaceObject* find(std::int32_t id) const { return const_cast<Private*>(this)->find(id); }

    // Records the positions of the objects from first on, after they have moved in content.objects.
    void reindexFrom(std::size_t first) {
        for (std::size_t i = first; i < content.objects.size(); ++i) {
            positions[content.objects[i].id] = i;
        }
    }

    void append(SurfaceObject&& object) {
        // The current size is the index the object is about to get, so it is recorded before the
        // push. The id is also read here and for the stacking before the object is moved from.
        positions[object.id] = content.objects.size();
        // The end of the stacking order is the top: a new object covers the older ones.
        content.stacking.push_back(object.id);
        content.objects.push_back(std::move(object));
    }

    bool remove(std::int32_t id) {
        auto it = positions.find(id);
        if (it == positions.end()) {
            return false;
        }
        // Copied out because erasing the map entry on the next line ends the iterator.
        const std::size_t position = it->second;
        positions.erase(it);
        content.objects.erase(content.objects.begin() + static_cast<std::ptrdiff_t>(position));
        // Every object behind the gap has moved down by one. With four objects, removing the one
        // at index 1 leaves the former 2 and 3 at 1 and 2, and their entries must follow.
        reindexFrom(position);
        auto& stacking = content.stacking;
        stacking.erase(std::remove(stacking.begin(), stacking.end(), id), stacking.end());
        return true;
    }

    // Where an object shows, in wide numbers: a far position with a huge scale may reach past the
    // range of int, and only the part inside a painted region is ever drawn.
    struct Extent {
        std::int64_t left, top, width, height;
        bool isEmpty() const { return width <= 0 || height <= 0; }
        bool contains(std::int64_t x, std::int64_t y) const {
            return x >= left && x < left + width && y >= top && y < top + height;
        }
    };

    static Extent displayedExtent(const SurfaceObject& o) {
        return {o.left, o.top, displayedLength(o.picture.width(), o.scaleX),
                displayedLength(o.picture.height(), o.scaleY)};
    }

    // Takes over a whole content and rebuilds what is derived from it: the position of each id,
    // and the next free id. It relies on the ids being unique and does not check them.
    void adoptContent(SurfaceContent&& loaded) {
        content = std::move(loaded);
        positions.clear();
        positions.reserve(content.objects.size());
        std::int64_t highest = 0;
        for (std::size_t i = 0; i < content.objects.size(); ++i) {
            positions.emplace(content.objects[i].id, i);
            highest = std::max<std::int64_t>(highest, content.objects[i].id);
        }
        // New ids start above the highest loaded one, so they cannot collide with an object of
        // this content: ids 2 and 9 give 10, an empty content gives 1. If the highest is already
        // the largest 32-bit value, createObject refuses from then on.
        nextId = highest + 1;
    }

    // The one paint routine of the surface: background, then the visible objects bottom first, each
    // scaled without smoothing so that bars and modules keep hard edges.
    void paint(QPainter& painter, const Extent& region, const QColor& background) const {
        // Saved and restored so that the render hint set below does not stay on the caller's
        // painter.
        painter.save();
        painter.fillRect(QRectF(static_cast<qreal>(region.left), static_cast<qreal>(region.top),
                                static_cast<qreal>(region.width), static_cast<qreal>(region.height)),
                         background);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (std::int32_t id : content.stacking) {
            const SurfaceObject* o = find(id);
            if (o == nullptr || !o->visible) {
                continue;
            }
            const Extent target = displayedExtent(*o);
            if (target.isEmpty()) {
                continue;
            }
            // The overlap of object and region, with the right and bottom edges exclusive. An
            // object at 50 that is 100 wide, in a region from 80 to 280, gives 80 to 150: a part
            // 70 wide that starts 30 pixels into the scaled picture.
            const std::int64_t x1 = std::max(target.left, region.left);
            const std::int64_t y1 = std::max(target.top, region.top);
            const std::int64_t x2 = std::min(target.left + target.width, region.left + region.width);
            const std::int64_t y2 = std::min(target.top + target.height, region.top + region.height);
            if (x1 >= x2 || y1 >= y2) {
                continue;
            }
            // Compares lengths rather than scales, so a scale that truncates to the picture's own
            // size also takes this path: 500 pixels at 1001 are still 500. The picture is drawn
            // whole and the painter clips it.
            if (target.width == o->picture.width() && target.height == o->picture.height()) {
                painter.drawImage(QPoint(o->left, o->top), o->picture);
            } else {
                // The casts cannot lose anything: x1 and y1 are each the larger of two values that
                // came from int, and the part is no larger than the region.
                painter.drawImage(QPoint(static_cast<int>(x1), static_cast<int>(y1)),
                                  scaledPart(o->picture, target.left, target.top, target.width, target.height,
                                             x1, y1, static_cast<int>(x2 - x1), static_cast<int>(y2 - y1)));
            }
        }
        painter.restore();
    }
};

DesignSurface::DesignSurface(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}

DesignSurface::~DesignSurface() = default;

QSize DesignSurface::size() const {
    return d->size;
}

void DesignSurface::setSize(QSize size) {
    // An unchanged value emits nothing, which spares the view a repaint; the other setters that
    // compare first do so for the same reason.
    if (d->size == size) {
        return;
    }
    d->size = size;
    emit changed();
}

bool DesignSurface::isShown() const {
    return d->shown;
}

void DesignSurface::setShown(bool shown) {
    if (d->shown == shown) {
        return;
    }
    // The flag only records the state; the view reads it when changed() arrives and shows or hides
    // itself.
    d->shown = shown;
    emit changed();
}

std::int32_t DesignSurface::createObject(const QImage& picture, std::int32_t left, std::int32_t top,
                                         bool visible, const QString& tag) {
    if (d->nextId > std::numeric_limits<std::int32_t>::max()) {
        return 0; // every id has been handed out in this content
    }
    SurfaceObject object;
    // Counting only upwards means the id of a destroyed object is not handed out again while this
    // content stays loaded.
    object.id = static_cast<std::int32_t>(d->nextId++);
    object.picture = picture;
    object.left = left;
    object.top = top;
    object.visible = visible;
    object.tag = tag;
    // Kept aside because the object is moved away on the next line.
    const std::int32_t id = object.id;
    d->append(std::move(object));
    emit changed();
    return id;
}

void DesignSurface::destroyObject(std::int32_t id) {
    // The object is already gone when the signals go out, so a listener to objectDestroyed can use
    // the id to drop its own records but can no longer read the object's properties. An unknown id
    // emits neither signal.
    if (d->remove(id)) {
        emit objectDestroyed(id);
        emit changed();
    }
}

bool DesignSurface::contains(std::int32_t id) const {
    return d->find(id) != nullptr;
}

std::int32_t DesignSurface::objectCount() const {
    return static_cast<std::int32_t>(d->content.objects.size());
}

std::int32_t DesignSurface::objectAt(std::int32_t index) const {
    if (index < 0 || index >= objectCount()) {
        return 0;
    }
    // The index follows creation order, not stacking, and moves down when an earlier object is
    // destroyed; a loop that destroys objects while counting upwards would skip some.
    return d->content.objects[static_cast<std::size_t>(index)].id;
}

void DesignSurface::setPicture(std::int32_t id, const QImage& picture) {
    if (SurfaceObject* o = d->find(id)) {
        // Place and scale stay, so the displayed size follows the new picture. Nothing is compared
        // here: changed() goes out even for an equal picture.
        o->picture = picture;
        emit changed();
    }
}

QImage DesignSurface::picture(std::int32_t id) const {
    const SurfaceObject* o = d->find(id);
    return o ? o->picture : QImage();
}

void DesignSurface::setTag(std::int32_t id, const QString& tag) {
    if (SurfaceObject* o = d->find(id)) {
        // Emits changed() even when the tag stays the same, unlike moveObject or setScale.
        o->tag = tag;
        emit changed();
    }
}

QString DesignSurface::getTag(std::int32_t id) const {
    const SurfaceObject* o = d->find(id);
    return o ? o->tag : QString();
}

void DesignSurface::moveObject(std::int32_t id, std::int32_t left, std::int32_t top) {
    SurfaceObject* o = d->find(id);
    // An unknown id and an unchanged place both end here without a signal.
    if (o == nullptr || (o->left == left && o->top == top)) {
        return;
    }
    o->left = left;
    o->top = top;
    emit changed();
}

std::int32_t DesignSurface::objectLeft(std::int32_t id) const {
    const SurfaceObject* o = d->find(id);
    return o ? o->left : 0;
}

std::int32_t DesignSurface::objectTop(std::int32_t id) const {
    const SurfaceObject* o = d->find(id);
    return o ? o->top : 0;
}

std::int32_t DesignSurface::objectWidth(std::int32_t id) const {
    const SurfaceObject* o = d->find(id);
    // Zero may mean an unknown id, but also a known object that shows nothing, such as one with a
    // null picture or a scale of zero; contains() tells them apart.
    return o ? displayedLength(o->picture.width(), o->scaleX) : 0;
}

std::int32_t DesignSurface::objectHeight(std::int32_t id) const {
    const SurfaceObject* o = d->find(id);
    return o ? displayedLength(o->picture.height(), o->scaleY) : 0;
}

void DesignSurface::setScale(std::int32_t id, std::int32_t scaleX, std::int32_t scaleY) {
    SurfaceObject* o = d->find(id);
    if (o == nullptr || (o->scaleX == scaleX && o->scaleY == scaleY)) {
        return;
    }
    o->scaleX = scaleX;
    o->scaleY = scaleY;
    emit changed();
}

std::int32_t DesignSurface::objectScaleX(std::int32_t id) const {
    const SurfaceObject* o = d->find(id);
    return o ? o->scaleX : 0;
}

std::int32_t DesignSurface::objectScaleY(std::int32_t id) const {
    const SurfaceObject* o = d->find(id);
    return o ? o->scaleY : 0;
}

void DesignSurface::setLayer(std::int32_t id, std::int32_t layer) {
    auto& stacking = d->content.stacking;
    auto it = std::find(stacking.begin(), stacking.end(), id);
    if (it == stacking.end()) {
        return;
    }
    // The id is taken out first, so the position below counts among the remaining ones.
    stacking.erase(it);
    // With the order 1, 2, 3, moving id 1 to layer 3 leaves 2, 3; position 2 is then the end,
    // which gives 2, 3, 1. The subtraction is done wide so that the smallest 32-bit layer cannot
    // overflow, and the clamp turns layers out of range into bottom or top.
    const std::int64_t position = std::clamp<std::int64_t>(static_cast<std::int64_t>(layer) - 1, 0,
                                                           static_cast<std::int64_t>(stacking.size()));
    stacking.insert(stacking.begin() + position, id);
    emit changed();
}

std::int32_t DesignSurface::objectLayer(std::int32_t id) const {
    const auto& stacking = d->content.stacking;
    auto it = std::find(stacking.begin(), stacking.end(), id);
    // The inverse of setLayer: the bottom object is layer 1, and passing the result back to
    // setLayer leaves the order as it is.
    return it == stacking.end() ? 0 : static_cast<std::int32_t>(it - stacking.begin()) + 1;
}

std::vector<std::int32_t> DesignSurface::stackingOrder() const {
    // Returned as a copy, so a caller may restack or destroy objects while walking through it.
    return d->content.stacking;
}

void DesignSurface::setVisible(std::int32_t id, bool visible) {
    SurfaceObject* o = d->find(id);
    if (o == nullptr || o->visible == visible) {
        return;
    }
    o->visible = visible;
    emit changed();
}

bool DesignSurface::isVisible(std::int32_t id) const {
    const SurfaceObject* o = d->find(id);
    return o ? o->visible : false;
}

std::int32_t DesignSurface::findByTag(const QString& tag) const {
    // Searches in creation order, so among objects with equal tags the oldest is found, wherever
    // it is stacked.
    for (const SurfaceObject& o : d->content.objects) {
        if (o.tag == tag) {
            return o.id;
        }
    }
    return 0;
}

std::int32_t DesignSurface::objectAtPoint(std::int32_t x, std::int32_t y) const {
    const auto& stacking = d->content.stacking;
    // Runs from the top of the stacking down, so the first hit is the object drawn above the
    // others at that point.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const SurfaceObject* o = d->find(*it);
        if (o == nullptr || !o->visible) {
            continue;
        }
        const Private::Extent extent = Private::displayedExtent(*o);
        // An empty extent contains no point, so the divisions by width and height below never meet
        // a zero.
        if (!extent.contains(x, y)) {
            continue;
        }
        // The marker is drawn above everything at the corner of the element it marks; its transparent
        // part must not take the press meant for that element.
        if (o->id == SelectionMarkerId && o->tag == SelectionMarkerTag) {
            // Turns the surface point back into a pixel of the unscaled picture: 7 pixels into a
            // marker 10 wide shown at scale 2000, so 20 wide, is column 3. As the point lies
            // inside the extent, the result stays inside the picture.
            const int px = static_cast<int>((x - extent.left) * o->picture.width() / extent.width);
            const int py = static_cast<int>((y - extent.top) * o->picture.height() / extent.height);
            const QRgb pixel = o->picture.pixel(px, py);
            // Only pixels that are both mostly opaque and dark count as the marker; a light or
            // transparent one lets the search go on to the object beneath.
            if (qAlpha(pixel) < 128 || qGray(pixel) >= 128) {
                continue;
            }
        }
        return o->id;
    }
    return 0;
}

void DesignSurface::paint(QPainter& painter, const QRect& region) const {
    // The region is in surface coordinates and the painter keeps the caller's transform, so the
    // view can set a zoom before calling.
    d->paint(painter, {region.left(), region.top(), region.width(), region.height()},
             QColor(0xFF, 0xFF, 0xFF));
}

QImage DesignSurface::captureRegion(std::int32_t left, std::int32_t top, std::int32_t width,
                                    std::int32_t height, std::optional<std::uint32_t> colour) const {
    // A capture is a picture like any other: it may not grow past what a picture may be.
    if (!pictureSizeAllowed(width, height)) {
        return QImage();
    }
    QColor background(0xFF, 0xFF, 0xFF);
    // A set top byte marks "no colour" and leaves the white chosen above; only a value with that
    // byte clear is converted.
    if (colour && (*colour & 0xFF000000u) == 0) {
        background = colourFromValue(*colour);
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return QImage();
    }
    // The region may lie anywhere in the coordinate range a document can name: its far edge and the
    // painter's shift are formed wide, never as sums of int.
    QPainter painter(&image);
    // Painting works in surface coordinates, so the origin is shifted until the region's corner
    // falls on pixel (0, 0): with left 30, an object at 50 lands in column 20.
    painter.translate(-static_cast<qreal>(left), -static_cast<qreal>(top));
    d->paint(painter, {left, top, width, height}, background);
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
}

QByteArray DesignSurface::saveState() const {
    // Only the content is written; the size of the surface and its shown flag are held outside it
    // and have to be stored by the caller.
    return writeSurfaceState(d->content);
}

const SurfaceContent& DesignSurface::content() const {
    // A reference to the live content, which changes with the surface; a snapshot has to copy it.
    return d->content;
}

bool DesignSurface::loadState(const QByteArray& state) {
    // The block is read completely into a separate content first, so a refusal leaves objects and
    // ids as they were and emits nothing.
    std::optional<SurfaceContent> loaded = readSurfaceState(state);
    if (!loaded) {
        return false;
    }
    // No source is passed, so listeners are told that the content is another label's; use
    // loadContent directly for the same label's own earlier state.
    loadContent(std::move(*loaded));
    return true;
}

void DesignSurface::loadContent(SurfaceContent&& content, ContentSource source) {
    d->adoptContent(std::move(content));
    // Sent after the new content is in place and before changed(), so listeners can drop or renew
    // the ids they hold before those that react to changed() look at the surface.
    emit contentReplaced(source);
    emit changed();
}

bool DesignSurface::isValidState(const QByteArray& state) {
    // Reads the whole block just as loadState does and discards the result, so checking before
    // loading does that work twice.
    return readSurfaceState(state).has_value();
}
