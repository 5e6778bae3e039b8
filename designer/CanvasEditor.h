#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class DesignSurfaceView;
class Dialogs;
class ElementPanelOpener;
class QAction;
class QMenu;
class QSlider;
class QWidget;
struct LabelSession;

// Editing on the label: pressing, dragging and clicking elements, the right-click menu "动画框右键"
// (delete, resize, default size, layer), the resize slider, the wheel and the keyboard. Everything acts
// on the session's current element, shown by the selection marker at its top-left corner.
class CanvasEditor : public QObject {
    Q_OBJECT

public:
    static inline const QString MenuTitle = QStringLiteral("动画框右键");
    static constexpr int ScaleStep = 20; // per-mille per slider position and per wheel notch
    // Where the surface sits in the client area when the work area is not scrolled.
    static constexpr int SurfaceLeft = 24;
    static constexpr int SurfaceTop = 80;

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
    void markElement(std::int32_t id);
    void sliderMoved(int position);
    void moveCurrentBy(int dx, int dy);
    void openMenuAtCurrent();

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
    bool keyPressedOnSlider_ = false; // since the slider was last shown
    // The grab offsets belong to the element pressed last; undo during a drag forgets them.
    bool dragLive_ = false;
};
