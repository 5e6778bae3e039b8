// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/CanvasEditor.h"

#include "designer/DesignSurfaceView.h"
#include "designer/EditHistory.h"
#include "designer/ElementDescriptor.h"
#include "designer/ElementPanelOpener.h"
#include "designer/LabelSession.h"
#include "designer/ResizedElementRenderer.h"
#include "designer/SelectionMarker.h"
#include "platform/Dialogs.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QRect>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int SliderWidth = 28;
constexpr int SliderHeight = 168;
constexpr int SliderMaximum = 100; // 0 to 200 %
constexpr int FineStep = 1;        // one design pixel, 0.1 mm
constexpr int CoarseStep = 10;     // 1 mm

} // namespace

CanvasEditor::CanvasEditor(LabelSession& session, DesignSurfaceView& view, ElementPanelOpener& panels,
                           Dialogs& dialogs, QWidget& clientArea)
    : QObject(&view), session_(session), view_(view), panels_(panels), dialogs_(dialogs),
      menu_(new QMenu(MenuTitle, &clientArea)), slider_(new QSlider(Qt::Vertical, &clientArea)),
      wheelPause_(new QTimer(this)) {
    menu_->setObjectName(MenuTitle);
    deleteAction_ = menu_->addAction(QStringLiteral("删除"), this, &CanvasEditor::deleteCurrent);
    menu_->addSeparator();
    resizeAction_ = menu_->addAction(QStringLiteral("调整大小"), this, &CanvasEditor::startResize);
    defaultSizeAction_ = menu_->addAction(QStringLiteral("默认大小"), this, &CanvasEditor::defaultSize);
    menu_->addSeparator();
    layerAction_ = menu_->addAction(QStringLiteral("调整层次"), this, &CanvasEditor::adjustLayer);

    slider_->setObjectName(QStringLiteral("调整大小"));
    slider_->resize(SliderWidth, SliderHeight);
    slider_->setRange(0, SliderMaximum);
    slider_->setFocusPolicy(Qt::StrongFocus);
    slider_->hide();
    slider_->installEventFilter(this);
    connect(slider_, &QSlider::valueChanged, this, &CanvasEditor::sliderMoved);
    wheelPause_->setSingleShot(true);
    wheelPause_->setInterval(WheelPauseMs);
    connect(wheelPause_, &QTimer::timeout, this, [this] {
        renderCurrentAtItsSize(EditRun::Wheel);
        // The pause ends the gesture: notches after it are a resize of their own, undone on their own.
        session_.history.startGesture(session_.surface.content());
    });

    connect(&view, &DesignSurfaceView::surfaceLeftPressed, this, &CanvasEditor::surfaceLeftPressed);
    connect(&view, &DesignSurfaceView::objectLeftPressed, this, &CanvasEditor::objectLeftPressed);
    connect(&view, &DesignSurfaceView::pointerMoved, this, &CanvasEditor::pointerMoved);
    connect(&view, &DesignSurfaceView::objectLeftReleased, this, &CanvasEditor::objectLeftReleased);
    connect(&view, &DesignSurfaceView::objectRightReleased, this, &CanvasEditor::objectRightReleased);
    connect(&view, &DesignSurfaceView::wheelTurned, this, &CanvasEditor::wheelTurned);
    connect(&view, &DesignSurfaceView::keyPressed, this, &CanvasEditor::keyPressed);
    connect(&session.surface, &DesignSurface::contentReplaced, this, &CanvasEditor::contentReplaced);
}

// Ids start again in every document: an id kept from the old content would let keys, the wheel and
// the menu act on whichever new element happens to have it.
void CanvasEditor::forgetCurrentElement() {
    wheelPause_->stop();
    session_.editing = EditingState{};
    dragLive_ = false;
    slider_->hide();
}

// The marker always shows what keys, the wheel and the menu act on. The label's own earlier content
// (undo, redo, the end of a batch run) keeps its current element where it is still there, marked where
// it is now. Where it is gone, the element the restored marker marks is the one that was current in
// that content, and is current again; a marker that marks no element (where one was deleted) stays.
void CanvasEditor::contentReplaced(DesignSurface::ContentSource source) {
    const std::int32_t current = session_.editing.currentElement;
    forgetCurrentElement();
    if (source != DesignSurface::ContentSource::SameLabel) {
        return;
    }
    DesignSurface& surface = session_.surface;
    if (current > SelectionMarkerId && surface.contains(current)) {
        session_.editing.currentElement = current;
        markElement(current);
        return;
    }
    session_.editing.currentElement = markedElement();
}

// The topmost element whose top-left corner the marker hugs, 0 when there is none.
std::int32_t CanvasEditor::markedElement() const {
    const DesignSurface& surface = session_.surface;
    const std::int64_t left = static_cast<std::int64_t>(surface.objectLeft(SelectionMarkerId)) + 1;
    const std::int64_t top = static_cast<std::int64_t>(surface.objectTop(SelectionMarkerId)) + 1;
    const std::vector<std::int32_t> stacking = surface.stackingOrder();
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (*it > SelectionMarkerId && !surface.getTag(*it).isEmpty() && surface.objectLeft(*it) == left &&
            surface.objectTop(*it) == top) {
            return *it;
        }
    }
    return 0;
}

bool CanvasEditor::currentIsElement() const {
    const std::int32_t id = session_.editing.currentElement;
    return id > SelectionMarkerId && session_.surface.contains(id);
}

// The marker's corner hugs the element's top-left corner from outside.
void CanvasEditor::markElement(std::int32_t id) {
    DesignSurface& surface = session_.surface;
    raiseSelectionMarker(session_.surface);
    surface.moveObject(SelectionMarkerId, clampedSum(surface.objectLeft(id), -1),
                       clampedSum(surface.objectTop(id), -1));
}

void CanvasEditor::setResizedElementRenderer(ResizedElementRenderer* renderer) {
    renderer_ = renderer;
}

void CanvasEditor::finishResizing() {
    if (wheelPause_->isActive()) {
        renderCurrentAtItsSize(EditRun::Wheel);
    }
}

// The end of a resize: a scaled text or code is drawn anew at the size it shows, and then shows at
// 1000 per-mille from the same top-left corner, so that print and export get crisp text and whole
// modules. The descriptor follows, so the element's panel shows the new size.
// The drawing anew joins the undo step of the gesture (run) it ends.
void CanvasEditor::renderCurrentAtItsSize(EditRun run) {
    wheelPause_->stop();
    if (renderer_ == nullptr || !currentIsElement()) {
        return;
    }
    DesignSurface& surface = session_.surface;
    const std::int32_t id = session_.editing.currentElement;
    const std::int32_t scaleX = surface.objectScaleX(id);
    const std::int32_t scaleY = surface.objectScaleY(id);
    if (scaleX == 1000 && scaleY == 1000) {
        return;
    }
    const std::optional<ResizedElementRenderer::Rendering> rendering = renderer_->renderResized(
        surface.getTag(id), QSize(surface.objectWidth(id), surface.objectHeight(id)), scaleX, scaleY);
    if (!rendering || rendering->picture.isNull()) {
        return;
    }
    // Drawn anew, a much enlarged element could make the label too large to open again: it then keeps
    // its picture at the scale it shows, which any document holds.
    if (!session_.placement.fitsDocument(id, rendering->picture, rendering->descriptor)) {
        dialogs_.error(ElementPlacement::LabelFullText);
        return;
    }
    const EditStep step(surface, session_.history, run, id);
    surface.setPicture(id, rendering->picture);
    surface.setTag(id, rendering->descriptor);
    surface.setScale(id, 1000, 1000);
}

// The smallest scale of a picture: 100 per-mille, and no side shorter than a few design pixels, so
// the element stays in reach of a press.
std::int32_t CanvasEditor::smallestScale(const QImage& picture) {
    std::int64_t smallest = SmallestScale;
    for (const std::int64_t length : {picture.width(), picture.height()}) {
        if (length > 0) {
            smallest = std::max<std::int64_t>(smallest, (SmallestSide * 1000LL + length - 1) / length);
        }
    }
    return clampToInt(smallest);
}

// A shrinking scale stops at the smallest one; a scale already below it stays where it is rather
// than growing.
std::int32_t CanvasEditor::shrunkScale(std::int32_t scale, std::int32_t target, std::int32_t smallest) {
    if (target >= scale) {
        return target;
    }
    return std::max(target, std::min(scale, smallest));
}

void CanvasEditor::surfaceLeftPressed(int x, int y) {
    // A wheel resize still waiting for its pause ends first, as one step with its notches.
    finishResizing();
    // Every press starts a gesture of its own: a second drag, or keys after a click, are a new step.
    session_.history.startGesture(session_.surface.content());
    session_.editing.grabX = x;
    session_.editing.grabY = y;
}

void CanvasEditor::objectLeftPressed(int id) {
    panels_.hideAll();
    EditingState& editing = session_.editing;
    if (id <= SelectionMarkerId) {
        editing.grabX = editing.grabY = editing.rulerOffset = 0;
        return;
    }
    DesignSurface& surface = session_.surface;
    dragLive_ = true;
    raiseSelectionMarker(session_.surface);
    // The press position becomes the offset from the pointer to the element's corner, kept while dragging.
    editing.grabX = clampedSum(surface.objectLeft(id), -static_cast<std::int64_t>(editing.grabX));
    editing.grabY = clampedSum(surface.objectTop(id), -static_cast<std::int64_t>(editing.grabY));
    // The horizontal ruler marker follows the edge the text alignment keeps in place.
    switch (session_.textPanel.textAlignment) {
    case 1:
        editing.rulerOffset = editing.grabX;
        break;
    case 2:
        editing.rulerOffset = truncateToInt(editing.grabX + surface.objectWidth(id) / 2.0);
        break;
    default:
        editing.rulerOffset = clampedSum(editing.grabX, surface.objectWidth(id));
        break;
    }
    surface.moveObject(SelectionMarkerId, clampedSum(surface.objectLeft(id), -1),
                       clampedSum(surface.objectTop(id), -1));
}

void CanvasEditor::pointerMoved(int x, int y, int draggedId) {
    if (!dragLive_ || draggedId <= SelectionMarkerId || !session_.surface.contains(draggedId)) {
        return;
    }
    const EditStep step(session_.surface, session_.history, EditRun::Drag, draggedId);
    const EditingState& editing = session_.editing;
    const std::int32_t left = clampedSum(x, editing.grabX);
    const std::int32_t top = clampedSum(y, editing.grabY);
    session_.surface.moveObject(draggedId, left, top);
    session_.surface.moveObject(SelectionMarkerId, clampedSum(left, -1), clampedSum(top, -1));
}

void CanvasEditor::objectLeftReleased(int id) {
    dragLive_ = false;
    session_.editing.rulerOffset = 0;
    session_.editing.currentElement = id;
    panels_.openForEditing(id, parseDescriptor(session_.surface.getTag(id)));
}

void CanvasEditor::objectRightReleased(int id) {
    finishResizing();
    if (id <= SelectionMarkerId) {
        return;
    }
    markElement(id);
    session_.editing.currentElement = id;
    menu_->popup(QCursor::pos());
}

void CanvasEditor::deleteCurrent() {
    wheelPause_->stop();
    if (currentIsElement()) {
        const EditStep step(session_.surface, session_.history);
        session_.surface.destroyObject(session_.editing.currentElement);
    }
}

void CanvasEditor::startResize() {
    finishResizing();
    if (!currentIsElement()) {
        return;
    }
    const DesignSurface& surface = session_.surface;
    const std::int32_t id = session_.editing.currentElement;
    slider_->move(shownNear(id, slider_->size()));
    // Showing the slider must not change the element: only moving it does.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(surface.objectScaleX(id) / ScaleStep);
    keyPressedOnSlider_ = false;
    session_.history.startGesture(session_.surface.content());
    slider_->show();
    slider_->raise();
    slider_->setFocus(Qt::PopupFocusReason);
}

// Where something of that extent goes beside an element, in the client area: at the element's top-left
// corner as the view shows it, zoomed and scrolled, kept whole inside the part of the work area where
// the label shows, so that a focused slider or a menu is never out of sight.
QPoint CanvasEditor::shownNear(std::int32_t id, QSize extent) const {
    QWidget* clientArea = slider_->parentWidget();
    const DesignSurface& surface = session_.surface;
    const QPoint corner = view_.viewPointOf(QPoint(surface.objectLeft(id), surface.objectTop(id)));
    // An element far off the label has a corner near int's limits: the sums are formed wide.
    const QPoint origin = view_.mapTo(clientArea, QPoint(0, 0));
    const std::int64_t x = static_cast<std::int64_t>(corner.x()) + origin.x();
    const std::int64_t y = static_cast<std::int64_t>(corner.y()) + origin.y();
    QRect area = clientArea->rect();
    if (QWidget* viewport = view_.parentWidget(); viewport != nullptr && viewport != clientArea) {
        area &= QRect(viewport->mapTo(clientArea, QPoint(0, 0)), viewport->size());
    }
    const auto within = [](std::int64_t value, int first, int length, int size) {
        const std::int64_t last =
            std::max<std::int64_t>(first, static_cast<std::int64_t>(first) + length - size);
        return static_cast<int>(std::clamp<std::int64_t>(value, first, last));
    };
    return {within(x, area.left(), area.width(), extent.width()),
            within(y, area.top(), area.height(), extent.height())};
}

void CanvasEditor::sliderMoved(int position) {
    if (!currentIsElement()) {
        return;
    }
    // The slider's bottom would shrink the element to nothing, where no press can reach it any more.
    DesignSurface& surface = session_.surface;
    const std::int32_t id = session_.editing.currentElement;
    const EditStep step(surface, session_.history, EditRun::Slider, id);
    const std::int32_t scale =
        shrunkScale(surface.objectScaleX(id), position * ScaleStep, smallestScale(surface.picture(id)));
    surface.setScale(id, scale, scale);
}

bool CanvasEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_) {
        // A key typed at the slider ends resizing when it is let go. The release of a key pressed
        // before the slider had the focus (Return choosing "调整大小" in the menu) does not count, or the
        // slider would vanish as soon as it is shown from the keyboard.
        if (event->type() == QEvent::KeyPress) {
            keyPressedOnSlider_ = true;
        } else if (event->type() == QEvent::FocusOut ||
                   (event->type() == QEvent::KeyRelease && keyPressedOnSlider_)) {
            const bool wasResizing = slider_->isVisible();
            slider_->hide();
            if (wasResizing) {
                renderCurrentAtItsSize(EditRun::Slider);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void CanvasEditor::defaultSize() {
    // The picture before the resize comes back, not one drawn anew at the resized size.
    wheelPause_->stop();
    if (currentIsElement()) {
        const EditStep step(session_.surface, session_.history);
        session_.surface.setScale(session_.editing.currentElement, 1000, 1000);
    }
}

void CanvasEditor::adjustLayer() {
    finishResizing();
    if (!currentIsElement()) {
        return;
    }
    const std::optional<double> answer =
        dialogs_.inputNumber(QStringLiteral("调整层次"), QStringLiteral("数值越高越越置顶上"));
    if (!answer || std::isnan(*answer)) {
        return;
    }
    DesignSurface& surface = session_.surface;
    // Anything at or below 1 is the bottom; the floor only keeps the conversion to an integer defined.
    const double layer = std::max(std::min(*answer, static_cast<double>(surface.objectCount())),
                                  static_cast<double>(std::numeric_limits<std::int32_t>::min()));
    const EditStep step(surface, session_.history);
    surface.setLayer(session_.editing.currentElement, truncateToInt(layer));
    raiseSelectionMarker(session_.surface);
}

void CanvasEditor::wheelTurned(int steps) {
    if (!currentIsElement()) {
        return;
    }
    DesignSurface& surface = session_.surface;
    const std::int32_t id = session_.editing.currentElement;
    const std::int64_t change = static_cast<std::int64_t>(steps) * ScaleStep;
    const EditStep step(surface, session_.history, EditRun::Wheel, id);
    const std::int32_t smallest = smallestScale(surface.picture(id));
    const std::int32_t scaleX = surface.objectScaleX(id);
    const std::int32_t scaleY = surface.objectScaleY(id);
    surface.setScale(id, shrunkScale(scaleX, clampedSum(scaleX, change), smallest),
                     shrunkScale(scaleY, clampedSum(scaleY, change), smallest));
    wheelPause_->start();
}

void CanvasEditor::keyPressed(int key, Qt::KeyboardModifiers modifiers) {
    finishResizing();
    const int step = modifiers.testFlag(Qt::ShiftModifier) ? CoarseStep : FineStep;
    switch (key) {
    case Qt::Key_Delete:
        deleteCurrent();
        break;
    case Qt::Key_Left:
        moveCurrentBy(-step, 0);
        break;
    case Qt::Key_Right:
        moveCurrentBy(step, 0);
        break;
    case Qt::Key_Up:
        moveCurrentBy(0, -step);
        break;
    case Qt::Key_Down:
        moveCurrentBy(0, step);
        break;
    case Qt::Key_Menu:
        openMenuAtCurrent();
        break;
    case Qt::Key_F10:
        if (modifiers.testFlag(Qt::ShiftModifier))
            openMenuAtCurrent();
        break;
    default:
        break;
    }
}

// The keyboard's way to the right-click menu: the menu key or Shift+F10 opens it at the current
// element's corner, as a right click on it would.
void CanvasEditor::openMenuAtCurrent() {
    if (!currentIsElement()) {
        return;
    }
    const std::int32_t id = session_.editing.currentElement;
    markElement(id);
    menu_->popup(slider_->parentWidget()->mapToGlobal(shownNear(id, QSize(1, 1))));
}

void CanvasEditor::moveCurrentBy(int dx, int dy) {
    if (!currentIsElement()) {
        return;
    }
    DesignSurface& surface = session_.surface;
    const std::int32_t id = session_.editing.currentElement;
    const std::int32_t left = clampedSum(surface.objectLeft(id), dx);
    const std::int32_t top = clampedSum(surface.objectTop(id), dy);
    // A run of presses on one element is one step: a nudge of ten pixels is one thing to take back.
    const EditStep step(surface, session_.history, EditRun::ArrowKeys, id);
    surface.moveObject(id, left, top);
    markElement(id);
    emit elementMovedByKey(left, top, id);
}
