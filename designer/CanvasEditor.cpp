// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/CanvasEditor.h"

#include "designer/DesignSurfaceView.h"
#include "designer/EditHistory.h"
#include "designer/ElementDescriptor.h"
#include "designer/ElementGeometryBox.h"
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
      wheelPause_(new QTimer(this)), geometryBox_(new ElementGeometryBox(&clientArea)) {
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
    connect(&view, &DesignSurfaceView::surfaceLeftReleased, this, &CanvasEditor::surfaceLeftReleased);
    // The current element has the marker object; the others selected with it get the view's marks.
    view.setExtraMarks([this] {
        std::vector<std::int32_t> others = selectedElements();
        std::erase(others, session_.editing.currentElement);
        return others;
    });
    connect(&session.surface, &DesignSurface::contentReplaced, this, &CanvasEditor::contentReplaced);
    connect(geometryBox_, &QDialog::accepted, this,
            [this] { setElementGeometry(geometryElement_, geometryBox_->geometryShown()); });
}

// Ids start again in every document: an id kept from the old content would let keys, the wheel and
// the menu act on whichever new element happens to have it.
void CanvasEditor::forgetCurrentElement() {
    wheelPause_->stop();
    session_.editing = EditingState{};
    dragLive_ = false;
    held_.clear();
    bandStart_.reset();
    view_.setRubberBand({});
    slider_->hide();
}

// The marker always shows what keys, the wheel and the menu act on. The label's own earlier content
// (undo, redo, the end of a batch run) keeps its current element where it is still there, marked where
// it is now. Where it is gone, the element the restored marker marks is the one that was current in
// that content, and is current again; a marker that marks no element (where one was deleted) stays.
void CanvasEditor::contentReplaced(DesignSurface::ContentSource source) {
    const std::int32_t current = session_.editing.currentElement;
    std::vector<std::int32_t> selection = session_.editing.selection;
    forgetCurrentElement();
    if (source != DesignSurface::ContentSource::SameLabel) {
        return;
    }
    DesignSurface& surface = session_.surface;
    // Undo of a step on several elements leaves those of them that are still there selected.
    std::erase_if(selection, [this](std::int32_t id) { return !isSelectable(id); });
    session_.editing.selection = std::move(selection);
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

// Helpers (untagged objects) and the marker are never chosen with others: they are not the label's.
bool CanvasEditor::isSelectable(std::int32_t id) const {
    const DesignSurface& surface = session_.surface;
    return id > SelectionMarkerId && surface.contains(id) && !surface.getTag(id).isEmpty();
}

std::vector<std::int32_t> CanvasEditor::selectedElements() const {
    if (!currentIsElement()) {
        return {};
    }
    const EditingState& editing = session_.editing;
    const auto& selection = editing.selection;
    if (std::find(selection.begin(), selection.end(), editing.currentElement) == selection.end()) {
        return {editing.currentElement};
    }
    std::vector<std::int32_t> ids;
    for (const std::int32_t id : selection) {
        if (id == editing.currentElement || isSelectable(id)) {
            ids.push_back(id);
        }
    }
    return ids;
}

void CanvasEditor::select(const std::vector<std::int32_t>& ids, std::int32_t current) {
    finishResizing();
    std::vector<std::int32_t> chosen;
    for (const std::int32_t id : ids) {
        if (isSelectable(id) && std::find(chosen.begin(), chosen.end(), id) == chosen.end()) {
            chosen.push_back(id);
        }
    }
    if (chosen.empty()) {
        return;
    }
    if (std::find(chosen.begin(), chosen.end(), current) == chosen.end()) {
        current = chosen.back();
    }
    panels_.hideAll();
    // A new selection starts a step of its own: arrow keys after it are not the run before it.
    session_.history.startGesture(session_.surface.content());
    session_.editing.selection = std::move(chosen);
    session_.editing.currentElement = current;
    markElement(current);
    view_.update();
}

void CanvasEditor::selectAll() {
    std::vector<std::int32_t> all;
    const DesignSurface& surface = session_.surface;
    for (std::int32_t i = 0; i < surface.objectCount(); ++i) {
        const std::int32_t id = surface.objectAt(i);
        if (isSelectable(id) && surface.isVisible(id)) {
            all.push_back(id);
        }
    }
    select(all, session_.editing.currentElement);
}

// Shift or Ctrl and a click: the element joins the selection and becomes current, or, when it was
// selected, leaves it; the marker goes to the element that is current then.
void CanvasEditor::toggleSelected(std::int32_t id) {
    std::vector<std::int32_t> selection = selectedElements();
    const auto found = std::find(selection.begin(), selection.end(), id);
    EditingState& editing = session_.editing;
    if (found == selection.end()) {
        selection.push_back(id);
        editing.currentElement = id;
    } else {
        selection.erase(found);
        editing.currentElement = selection.empty() ? 0 : selection.back();
    }
    editing.selection = std::move(selection);
    if (editing.currentElement > SelectionMarkerId) {
        markElement(editing.currentElement);
    } else {
        // Nothing is selected any more: the marker goes back to where it waits at start-up.
        session_.surface.moveObject(SelectionMarkerId, -20, -20);
    }
    view_.update();
}

// All moved as one step of the history; the marker follows the current element.
void CanvasEditor::moveSelectedTo(const std::vector<std::int32_t>& ids,
                                  const std::vector<QPoint>& positions) {
    finishResizing();
    DesignSurface& surface = session_.surface;
    const EditStep step(surface, session_.history);
    for (std::size_t i = 0; i < ids.size() && i < positions.size(); ++i) {
        surface.moveObject(ids[i], positions[i].x(), positions[i].y());
    }
    if (currentIsElement()) {
        markElement(session_.editing.currentElement);
    }
}

std::vector<QRect> CanvasEditor::boxesOf(const std::vector<std::int32_t>& ids) const {
    std::vector<QRect> boxes;
    const DesignSurface& surface = session_.surface;
    for (const std::int32_t id : ids) {
        boxes.emplace_back(surface.objectLeft(id), surface.objectTop(id), surface.objectWidth(id),
                           surface.objectHeight(id));
    }
    return boxes;
}

void CanvasEditor::align(Alignment alignment) {
    const std::vector<std::int32_t> ids = selectedElements();
    const bool onLabel =
        alignment == Alignment::LabelCentreHorizontal || alignment == Alignment::LabelCentreVertical;
    if (ids.empty() || (ids.size() < 2 && !onLabel)) {
        return;
    }
    moveSelectedTo(ids, alignedPositions(boxesOf(ids), alignment, session_.surface.size()));
}

void CanvasEditor::distribute(Distribution distribution) {
    const std::vector<std::int32_t> ids = selectedElements();
    if (ids.size() < 3) {
        return;
    }
    moveSelectedTo(ids, distributedPositions(boxesOf(ids), distribution));
}

void CanvasEditor::editGeometry() {
    finishResizing();
    if (!currentIsElement()) {
        return;
    }
    const DesignSurface& surface = session_.surface;
    geometryElement_ = session_.editing.currentElement;
    markElement(geometryElement_);
    geometryBox_->setGeometryShown(
        QRect(surface.objectLeft(geometryElement_), surface.objectTop(geometryElement_),
              surface.objectWidth(geometryElement_), surface.objectHeight(geometryElement_)));
    // Window-modal: the label stays in sight, but nothing changes under the box while it is open.
    geometryBox_->open();
}

bool CanvasEditor::setElementGeometry(std::int32_t id, const QRect& wanted) {
    finishResizing();
    DesignSurface& surface = session_.surface;
    if (id <= SelectionMarkerId || !surface.contains(id)) {
        return false;
    }
    const QSize shown(surface.objectWidth(id), surface.objectHeight(id));
    const QImage picture = surface.picture(id);
    const EditStep step(surface, session_.history);
    surface.moveObject(id, wanted.x(), wanted.y());
    if (wanted.size() != shown && !picture.isNull() && wanted.width() > 0 && wanted.height() > 0) {
        // The smallest per-mille scales that show the picture at least that large.
        const auto scaleFor = [](std::int64_t length, std::int64_t pictureLength) {
            return clampToInt((length * 1000 + pictureLength - 1) / pictureLength);
        };
        const std::int32_t scaleX = scaleFor(wanted.width(), picture.width());
        const std::int32_t scaleY = scaleFor(wanted.height(), picture.height());
        surface.setScale(id, scaleX, scaleY);
        std::optional<ResizedElementRenderer::Rendering> rendering;
        if (renderer_ != nullptr) {
            const QString tag = surface.getTag(id);
            rendering = renderer_->renderResized(tag, wanted.size(), scaleX, scaleY);
            // A kind that grows only as a whole (a text, a QR code) follows the side that was changed.
            if (!rendering && scaleX != scaleY) {
                const std::int32_t scale = wanted.width() != shown.width() ? scaleX : scaleY;
                const QSize even(clampToInt(static_cast<std::int64_t>(picture.width()) * scale / 1000),
                                 clampToInt(static_cast<std::int64_t>(picture.height()) * scale / 1000));
                rendering = renderer_->renderResized(tag, even, scale, scale);
            }
        }
        if (rendering && !rendering->picture.isNull()) {
            if (session_.placement.fitsDocument(id, rendering->picture, rendering->descriptor)) {
                surface.setPicture(id, rendering->picture);
                surface.setTag(id, rendering->descriptor);
                surface.setScale(id, 1000, 1000);
            } else {
                dialogs_.error(ElementPlacement::LabelFullText);
            }
        }
    }
    if (id == session_.editing.currentElement) {
        markElement(id);
    }
    return true;
}

void CanvasEditor::setSnapPitch(int pitch) {
    snapPitch_ = std::max(0, pitch);
}

// The nearest multiple of the snap pitch, halves away from zero; the position itself without snapping.
std::int32_t CanvasEditor::snapped(std::int32_t position) const {
    if (snapPitch_ <= 0) {
        return position;
    }
    const std::int64_t pitch = snapPitch_;
    const std::int64_t value = position;
    const std::int64_t lines = value >= 0 ? (value + pitch / 2) / pitch : -((-value + pitch / 2) / pitch);
    return clampToInt(lines * pitch);
}

// A resize with snapping ends on a width of whole grid steps (at least one): the smallest scale that
// shows the picture that wide, as both sides keep one scale.
std::int32_t CanvasEditor::snappedScale(std::int32_t id, std::int32_t scale) const {
    const std::int64_t width = session_.surface.picture(id).width();
    if (snapPitch_ <= 0 || width <= 0 || scale <= 0) {
        return scale;
    }
    const std::int64_t shown = width * scale / 1000;
    const std::int64_t steps = std::max<std::int64_t>(1, (shown + snapPitch_ / 2) / snapPitch_);
    return clampToInt((steps * snapPitch_ * 1000 + width - 1) / width);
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
    held_.clear();
    heldMoved_ = false;
    pressToggled_ = false;
    // A press on empty label starts a rubber band; one on an object may start a drag instead.
    if (session_.surface.objectAtPoint(x, y) == 0) {
        bandStart_ = QPoint(x, y);
    } else {
        bandStart_.reset();
    }
}

void CanvasEditor::objectLeftPressed(int id) {
    panels_.hideAll();
    EditingState& editing = session_.editing;
    if (id <= SelectionMarkerId) {
        editing.grabX = editing.grabY = editing.rulerOffset = 0;
        return;
    }
    DesignSurface& surface = session_.surface;
    if (view_.pressModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (isSelectable(id)) {
            pressToggled_ = true;
            dragLive_ = false;
            toggleSelected(id);
            return;
        }
    }
    dragLive_ = true;
    // A press on one of several selected elements drags them all; on any other element, that one.
    const std::vector<std::int32_t> selection = selectedElements();
    std::vector<std::int32_t> taken{id};
    if (selection.size() > 1 && std::find(selection.begin(), selection.end(), id) != selection.end()) {
        taken = selection;
    }
    held_.clear();
    for (const std::int32_t each : taken) {
        held_.push_back({each, surface.objectLeft(each), surface.objectTop(each)});
    }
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
    if (bandStart_ && draggedId == 0) {
        view_.setRubberBand(QRect(*bandStart_, QPoint(x, y)).normalized());
        return;
    }
    if (!dragLive_ || draggedId <= SelectionMarkerId || !session_.surface.contains(draggedId)) {
        return;
    }
    DesignSurface& surface = session_.surface;
    const EditStep step(surface, session_.history, EditRun::Drag, draggedId);
    const EditingState& editing = session_.editing;
    const std::int32_t left = snapped(clampedSum(x, editing.grabX));
    const std::int32_t top = snapped(clampedSum(y, editing.grabY));
    const auto dragged =
        std::find_if(held_.begin(), held_.end(), [draggedId](const Held& h) { return h.id == draggedId; });
    if (held_.size() > 1 && dragged != held_.end()) {
        // The others keep their distances to the element under the pointer.
        const std::int64_t dx = static_cast<std::int64_t>(left) - dragged->left;
        const std::int64_t dy = static_cast<std::int64_t>(top) - dragged->top;
        for (const Held& each : held_) {
            surface.moveObject(each.id, clampedSum(each.left, dx), clampedSum(each.top, dy));
        }
        heldMoved_ = heldMoved_ || dx != 0 || dy != 0;
    } else {
        surface.moveObject(draggedId, left, top);
    }
    surface.moveObject(SelectionMarkerId, clampedSum(left, -1), clampedSum(top, -1));
}

void CanvasEditor::objectLeftReleased(int id) {
    dragLive_ = false;
    session_.editing.rulerOffset = 0;
    if (pressToggled_) {
        pressToggled_ = false;
        return;
    }
    // Several elements dragged stay selected together, the one under the pointer current, and no
    // panel opens: it could edit only one of them. A click without a move chooses that one alone.
    if (held_.size() > 1 && heldMoved_) {
        std::vector<std::int32_t> ids;
        for (const Held& each : held_) {
            ids.push_back(each.id);
        }
        held_.clear();
        session_.editing.selection = std::move(ids);
        session_.editing.currentElement = id;
        view_.update();
        return;
    }
    held_.clear();
    session_.editing.selection = {id};
    session_.editing.currentElement = id;
    view_.update();
    panels_.openForEditing(id, parseDescriptor(session_.surface.getTag(id)));
}

void CanvasEditor::surfaceLeftReleased(int x, int y) {
    if (bandStart_) {
        endRubberBand(x, y);
    }
}

// The elements wholly inside the band are selected, added to the selection with Shift or Ctrl. A band
// of a pixel or two is a click on empty label, which changes nothing, and so is a band that encloses
// no element: the current element stays what keys and the menu act on.
void CanvasEditor::endRubberBand(int x, int y) {
    const QRect band = QRect(*bandStart_, QPoint(x, y)).normalized();
    bandStart_.reset();
    view_.setRubberBand({});
    if (band.width() <= 2 && band.height() <= 2) {
        return;
    }
    const DesignSurface& surface = session_.surface;
    std::vector<std::int32_t> chosen;
    if (view_.pressModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        chosen = selectedElements();
    }
    std::int32_t last = 0;
    for (std::int32_t i = 0; i < surface.objectCount(); ++i) {
        const std::int32_t id = surface.objectAt(i);
        if (!isSelectable(id) || !surface.isVisible(id)) {
            continue;
        }
        const QRect box(surface.objectLeft(id), surface.objectTop(id), surface.objectWidth(id),
                        surface.objectHeight(id));
        if (band.contains(box)) {
            chosen.push_back(id);
            last = id;
        }
    }
    if (last != 0) {
        select(chosen, last);
    }
}

void CanvasEditor::objectRightReleased(int id) {
    finishResizing();
    if (id <= SelectionMarkerId) {
        return;
    }
    // A right click on one of several selected elements keeps them selected, for the menu's items.
    const std::vector<std::int32_t> selection = selectedElements();
    if (std::find(selection.begin(), selection.end(), id) == selection.end()) {
        session_.editing.selection = {id};
    }
    markElement(id);
    session_.editing.currentElement = id;
    view_.update();
    menu_->popup(QCursor::pos());
}

void CanvasEditor::deleteCurrent() {
    wheelPause_->stop();
    const std::vector<std::int32_t> ids = selectedElements();
    if (!ids.empty()) {
        const EditStep step(session_.surface, session_.history);
        for (const std::int32_t id : ids) {
            session_.surface.destroyObject(id);
        }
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
    const std::int32_t scale = shrunkScale(surface.objectScaleX(id), snappedScale(id, position * ScaleStep),
                                           smallestScale(surface.picture(id)));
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
    // Several elements go to that layer as a block, keeping their order among themselves: the lowest
    // first, each of the others just above the one before.
    std::vector<std::int32_t> ids = selectedElements();
    std::sort(ids.begin(), ids.end(), [&surface](std::int32_t a, std::int32_t b) {
        return surface.objectLayer(a) < surface.objectLayer(b);
    });
    surface.setLayer(ids.front(), truncateToInt(layer));
    for (std::size_t i = 1; i < ids.size(); ++i) {
        const std::int32_t below = surface.objectLayer(ids[i - 1]);
        surface.setLayer(ids[i], below + (surface.objectLayer(ids[i]) > below ? 1 : 0));
    }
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
    std::int64_t moveX = dx;
    std::int64_t moveY = dy;
    // With snapping, a key goes to the next grid line that way: the current element lands on it and
    // the others selected with it keep their distances.
    if (snapPitch_ > 0) {
        const auto nextLine = [this](std::int32_t at, int direction) -> std::int64_t {
            if (direction == 0) {
                return 0;
            }
            const std::int64_t pitch = snapPitch_;
            const std::int64_t lines =
                at >= 0 ? at / pitch : -((-static_cast<std::int64_t>(at) + pitch - 1) / pitch);
            std::int64_t line = lines * pitch; // the grid line at or before
            if (direction > 0) {
                line += pitch;
            } else if (line == at) {
                line -= pitch;
            }
            return line - at;
        };
        moveX = nextLine(surface.objectLeft(id), dx > 0 ? 1 : (dx < 0 ? -1 : 0));
        moveY = nextLine(surface.objectTop(id), dy > 0 ? 1 : (dy < 0 ? -1 : 0));
    }
    // A run of presses on one element is one step: a nudge of ten pixels is one thing to take back.
    const EditStep step(surface, session_.history, EditRun::ArrowKeys, id);
    for (const std::int32_t each : selectedElements()) {
        surface.moveObject(each, clampedSum(surface.objectLeft(each), moveX),
                           clampedSum(surface.objectTop(each), moveY));
    }
    const std::int32_t left = surface.objectLeft(id);
    const std::int32_t top = surface.objectTop(id);
    markElement(id);
    emit elementMovedByKey(left, top, id);
}
