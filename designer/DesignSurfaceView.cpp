#include "designer/DesignSurfaceView.h"

#include "designer/DesignSurface.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// One widget pixel is one design pixel, so the pointer position is already in surface coordinates.
QPoint designPoint(const QPointF& position) {
    return QPoint(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

constexpr int WheelNotch = 120; // angle delta units of one wheel notch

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

void DesignSurfaceView::followSurface() {
    const QSize size = surface_.size().expandedTo(QSize(0, 0));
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
    surface_.paint(painter, event->rect());
}

void DesignSurfaceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint at = designPoint(event->position());
    emit surfaceLeftPressed(at.x(), at.y());
    pressedId_ = surface_.objectAtPoint(at.x(), at.y());
    if (pressedId_ != 0) {
        emit objectLeftPressed(pressedId_);
    }
    event->accept();
}

void DesignSurfaceView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = designPoint(event->position());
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
    } else if (event->button() == Qt::RightButton) {
        const QPoint at = designPoint(event->position());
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
        emit wheelTurned(steps);
    }
    event->accept();
}

void DesignSurfaceView::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event->key(), event->modifiers());
    event->accept();
}
