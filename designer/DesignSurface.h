// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
struct SurfaceContent;
class QRect;

// The label's objects: every placed element, the selection marker and untagged helpers. Objects keep
// creation order for enumeration and saving; a separate stacking order (a permutation of the objects)
// decides what is drawn above what. Operations on unknown ids are ignored.
class DesignSurface : public QObject {
    Q_OBJECT

public:
    // Where a content that replaces the whole surface comes from. The same label's own earlier content
    // (undo, redo, the design put back around a batch run) keeps the meaning of its ids; another label's
    // (opened, started, picked from the gallery) does not, even where it reuses them.
    enum class ContentSource { OtherLabel, SameLabel };

    explicit DesignSurface(QObject* parent = nullptr);
    ~DesignSurface() override;

    // Size of the printable area in design pixels; the view follows it.
    QSize size() const;
    void setSize(QSize size);

    // Whether the surface is shown (a label has been created or opened).
    bool isShown() const;
    void setShown(bool shown);

    std::int32_t createObject(const QImage& picture, std::int32_t left, std::int32_t top, bool visible,
                              const QString& tag);
    void destroyObject(std::int32_t id);
    bool contains(std::int32_t id) const;
    std::int32_t objectCount() const;
    std::int32_t objectAt(std::int32_t index) const; // 0 when out of range

    void setPicture(std::int32_t id, const QImage& picture);
    QImage picture(std::int32_t id) const;
    void setTag(std::int32_t id, const QString& tag);
    QString getTag(std::int32_t id) const;

    void moveObject(std::int32_t id, std::int32_t left, std::int32_t top);
    std::int32_t objectLeft(std::int32_t id) const;
    std::int32_t objectTop(std::int32_t id) const;
    std::int32_t objectWidth(std::int32_t id) const; // displayed: picture width * scaleX / 1000
    std::int32_t objectHeight(std::int32_t id) const;

    void setScale(std::int32_t id, std::int32_t scaleX, std::int32_t scaleY); // per-mille
    std::int32_t objectScaleX(std::int32_t id) const;
    std::int32_t objectScaleY(std::int32_t id) const;

    // Moves the object to position layer of the stacking order: layer <= 1 bottom, >= count top.
    void setLayer(std::int32_t id, std::int32_t layer);
    std::int32_t objectLayer(std::int32_t id) const; // 1-based position in the stacking order, 0 if unknown
    std::vector<std::int32_t> stackingOrder() const; // ids, bottom first

    void setVisible(std::int32_t id, bool visible);
    bool isVisible(std::int32_t id) const;

    std::int32_t findByTag(const QString& tag) const; // 0 when no object has that tag

    // The topmost visible object under a point of the surface, 0 when none.
    std::int32_t objectAtPoint(std::int32_t x, std::int32_t y) const;

    // Draws the white background and the visible objects of region (surface coordinates), bottom
    // first. Serves both the view and captureRegion, so a capture is what is shown.
    void paint(QPainter& painter, const QRect& region) const;

    // What is visible in the rectangle. The fill colour, 0x00BBGGRR, paints areas without objects;
    // absent or with a non-zero top byte (0xFF000000) it is the surface's white background.
    QImage captureRegion(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                         std::optional<std::uint32_t> colour = {}) const;

    // A versioned binary block with every object and property, ids included.
    QByteArray saveState() const;
    // The content itself, for snapshots kept in memory: its pictures are shared, not copied.
    const SurfaceContent& content() const;
    // Replaces the whole content; anything that is not a complete valid block is refused and the
    // surface stays untouched.
    bool loadState(const QByteArray& state);
    // Replaces the whole content by one already read (and so checked) with readSurfaceState.
    void loadContent(SurfaceContent&& content, ContentSource source = ContentSource::OtherLabel);
    // Whether loadState would accept the block, without changing anything.
    static bool isValidState(const QByteArray& state);

signals:
    // Content, size or visibility changed; the view repaints.
    void changed();
    // The whole content was replaced. From another label every id of the old content is meaningless
    // now, even where the new content reuses it; from the same label an id that is still there is the
    // same element.
    void contentReplaced(DesignSurface::ContentSource source);
    // One object was removed.
    void objectDestroyed(std::int32_t id);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
