// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Paints toolbar icons with QPainter from plain shapes laid out on a 32 x 32 square. toolbarIcon
// wraps draw, which picks the drawing for a picture, and passes it to drawnToolbarIcon, which runs
// it on two transparent pixmaps. The drawings share one painter and may leave its pen and brush
// changed, so each sets both before its first shape. Later shapes cover earlier ones, which makes
// the order of the calls part of the picture.
constexpr int Side = 32;

const QColor Outline(0x30, 0x40, 0x50);
const QColor Blue(0x2F, 0x6F, 0xC0);
const QColor Yellow(0xF0, 0xC0, 0x40);
const QColor Green(0x3A, 0x9A, 0x50);
const QColor Paper(Qt::white);

void drawFolder(QPainter& p) {
    p.setPen(QPen(Outline, 1.5));
    p.setBrush(Yellow.darker(115));
    p.drawRect(QRectF(3, 8, 22, 18));
    p.drawRect(QRectF(3, 6, 9, 3));
    p.setBrush(Yellow);
    // The front is a parallelogram whose top edge (7 to 29) lies 4 units right of its bottom edge
    // (3 to 25). Painted over the darker back, it makes the folder look open.
    QPainterPath front;
    front.moveTo(7, 13);
    front.lineTo(29, 13);
    front.lineTo(25, 26);
    front.lineTo(3, 26);
    front.closeSubpath();
    p.drawPath(front);
}

void drawDisk(QPainter& p) {
    p.setPen(QPen(Outline, 1.5));
    p.setBrush(Blue);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(Paper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(Outline);
    p.drawRect(QRectF(18, 6, 3, 5));
    p.setBrush(Paper);
    p.drawRect(QRectF(8, 17, 16, 11));
}

// Lies along the lower right corner with its tip at (17, 29), because SaveAs paints it over the
// disk.
void drawPencil(QPainter& p) {
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(Yellow);
    QPainterPath pencil;
    pencil.moveTo(29, 15);
    pencil.lineTo(31, 17);
    pencil.lineTo(20, 28);
    pencil.lineTo(17, 29);
    pencil.lineTo(18, 26);
    pencil.closeSubpath();
    p.drawPath(pencil);
}

void drawPrinter(QPainter& p, qreal dx = 0, qreal dy = 0) {
    // The shift, pen and brush set below end at restore, so the caller's painter state comes back
    // unchanged.
    p.save();
    p.translate(dx, dy);
    p.setPen(QPen(Outline, 1.5));
    p.setBrush(Paper);
    p.drawRect(QRectF(9, 3, 14, 9));
    p.setBrush(QColor(0x90, 0x98, 0xA0));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
    p.setBrush(Paper);
    p.drawRect(QRectF(8, 19, 16, 10));
    p.setPen(QPen(Outline, 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(QRectF(24, 14, 3, 3));
    p.restore();
}

void drawBatchPrint(QPainter& p) {
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(Paper);
    p.drawRect(QRectF(14, 2, 14, 10));
    p.drawRect(QRectF(11, 4, 14, 10));
    p.save();
    p.scale(0.85, 0.85);
    // The shift counts in scaled units: the body's left edge at 3 lands at (3 + 2) * 0.85 = 4.25
    // and its top at 11 lands at (11 + 9) * 0.85 = 17, so the upper part of both sheets still
    // shows.
    drawPrinter(p, 2, 9);
    p.restore();
}

void drawLetter(QPainter& p) {
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(Paper);
    p.drawRect(QRectF(3, 3, 26, 26));
    QFont font;
    // A size in pixels follows the painter's scale, so the letter keeps its proportion to the
    // square in both pixmaps; a point size would also depend on the resolution.
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    // drawText takes its colour from the pen, not from the brush.
    p.setPen(Blue);
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("T"));
}

void drawLandscape(QPainter& p) {
    p.setPen(QPen(Outline, 1.5));
    p.setBrush(QColor(0xCF, 0xE6, 0xF8));
    p.drawRect(QRectF(3, 5, 26, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(Yellow);
    p.drawEllipse(QRectF(20, 8, 6, 6));
    p.setBrush(Green);
    QPainterPath hills;
    // The hills stand at y = 26, one unit above the frame's lower edge at 27, and stay as far from
    // its sides.
    hills.moveTo(4, 26);
    hills.lineTo(12, 14);
    hills.lineTo(18, 21);
    hills.lineTo(22, 17);
    hills.lineTo(28, 26);
    hills.closeSubpath();
    p.drawPath(hills);
}

void drawFinder(QPainter& p, qreal x, qreal y) {
    p.setPen(Qt::NoPen);
    p.setBrush(Outline);
    // Squares of 9, 6 and 3 units, each inset by 1.5 from the one before, leave a dark ring, a
    // light ring and a dark core.
    p.drawRect(QRectF(x, y, 9, 9));
    p.setBrush(Paper);
    p.drawRect(QRectF(x + 1.5, y + 1.5, 6, 6));
    p.setBrush(Outline);
    p.drawRect(QRectF(x + 3, y + 3, 3, 3));
}

void drawQrCode(QPainter& p) {
    p.setPen(QPen(Outline, 1));
    p.setBrush(Paper);
    // The half units keep the one-unit outline sharp under antialiasing: a line centred on 2.5
    // covers exactly 2 to 3.
    p.drawRect(QRectF(2.5, 2.5, 27, 27));
    // Three corners get a finder and the lower right stays free, as in a real QR code.
    drawFinder(p, 4, 4);
    drawFinder(p, 19, 4);
    drawFinder(p, 4, 19);
    p.setBrush(Outline);
    // A few data modules, enough to read as a QR code at a glance.
    const QPoint modules[] = {{15, 5},  {15, 9},  {16, 13}, {19, 15}, {23, 15}, {15, 18}, {19, 20},
                              {22, 23}, {25, 20}, {16, 25}, {26, 26}, {5, 15},  {9, 15},  {12, 16}};
    p.setPen(Qt::NoPen);
    for (const QPoint& m : modules)
        p.drawRect(QRect(m, QSize(2, 2)));
}

void drawBarcode(QPainter& p) {
    p.setPen(QPen(Outline, 1));
    p.setBrush(Paper);
    p.drawRect(QRectF(2.5, 5.5, 27, 21));
    p.setPen(Qt::NoPen);
    p.setBrush(Outline);
    // Bars and gaps take turns, starting with a bar: from x = 5 a bar of 2 reaches 7, a gap of 1
    // follows and the next bar starts at 8. The last entry is a gap and draws nothing.
    const int widths[] = {2, 1, 1, 3, 1, 2, 1, 1, 2, 1, 3, 1};
    int x = 5;
    bool bar = true;
    for (int w : widths) {
        if (bar)
            p.drawRect(QRect(x, 8, w, 16));
        x += w;
        bar = !bar;
    }
}

void drawHeadset(QPainter& p) {
    p.setPen(QPen(Blue, 3));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counterclockwise from three o'clock, so this is the
    // upper half of the circle.
    p.drawArc(QRectF(6, 4, 20, 20), 0, 180 * 16);
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(Blue);
    p.drawRoundedRect(QRectF(4, 13, 6, 10), 2, 2);
    p.drawRoundedRect(QRectF(22, 13, 6, 10), 2, 2);
    p.setPen(QPen(Outline, 1.5));
    p.setBrush(Qt::NoBrush);
    // A quarter turn from nine o'clock to six o'clock: from (10, 21) down to (18, 28), where the
    // dot below covers its end.
    p.drawArc(QRectF(10, 14, 16, 14), 180 * 16, 90 * 16);
    p.setBrush(Outline);
    p.drawEllipse(QRectF(16, 25, 4, 4));
}

void drawCart(QPainter& p) {
    p.setPen(QPen(Outline, 2));
    // Filling treats an open path as closed, so a brush left on would colour the area between the
    // cart's handle and its base.
    p.setBrush(Qt::NoBrush);
    QPainterPath cart;
    cart.moveTo(2, 6);
    cart.lineTo(7, 6);
    cart.lineTo(10, 21);
    cart.lineTo(26, 21);
    p.drawPath(cart);
    p.setBrush(Green);
    p.setPen(QPen(Outline, 1.2));
    QPainterPath basket;
    basket.moveTo(8, 9);
    basket.lineTo(29, 9);
    basket.lineTo(26, 18);
    basket.lineTo(10, 18);
    basket.closeSubpath();
    p.drawPath(basket);
    p.setBrush(Outline);
    p.drawEllipse(QRectF(10, 24, 4, 4));
    p.drawEllipse(QRectF(22, 24, 4, 4));
}

void drawSign(QPainter& p, const QString& sign, const QColor& colour) {
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(colour);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    QFont font;
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Paper);
    p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, sign);
}

void draw(QPainter& p, ToolbarPicture picture) {
    // Without a default branch, a compiler that warns about unhandled enumerators can point out a
    // new picture that has no drawing. At run time such a value paints nothing and its icon stays
    // transparent.
    switch (picture) {
    case ToolbarPicture::Open:
        drawFolder(p);
        break;
    case ToolbarPicture::Save:
        drawDisk(p);
        break;
    case ToolbarPicture::SaveAs:
        drawDisk(p);
        drawPencil(p);
        break;
    case ToolbarPicture::Print:
        drawPrinter(p);
        break;
    case ToolbarPicture::BatchPrint:
        drawBatchPrint(p);
        break;
    case ToolbarPicture::InsertText:
        drawLetter(p);
        break;
    case ToolbarPicture::InsertPicture:
        drawLandscape(p);
        break;
    case ToolbarPicture::InsertQrCode:
        drawQrCode(p);
        break;
    case ToolbarPicture::InsertBarcode:
        drawBarcode(p);
        break;
    case ToolbarPicture::Support:
        drawHeadset(p);
        break;
    case ToolbarPicture::Shop:
        drawCart(p);
        break;
    case ToolbarPicture::Help:
        drawSign(p, QStringLiteral("?"), Blue);
        break;
    case ToolbarPicture::About:
        drawSign(p, QStringLiteral("i"), Green);
        break;
    }
}

} // namespace

QIcon drawnToolbarIcon(const std::function<void(QPainter&)>& drawing, bool transposed) {
    QIcon icon;
    // Drawn at twice the size as well, so that high-density screens get sharp lines.
    for (int scale : {1, 2}) {
        QPixmap pixmap(Side * scale, Side * scale);
        // A new pixmap's content is undefined until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // The matrix swaps x and y, and the final true combines it with the scale instead of
        // replacing it: at scale 2 the point (10, 4) becomes (4, 10) and lands on pixel (8, 20).
        if (transposed)
            painter.setTransform(QTransform(0, 1, 1, 0, 0, 0), true);
        // Runs once for each scale, so the drawing must give the same picture every time and must
        // leave the painter active.
        drawing(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon toolbarIcon(ToolbarPicture picture) {
    return drawnToolbarIcon([picture](QPainter& painter) { draw(painter, picture); });
}
