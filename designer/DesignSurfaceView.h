// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <cstdint>

class DesignSurface;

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

signals:
    void surfaceLeftPressed(int x, int y); // before objectLeftPressed
    void objectLeftPressed(int id);
    void objectLeftReleased(int id);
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

    DesignSurface& surface_;
    std::int32_t pressedId_ = 0;
    int zoom_ = 100;
    int wheelRemainder_ = 0;     // angle delta not yet worth a whole notch
    bool followedShown_ = false; // the surface's shown flag last applied to the widget
};
