// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class DesignSurface;
class QPainter;

// Shows a DesignSurface magnified by the zoom (100 %: one widget pixel per design pixel) and reports
// pointer events in design pixels relative to the surface, whatever the zoom.
class DesignSurfaceView : public QWidget {
    Q_OBJECT

public:
    explicit DesignSurfaceView(DesignSurface& surface, QWidget* parent = nullptr);

    DesignSurface& surface() const { return surface_; }

    // Percent; the widget's size follows, the surface is not touched.
    int zoom() const { return zoom_; }
    void setZoom(int percent);
    // The design pixel under a widget position, and a design point's position in the widget.
    QPoint designPointAt(const QPointF& position) const;
    QPoint viewPointOf(QPoint designPoint) const;
    // The part of the surface the parent widget lets the user see, in design pixels; the whole surface
    // without a parent, empty when none of it shows.
    QRect visibleDesignArea() const;

    // The keyboard modifiers held at the last button press, so that editing can tell a click that adds
    // to the selection (Shift or Ctrl) from one that replaces it.
    Qt::KeyboardModifiers pressModifiers() const { return pressModifiers_; }

    // What the view draws over the label for the user only, never part of a capture, a save or a
    // print: a corner mark at every further selected element (the ids the function gives, asked at
    // each paint so the marks follow moves, undo and deletion), the rubber band being dragged, and a
    // grid of lines every gridPitch design pixels (0: none).
    void setExtraMarks(std::function<std::vector<std::int32_t>()> marked);
    void setRubberBand(const QRect& band);
    QRect rubberBand() const { return rubberBand_; }
    void setGridPitch(int pitch);
    int gridPitch() const { return gridPitch_; }

signals:
    void surfaceLeftPressed(int x, int y); // before objectLeftPressed
    void objectLeftPressed(int id);
    void objectLeftReleased(int id);
    // The left button let go anywhere on the surface, after objectLeftReleased.
    void surfaceLeftReleased(int x, int y);
    void objectRightReleased(int id);
    void pointerMoved(int x, int y, int draggedId); // draggedId: object held with the left button, or 0
    void wheelTurned(int steps);                    // +1 / -1 per notch, towards the user negative
    // The wheel turned with Ctrl held: the zoom's request, with the pointer's widget position.
    void zoomWheelTurned(int steps, QPointF position);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followSurface();
    void paintOverlay(QPainter& painter, const QRect& region) const;

    DesignSurface& surface_;
    std::int32_t pressedId_ = 0;
    int zoom_ = 100;
    int wheelRemainder_ = 0;     // angle delta not yet worth a whole notch
    bool followedShown_ = false; // the surface's shown flag last applied to the widget
    Qt::KeyboardModifiers pressModifiers_;
    std::function<std::vector<std::int32_t>()> extraMarks_;
    QRect rubberBand_;
    int gridPitch_ = 0;
};
