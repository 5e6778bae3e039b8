// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/DesignSurfaceView.h"

#include "designer/ContentFields.h"
#include "designer/DesignSurface.h"
#include "designer/LabelGeometry.h"
#include "designer/SelectionMarker.h"
#include "designer/ViewZoom.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int WheelNotch = 120; // angle delta units of one wheel notch

// A design length in widget pixels, rounded up so that the last design pixel still shows whole.
int viewLength(int designLength, int zoom) {
    return clampToInt((static_cast<std::int64_t>(designLength) * zoom + 99) / 100);
}

// The mark of an element whose content holds a date or time field: it shows the content filled now, and
// a print or export on another day shows another date. A thin dotted outline around it, drawn by the
// view alone, so it is never in a capture, a print or an export.
void markFieldElements(QPainter& painter, const DesignSurface& surface, const QRect& region) {
    QPen pen(QColor(0x20, 0x70, 0xE0), 0, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (std::int32_t index = 0; index < surface.objectCount(); ++index) {
        const std::int32_t id = surface.objectAt(index);
        if (!surface.isVisible(id))
            continue;
        const QRect box(surface.objectLeft(id), surface.objectTop(id), surface.objectWidth(id),
                        surface.objectHeight(id));
        if (box.isEmpty() || !box.adjusted(-1, -1, 1, 1).intersects(region) ||
            !holdsContentFields(surface.getTag(id)))
            continue;
        painter.drawRect(QRectF(box).adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}

} // namespace

DesignSurfaceView::DesignSurfaceView(DesignSurface& surface, QWidget* parent)
    : QWidget(parent), surface_(surface) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);
    connect(&surface_, &DesignSurface::changed, this, &DesignSurfaceView::followSurface);
    // Applied once here, so that a parent shown later does not show a surface that is not shown.
    followedShown_ = surface_.isShown();
    setVisible(followedShown_);
    followSurface();
}

void DesignSurfaceView::setZoom(int percent) {
    const int zoom = std::clamp(percent, ZoomSteps.front(), ZoomSteps.back());
    if (zoom == zoom_) {
        return;
    }
    zoom_ = zoom;
    followSurface();
}

QPoint DesignSurfaceView::designPointAt(const QPointF& position) const {
    const double factor = zoom_ / 100.0;
    return QPoint(truncateToInt(std::floor(position.x() / factor)),
                  truncateToInt(std::floor(position.y() / factor)));
}

QPoint DesignSurfaceView::viewPointOf(QPoint designPoint) const {
    // A document may place an element anywhere: magnified, its corner can lie beyond int's range, so
    // the product is formed in double (exactly, as both factors are far below 2^53).
    return QPoint(truncateToInt(std::floor(static_cast<double>(designPoint.x()) * zoom_ / 100.0)),
                  truncateToInt(std::floor(static_cast<double>(designPoint.y()) * zoom_ / 100.0)));
}

QRect DesignSurfaceView::visibleDesignArea() const {
    QRect shown = rect();
    if (const QWidget* window = parentWidget()) {
        shown &= QRect(-pos(), window->size());
    }
    if (shown.isEmpty()) {
        return {};
    }
    const QPoint topLeft = designPointAt(shown.topLeft());
    const QPoint bottomRight = designPointAt(shown.bottomRight());
    return QRect(topLeft, bottomRight) & QRect(QPoint(0, 0), surface_.size());
}

void DesignSurfaceView::followSurface() {
    const QSize designSize = surface_.size().expandedTo(QSize(0, 0));
    const QSize size(viewLength(designSize.width(), zoom_), viewLength(designSize.height(), zoom_));
    if (this->size() != size || minimumSize() != size || maximumSize() != size) {
        setFixedSize(size);
    }
    // Only a change of the flag is followed: whoever hides the view for a while (to show something in
    // its place) keeps it hidden while the content changes.
    if (followedShown_ != surface_.isShown()) {
        followedShown_ = surface_.isShown();
        setVisible(followedShown_);
    }
    update();
}

void DesignSurfaceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (zoom_ == ActualSizeZoom) {
        surface_.paint(painter, event->rect());
        markFieldElements(painter, surface_, event->rect());
        paintOverlay(painter, event->rect());
        return;
    }
    // The design pixels behind the damaged widget pixels, one more on every side so that partly covered
    // design pixels are drawn too; the painter's scale magnifies them without smoothing.
    const QRect damaged = event->rect();
    const QPoint topLeft = designPointAt(damaged.topLeft()) - QPoint(1, 1);
    const QPoint bottomRight =
        designPointAt(QPointF(damaged.right() + 1, damaged.bottom() + 1)) + QPoint(1, 1);
    painter.scale(zoom_ / 100.0, zoom_ / 100.0);
    surface_.paint(painter, QRect(topLeft, bottomRight));
    markFieldElements(painter, surface_, QRect(topLeft, bottomRight));
    paintOverlay(painter, QRect(topLeft, bottomRight));
}

void DesignSurfaceView::setExtraMarks(std::function<std::vector<std::int32_t>()> marked) {
    extraMarks_ = std::move(marked);
    update();
}

void DesignSurfaceView::setRubberBand(const QRect& band) {
    if (band != rubberBand_) {
        rubberBand_ = band;
        update();
    }
}

void DesignSurfaceView::setGridPitch(int pitch) {
    pitch = std::max(0, pitch);
    if (pitch != gridPitch_) {
        gridPitch_ = pitch;
        update();
    }
}

// Drawn in design pixels, over the objects. The grid is faint so that it never hides the label; the
// extra marks show only while the selection marker shows (saving hides it until the next press).
void DesignSurfaceView::paintOverlay(QPainter& painter, const QRect& region) const {
    const QRect label(QPoint(0, 0), surface_.size());
    // Lines closer than a few screen pixels would only grey the label out: zoomed far out, the grid
    // rests until there is room for it.
    constexpr int NarrowestGridSpacing = 4;
    if (gridPitch_ > 0 && static_cast<std::int64_t>(gridPitch_) * zoom_ >= NarrowestGridSpacing * 100) {
        const QRect area = region & label;
        painter.setPen(QPen(QColor(0x60, 0x90, 0xD0, 0x60), 0));
        for (int x = (area.left() / gridPitch_) * gridPitch_; x <= area.right(); x += gridPitch_) {
            painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom() + 1));
        }
        for (int y = (area.top() / gridPitch_) * gridPitch_; y <= area.bottom(); y += gridPitch_) {
            painter.drawLine(QPointF(area.left(), y), QPointF(area.right() + 1, y));
        }
    }
    if (extraMarks_ && surface_.isVisible(SelectionMarkerId)) {
        static const QImage mark = selectionMarkerPicture();
        for (const std::int32_t id : extraMarks_()) {
            if (id != SelectionMarkerId && surface_.contains(id)) {
                painter.drawImage(
                    QPoint(clampedSum(surface_.objectLeft(id), -1), clampedSum(surface_.objectTop(id), -1)),
                    mark);
            }
        }
    }
    if (!rubberBand_.isEmpty()) {
        painter.setPen(QPen(QColor(0x20, 0x60, 0xC0), 0, Qt::DashLine));
        painter.setBrush(QColor(0x20, 0x60, 0xC0, 0x20));
        painter.drawRect(rubberBand_);
        painter.setBrush(Qt::NoBrush);
    }
}

void DesignSurfaceView::mousePressEvent(QMouseEvent* event) {
    pressModifiers_ = event->modifiers();
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint at = designPointAt(event->position());
    emit surfaceLeftPressed(at.x(), at.y());
    pressedId_ = surface_.objectAtPoint(at.x(), at.y());
    if (pressedId_ != 0) {
        emit objectLeftPressed(pressedId_);
    }
    event->accept();
}

void DesignSurfaceView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = designPointAt(event->position());
    emit pointerMoved(at.x(), at.y(), pressedId_);
    event->accept();
}

void DesignSurfaceView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const std::int32_t released = pressedId_;
        pressedId_ = 0;
        if (released != 0) {
            emit objectLeftReleased(released);
        }
        const QPoint at = designPointAt(event->position());
        emit surfaceLeftReleased(at.x(), at.y());
    } else if (event->button() == Qt::RightButton) {
        const QPoint at = designPointAt(event->position());
        if (const std::int32_t id = surface_.objectAtPoint(at.x(), at.y())) {
            emit objectRightReleased(id);
        }
    }
    event->accept();
}

void DesignSurfaceView::wheelEvent(QWheelEvent* event) {
    // Fine-grained wheels send fractions of a notch; they add up until a whole notch is reached.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / WheelNotch;
    wheelRemainder_ -= steps * WheelNotch;
    if (steps != 0) {
        if (event->modifiers().testFlag(Qt::ControlModifier)) {
            emit zoomWheelTurned(steps, event->position());
        } else {
            emit wheelTurned(steps);
        }
    }
    event->accept();
}

void DesignSurfaceView::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event->key(), event->modifiers());
    event->accept();
}
