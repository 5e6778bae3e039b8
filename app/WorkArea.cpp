// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WorkArea.h"

#include "app/Ruler.h"
#include "app/WorkAreaLayout.h"
#include "designer/DesignSurfaceView.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "designer/ViewZoom.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Ties a zoomable design surface to its rulers, scroll bars and pointer markers. The scroll bars
// hold the position in whole millimetres of the label and the view holds the zoom; the places of
// the view and the ruler images are derived from these. A moved bar leads to scrolled, which
// shifts the view inside its clipping viewport and redraws the rulers. Code that sets both bars
// blocks their signals and then calls scrolled once itself.
constexpr int MarkerLength = 10;
constexpr int MarkerInset = 14; // from the ruler's outer edge

QWidget* makeMarker(QWidget* ruler, QSize size) {
    auto* marker = new QWidget(ruler);
    // A plain QWidget paints no background of its own; this fills it with the palette's Window
    // colour, made black below.
    marker->setAutoFillBackground(true);
    QPalette ink = marker->palette();
    ink.setColor(QPalette::Window, Qt::black);
    marker->setPalette(ink);
    marker->resize(size);
    return marker;
}

QLabel* makeRuler(QWidget& clientArea, const QString& name) {
    auto* ruler = new QLabel(&clientArea);
    ruler->setObjectName(name);
    // QLabel centres its content vertically by default; pinned to the top left, the image starts
    // where the ruler starts.
    ruler->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return ruler;
}

} // namespace

// The session is kept by reference and must outlive this object. Members are initialised in the
// order of their declaration, which has to keep viewport_ before view_ and the rulers before their
// markers, since the former are the parents of the latter.
WorkArea::WorkArea(LabelSession& session, QWidget& clientArea)
    : QObject(&clientArea), session_(session), viewport_(new QWidget(&clientArea)),
      view_(new DesignSurfaceView(session.surface, viewport_)),
      horizontalRuler_(makeRuler(clientArea, QStringLiteral("horizontalRuler"))),
      verticalRuler_(makeRuler(clientArea, QStringLiteral("verticalRuler"))),
      horizontalMarker_(makeMarker(horizontalRuler_, QSize(1, MarkerLength))),
      verticalMarker_(makeMarker(verticalRuler_, QSize(MarkerLength, 1))),
      cornerPiece_(new QLabel(&clientArea)), horizontalBar_(new QScrollBar(Qt::Horizontal, &clientArea)),
      verticalBar_(new QScrollBar(Qt::Vertical, &clientArea)), cornerFiller_(new QWidget(&clientArea)) {
    viewport_->setObjectName(QStringLiteral("surfaceViewport"));
    viewport_->move(SurfaceOrigin);
    view_->setObjectName(QStringLiteral("designSurfaceView"));
    view_->move(0, 0);
    horizontalMarker_->move(0, MarkerInset);
    verticalMarker_->move(MarkerInset, 0);

    cornerPiece_->setObjectName(QStringLiteral("cornerPiece"));
    cornerPiece_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Opaque, like the rulers beside it: a scrolled label passes beneath it.
    cornerPiece_->setAutoFillBackground(true);
    cornerFiller_->setObjectName(QStringLiteral("cornerFiller"));
    cornerFiller_->setAutoFillBackground(true);

    horizontalBar_->setObjectName(QStringLiteral("horizontalScrollBar"));
    verticalBar_->setObjectName(QStringLiteral("verticalScrollBar"));
    for (QScrollBar* bar : {horizontalBar_, verticalBar_}) {
        // Nothing can scroll until resetScrollBars or adoptScrollRanges sets ranges from a label.
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        connect(bar, &QScrollBar::valueChanged, this, &WorkArea::scrolled);
    }
    connect(view_, &DesignSurfaceView::zoomWheelTurned, this, &WorkArea::zoomWheelTurned);
    // New elements go where the user looks; the session may outlive this view.
    session_.placement.setVisibleArea(
        [view = QPointer<DesignSurfaceView>(view_)] { return view ? view->visibleDesignArea() : QRect(); });
    viewport_->lower();
}

void WorkArea::drawRulers() {
    // The label keeps showing the image it was given, so a change of ruler length, scroll position
    // or zoom needs a new one.
    horizontalRuler_->setPixmap(QPixmap::fromImage(
        drawHorizontalRuler(horizontalRuler_->width(), horizontalBar_->value(), view_->zoom())));
    verticalRuler_->setPixmap(QPixmap::fromImage(
        drawVerticalRuler(verticalRuler_->height(), verticalBar_->value(), view_->zoom())));
}

void WorkArea::layOut(QSize clientSize) {
    const WorkAreaLayout layout = workAreaLayout(clientSize);
    horizontalRuler_->setGeometry(layout.horizontalRuler);
    verticalRuler_->setGeometry(layout.verticalRuler);
    cornerPiece_->setGeometry(layout.cornerPiece);
    horizontalBar_->setGeometry(layout.horizontalScrollBar);
    verticalBar_->setGeometry(layout.verticalScrollBar);
    cornerFiller_->setGeometry(layout.cornerFiller);
    viewport_->setGeometry(layout.surfaceViewport);
    // Comes last because the images take their lengths from the sizes just set. The view keeps its
    // place inside the viewport, so a resize does not scroll.
    drawRulers();
}

void WorkArea::resetScrollBars() {
    // Blocked, so that the surface moves and the rulers are drawn once rather than for every change.
    const QSignalBlocker blockHorizontal(horizontalBar_);
    const QSignalBlocker blockVertical(verticalBar_);
    setScrollRanges();
    horizontalBar_->setValue(0);
    verticalBar_->setValue(0);
    // Needed even without the blockers: a bar already at 0 sends no signal when set to 0.
    scrolled();
}

void WorkArea::adoptScrollRanges() {
    const QSignalBlocker blockHorizontal(horizontalBar_);
    const QSignalBlocker blockVertical(verticalBar_);
    // A position beyond a new maximum comes back to it; the others stay.
    setScrollRanges();
    scrolled();
}

void WorkArea::setScrollRanges() {
    // The ranges depend on the label's geometry alone, so zooming and resizing leave them as they
    // are. A maximum below 0 counts as 0, which leaves the bar nothing to scroll.
    horizontalBar_->setRange(0, std::max(0, horizontalScrollMaximum(session_.geometry)));
    verticalBar_->setRange(0, std::max(0, verticalScrollMaximum(session_.geometry)));
}

void WorkArea::scrolled() {
    // surfacePosition answers in client-area coordinates, but the view is a child of the viewport,
    // which itself sits at SurfaceOrigin. At position 0 the view is therefore at 0; at position 10
    // and zoom 200 it lies 20 * PixelsPerMm pixels further left or up.
    view_->move(surfacePosition(horizontalBar_->value(), verticalBar_->value(), view_->zoom()) -
                SurfaceOrigin);
    drawRulers();
    viewport_->lower();
}

void WorkArea::showPointerMarkers(int x, int y, int draggedId) {
    // Design pixels from the ruler's start, then screen pixels at the zoom.
    const double factor = view_->zoom() / 100.0;
    // Widened to 64 bits before the arithmetic, so that large coordinates or scroll positions do
    // not overflow an int.
    const std::int64_t designX = static_cast<std::int64_t>(x) -
                                 static_cast<std::int64_t>(horizontalBar_->value()) * PixelsPerMm +
                                 session_.editing.rulerOffset;
    const int markerX = truncateToInt(static_cast<double>(designX) * factor);
    // While an element is dragged the marker follows its top edge, which the selection marker hugs
    // from one pixel outside.
    const std::int64_t shownY =
        draggedId > 1 ? static_cast<std::int64_t>(session_.surface.objectTop(SelectionMarkerId)) + 1 : y;
    // Unlike the horizontal position, this one takes no rulerOffset. At scroll position 0 and zoom
    // 150, a shownY of 60 puts the marker at 90.
    const int markerY = truncateToInt(
        static_cast<double>(shownY - static_cast<std::int64_t>(verticalBar_->value()) * PixelsPerMm) *
        factor);
    horizontalMarker_->move(markerX, MarkerInset);
    verticalMarker_->move(MarkerInset, markerY);
}

int WorkArea::zoom() const {
    return view_->zoom();
}

void WorkArea::setZoom(int percent) {
    zoomAround(percent, QPointF(viewport_->width() / 2.0, viewport_->height() / 2.0));
}

void WorkArea::zoomIn() {
    setZoom(steppedZoom(zoom(), 1));
}

void WorkArea::zoomOut() {
    setZoom(steppedZoom(zoom(), -1));
}

void WorkArea::zoomToActualSize() {
    setZoom(ActualSizeZoom);
}

void WorkArea::zoomWheelTurned(int steps, QPointF viewPosition) {
    // The wheel reports a point in the view, which moves as it scrolls; zoomAround expects one in
    // the viewport.
    zoomAround(steppedZoom(zoom(), steps), view_->mapTo(viewport_, viewPosition));
}

void WorkArea::zoomAround(int percent, QPointF viewportPoint) {
    const int before = zoom();
    // The design point under viewportPoint now, in design pixels.
    const QPointF view = viewportPoint - QPointF(view_->pos());
    // At zoom 50, a point 100 screen pixels into the view is design pixel 200.
    const double designX = view.x() * 100.0 / before;
    const double designY = view.y() * 100.0 / before;
    view_->setZoom(percent);
    // Read back instead of taken from percent, so that the rest works with the zoom the view
    // really has. When it has not changed, nothing moves and no signal goes out.
    const int after = zoom();
    if (after == before) {
        return;
    }
    // The scroll position, in whole millimetres, that brings the same design point nearest to
    // viewportPoint again; the bars keep it within their ranges.
    const auto scrollFor = [after](double design, double screen) {
        // For design pixel 200 to appear at screen pixel 50 at zoom 200, the viewport has to start
        // at design pixel 200 - 50 * 100 / 200 = 175, which is then turned into millimetres.
        const double millimetres = (design - screen * 100.0 / after) / PixelsPerMm;
        // Rounded first, since truncation alone could miss the point by almost a whole millimetre.
        return truncateToInt(std::round(millimetres));
    };
    {
        // The blockers end with this scope, so the bars send signals again before zoomChanged
        // reaches its listeners.
        const QSignalBlocker blockHorizontal(horizontalBar_);
        const QSignalBlocker blockVertical(verticalBar_);
        horizontalBar_->setValue(scrollFor(designX, viewportPoint.x()));
        verticalBar_->setValue(scrollFor(designY, viewportPoint.y()));
    }
    // Called even if neither bar moved, because the view's offset and the rulers depend on the
    // zoom too. The signal follows last, when view, bars and rulers agree.
    scrolled();
    emit zoomChanged(after);
}
