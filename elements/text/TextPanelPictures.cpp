// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/TextPanelPictures.h"

#include <QFont>
#include <QPainter>

namespace {

// Draws the small pictures of the text panel's buttons and shows them in a button widget. Each
// picture starts from the same grey face, gets a letter or a block of lines, and last, when
// highlighted, a frame. A button renders both its versions once when it is built; after that,
// changing its state only selects which of the two is painted.
const QColor ButtonFace(240, 240, 240);
const QColor Ink(32, 32, 32);

void drawLetter(QPainter& painter, const QString& letter, bool bold, bool italic, bool underline) {
    QFont font;
    // A size in pixels keeps the letter in proportion to the fixed-size picture, whatever the
    // screen's resolution.
    font.setPixelSize(16);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    painter.setFont(font);
    painter.setPen(Ink);
    painter.drawText(QRect(0, 0, PictureButtonSide, PictureButtonSide), Qt::AlignCenter, letter);
}

// Four lines of alternating length, lined up on the side they stand for, like a paragraph set that way.
void drawAlignedLines(QPainter& painter, Qt::Alignment side) {
    constexpr int Margin = 4;
    constexpr int Span = PictureButtonSide - 2 * Margin;
    // Without a pen each rectangle fills exactly its length by 2 pixels; an outline would make it
    // larger.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    for (int row = 0; row < 4; ++row) {
        // Span is 24 - 2 * 4 = 16, so the rows are 16, 10, 16 and 10 long. A short row starts at 4
        // when left-aligned, at 7 when centred and at 10 when right-aligned.
        const int length = row % 2 == 0 ? Span : 10;
        int left = Margin;
        if (side == Qt::AlignHCenter) {
            left = (PictureButtonSide - length) / 2;
        } else if (side == Qt::AlignRight) {
            left = PictureButtonSide - Margin - length;
        }
        painter.drawRect(left, 5 + row * 4, length, 2);
    }
}

} // namespace

QImage textPanelPicture(TextPanelPicture which, bool highlighted) {
    QImage picture(PictureButtonSide, PictureButtonSide, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill has to come before any drawing.
    picture.fill(ButtonFace);
    QPainter painter(&picture);
    switch (which) {
    case TextPanelPicture::Bold:
        drawLetter(painter, QStringLiteral("B"), true, false, false);
        break;
    case TextPanelPicture::Italic:
        drawLetter(painter, QStringLiteral("I"), false, true, false);
        break;
    case TextPanelPicture::Underline:
        drawLetter(painter, QStringLiteral("U"), false, false, true);
        break;
    case TextPanelPicture::AlignLeft:
        drawAlignedLines(painter, Qt::AlignLeft);
        break;
    case TextPanelPicture::AlignCentre:
        drawAlignedLines(painter, Qt::AlignHCenter);
        break;
    case TextPanelPicture::AlignRight:
        drawAlignedLines(painter, Qt::AlignRight);
        break;
    }
    if (highlighted) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(HighlightFrameColour, 1));
        // A one-pixel outline covers one pixel more than the given width and height, hence the - 1
        // to stay within the picture.
        painter.drawRect(0, 0, PictureButtonSide - 1, PictureButtonSide - 1);
    }
    return picture;
}

PictureButton::PictureButton(TextPanelPicture which, QWidget* parent)
    : QAbstractButton(parent), plainPicture_(textPanelPicture(which, false)),
      highlightedPicture_(textPanelPicture(which, true)) {
    setFixedSize(PictureButtonSide, PictureButtonSide);
    // Tab and Space reach it as any button; a click leaves the focus where it was, as before.
    setFocusPolicy(Qt::TabFocus);
}

// A click does not change the highlight by itself; the owner sets it here. A repaint is requested
// only on a real change, so the owner may set all buttons each time.
void PictureButton::setHighlighted(bool highlighted) {
    if (highlighted_ != highlighted) {
        highlighted_ = highlighted;
        update();
    }
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture());
    if (hasFocus()) {
        // Dotted and two pixels in, so that the highlight frame on the edge stays as it is.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // The side is 24 - 1 - 4 = 19, so the outline runs from pixel 2 to pixel 21, leaving two
        // pixels free on each edge.
        painter.drawRect(FocusInset, FocusInset, PictureButtonSide - 1 - 2 * FocusInset,
                         PictureButtonSide - 1 - 2 * FocusInset);
    }
}
