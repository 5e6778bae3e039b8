// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/Arrangement.h"
#include "designer/DesignSurface.h"
#include "designer/EditHistory.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class DesignSurfaceView;
class ElementGeometryBox;
class Dialogs;
class ElementPanelOpener;
class QAction;
class QImage;
class QMenu;
class QSlider;
class QTimer;
class QWidget;
class ResizedElementRenderer;
struct LabelSession;

// Editing on the label: pressing, dragging and clicking elements, the right-click menu "动画框右键"
// (delete, resize, default size, layer), the resize slider, the wheel and the keyboard. Everything acts
// on the session's current element, shown by the selection marker at its top-left corner. Several
// elements can be chosen at once (Shift or Ctrl and a click, a rubber band dragged over empty label,
// select all): a drag, the arrow keys, delete, the layer and the alignments then act on all of them as
// one step, the view marks each of them, and the current one keeps the marker itself.
class CanvasEditor : public QObject {
    Q_OBJECT

public:
    static inline const QString MenuTitle = QStringLiteral("动画框右键");
    static constexpr int ScaleStep = 20; // per-mille per slider position and per wheel notch
    // Where the surface sits in the client area when the work area is not scrolled and not zoomed.
    static constexpr int SurfaceLeft = 24;
    static constexpr int SurfaceTop = 80;
    // A run of wheel notches is one resize; it ends after this pause, or with the next other action.
    static constexpr int WheelPauseMs = 400;
    // Resizing never shrinks an element below 100 per-mille nor below this many design pixels a side.
    static constexpr int SmallestScale = 100;
    static constexpr int SmallestSide = 4;

    // Connects to the view's signals at once. The shell's own pointer readout must be connected after
    // this, so that it shows the element where this editor has just moved it.
    CanvasEditor(LabelSession& session, DesignSurfaceView& view, ElementPanelOpener& panels, Dialogs& dialogs,
                 QWidget& clientArea);

    void surfaceLeftPressed(int x, int y);
    void objectLeftPressed(int id);
    void pointerMoved(int x, int y, int draggedId);
    void objectLeftReleased(int id);
    void objectRightReleased(int id);
    void wheelTurned(int steps);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void surfaceLeftReleased(int x, int y);

    // The elements editing acts on: the selection when it holds the current element, else the current
    // element alone; empty when there is none.
    std::vector<std::int32_t> selectedElements() const;
    // Chooses these elements (unknown ids and helpers left out); current becomes the current element
    // when it is among them, else the last one.
    void select(const std::vector<std::int32_t>& ids, std::int32_t current = 0);
    // Every visible element of the label.
    void selectAll();
    // Moves the selected elements as one step; a single element centres on the label, the edge
    // alignments need two and distributing three.
    void align(Alignment alignment);
    void distribute(Distribution distribution);
    // "位置和大小" for the current element: the box opens over the window with its left, top, width and
    // height; what it holds when confirmed is applied as one step.
    void editGeometry();
    ElementGeometryBox& geometryBox() const { return *geometryBox_; }
    // Puts the element at that place and, where the size differs from what it shows, draws it anew at
    // that size through its kind (codes in whole modules, texts at the font size that gives the width
    // or height changed); pictures are scaled to it. One undo step; false for no element.
    bool setElementGeometry(std::int32_t id, const QRect& wanted);

    // A pitch of design pixels that drags, arrow keys and resizes snap to; 0 snaps to nothing.
    void setSnapPitch(int pitch);
    int snapPitch() const { return snapPitch_; }

    // Where resized texts and codes are drawn anew when a resize ends; without one they keep their
    // scale.
    void setResizedElementRenderer(ResizedElementRenderer* renderer);
    // Ends a resize by the wheel at once, as its pause would.
    void finishResizing();

    // The menu's items.
    void deleteCurrent();
    void startResize();
    void defaultSize();
    void adjustLayer();

    QMenu& popupMenu() const { return *menu_; }
    QAction& deleteAction() const { return *deleteAction_; }
    QAction& resizeAction() const { return *resizeAction_; }
    QAction& defaultSizeAction() const { return *defaultSizeAction_; }
    QAction& layerAction() const { return *layerAction_; }
    QSlider& resizeSlider() const { return *slider_; }

signals:
    // The current element was moved without the pointer (arrow keys): its top-left corner, for the
    // pointer readout and the ruler markers, as during a drag.
    void elementMovedByKey(int x, int y, int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool currentIsElement() const;
    void forgetCurrentElement();
    void contentReplaced(DesignSurface::ContentSource source);
    std::int32_t markedElement() const;
    void markElement(std::int32_t id);
    void sliderMoved(int position);
    QPoint shownNear(std::int32_t id, QSize extent) const;
    void moveCurrentBy(int dx, int dy);
    // The elements' boxes on the surface, in the order of ids.
    std::vector<QRect> boxesOf(const std::vector<std::int32_t>& ids) const;
    void moveSelectedTo(const std::vector<std::int32_t>& ids, const std::vector<QPoint>& positions);
    void toggleSelected(std::int32_t id);
    void endRubberBand(int x, int y);
    bool isSelectable(std::int32_t id) const;
    std::int32_t snapped(std::int32_t position) const;
    std::int32_t snappedScale(std::int32_t id, std::int32_t scale) const;
    void openMenuAtCurrent();
    void renderCurrentAtItsSize(EditRun run);
    static std::int32_t smallestScale(const QImage& picture);
    static std::int32_t shrunkScale(std::int32_t scale, std::int32_t target, std::int32_t smallest);

    LabelSession& session_;
    DesignSurfaceView& view_;
    ElementPanelOpener& panels_;
    Dialogs& dialogs_;
    QMenu* menu_;
    QAction* deleteAction_;
    QAction* resizeAction_;
    QAction* defaultSizeAction_;
    QAction* layerAction_;
    QSlider* slider_;
    QTimer* wheelPause_;
    ResizedElementRenderer* renderer_ = nullptr;
    bool keyPressedOnSlider_ = false; // since the slider was last shown
    // The grab offsets belong to the element pressed last; undo during a drag forgets them.
    bool dragLive_ = false;
    // The elements a press took hold of, with where each one was, so a drag moves them together.
    struct Held {
        std::int32_t id;
        std::int32_t left;
        std::int32_t top;
    };
    std::vector<Held> held_;
    bool heldMoved_ = false;
    bool pressToggled_ = false; // the press added or removed an element: no drag, no panel
    std::optional<QPoint> bandStart_;
    int snapPitch_ = 0;
    ElementGeometryBox* geometryBox_;
    std::int32_t geometryElement_ = 0; // the element the box was opened for
};
