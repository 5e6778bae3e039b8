// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointF>
#include <QSize>

class DesignSurfaceView;
class QLabel;
class QScrollBar;
class QWidget;
struct LabelSession;

// The design surface between its two millimetre rulers, with the scroll bars that move a label that
// does not fit. Every part is a child of the client area at the places of workAreaLayout; the surface
// view always stays beneath the rulers, the bars and whatever floats above them.
class WorkArea : public QObject {
    Q_OBJECT

public:
    WorkArea(LabelSession& session, QWidget& clientArea);

    DesignSurfaceView& surfaceView() const { return *view_; }
    QScrollBar& horizontalScrollBar() const { return *horizontalBar_; }
    QScrollBar& verticalScrollBar() const { return *verticalBar_; }
    QLabel& horizontalRuler() const { return *horizontalRuler_; }
    QLabel& verticalRuler() const { return *verticalRuler_; }
    QWidget& horizontalMarker() const { return *horizontalMarker_; }
    QWidget& verticalMarker() const { return *verticalMarker_; }

    // Redraws both rulers for their present lengths and the scroll positions.
    void drawRulers();
    // Puts every part at its place for that client size, then redraws the rulers.
    void layOut(QSize clientSize);
    // A new label: ranges in whole millimetres from the geometry, both positions back to 0.
    void resetScrollBars();
    // An opened label: ranges from its geometry, the positions kept where they fit the new ranges.
    void adoptScrollRanges();
    QWidget& surfaceViewport() const { return *viewport_; }
    // Moves the ruler markers over the surface coordinate of the pointer or, while an element is
    // dragged, over the dragged element's top edge.
    void showPointerMarkers(int x, int y, int draggedId);

    // The view's magnification in percent. Zooming keeps the design point under the viewport's centre
    // (or under the pointer, for the wheel) where it is, as far as whole-millimetre scrolling allows.
    int zoom() const;
    void setZoom(int percent);
    void zoomIn();
    void zoomOut();
    void zoomToActualSize();

signals:
    void zoomChanged(int percent);

private:
    void scrolled();
    void zoomAround(int percent, QPointF viewportPoint);
    void zoomWheelTurned(int steps, QPointF viewPosition);

    void setScrollRanges();

    LabelSession& session_;
    QWidget* viewport_;
    DesignSurfaceView* view_;
    QLabel* horizontalRuler_;
    QLabel* verticalRuler_;
    QWidget* horizontalMarker_;
    QWidget* verticalMarker_;
    QLabel* cornerPiece_;
    QScrollBar* horizontalBar_;
    QScrollBar* verticalBar_;
    QWidget* cornerFiller_;
};
