// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ArrangeIcons.h"

#include "app/ToolbarIcons.h"

#include <QPainter>

#include <functional>

namespace {

// Paints the icons of the alignment and distribution buttons in code. Each arrangeIcon overload
// picks a paint function for the horizontal picture and hands it to drawnToolbarIcon, with a flag
// that is true for the vertical counterpart. The painters set the pen and brush they need before
// drawing, so nothing depends on the painter's earlier state, and the pictures are laid out around
// x = 16.
const QColor Guide(0x2F, 0x6F, 0xC0);
const QColor Bar(0x70, 0x78, 0x80);
const QColor Label(0x30, 0x40, 0x50);

// Every picture is drawn for its horizontal form: bars stacked one above the other, lined up along x.
// The vertical forms are the same picture mirrored across the diagonal.
using Drawing = std::function<void(QPainter&)>;

void drawBars(QPainter& p, qreal firstLeft, qreal secondLeft) {
    p.setPen(Qt::NoPen);
    p.setBrush(Bar);
    p.drawRect(QRectF(firstLeft, 7, 20, 7));
    p.drawRect(QRectF(secondLeft, 18, 12, 7));
}

void drawGuide(QPainter& p, qreal x, Qt::PenStyle style = Qt::SolidLine) {
    p.setPen(QPen(Guide, 2, style, Qt::FlatCap));
    p.drawLine(QPointF(x, 3), QPointF(x, 29));
}

void drawOnLabel(QPainter& p) {
    p.setPen(QPen(Label, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2, 5, 28, 22), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Bar);
    p.drawRect(QRectF(9, 12, 14, 8));
    // Drawn last so that the dashed line lies over the bar, which is centred on it (9 + 14 / 2 =
    // 16).
    drawGuide(p, 16, Qt::DashLine);
}

void drawSpread(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Bar);
    p.drawRect(QRectF(3, 8, 6, 16));
    p.drawRect(QRectF(13, 12, 6, 10));
    p.drawRect(QRectF(23, 6, 6, 20));
    p.setPen(QPen(Guide, 1.5));
    // Ticks stand at the facing edges of neighbouring bars: the first ends at 3 + 6 = 9, the
    // second spans 13 to 19, the third starts at 23. Both gaps are therefore 4 wide.
    for (const qreal x : {9.0, 13.0, 19.0, 23.0}) {
        p.drawLine(QPointF(x, 28), QPointF(x, 31));
    }
    p.drawLine(QPointF(9, 29.5), QPointF(13, 29.5));
    p.drawLine(QPointF(19, 29.5), QPointF(23, 29.5));
}

} // namespace

QIcon arrangeIcon(Alignment alignment) {
    switch (alignment) {
    case Alignment::Left:
    case Alignment::Top:
        return drawnToolbarIcon(
            [](QPainter& p) {
                drawBars(p, 5, 5);
                drawGuide(p, 4);
            },
            alignment == Alignment::Top);
    case Alignment::Centre:
    case Alignment::Middle:
        return drawnToolbarIcon(
            [](QPainter& p) {
                // Both bars share the guide's centre: 6 + 20 / 2 = 16 and 10 + 12 / 2 = 16.
                drawBars(p, 6, 10);
                drawGuide(p, 16);
            },
            alignment == Alignment::Middle);
    case Alignment::Right:
    case Alignment::Bottom:
        return drawnToolbarIcon(
            [](QPainter& p) {
                // Right edges meet at 7 + 20 = 15 + 12 = 27, where the 2 wide guide at 28 begins.
                drawBars(p, 7, 15);
                drawGuide(p, 28);
            },
            alignment == Alignment::Bottom);
    case Alignment::LabelCentreHorizontal:
    case Alignment::LabelCentreVertical:
        return drawnToolbarIcon(drawOnLabel, alignment == Alignment::LabelCentreVertical);
    }
    return {};
}

QIcon arrangeIcon(Distribution distribution) {
    return drawnToolbarIcon(drawSpread, distribution == Distribution::Vertical);
}
