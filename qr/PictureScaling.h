// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// A plain stretch of a 32-bit bitmap to width x height: enlarging repeats source pixels in order;
// reducing merges every source pixel that falls on one destination pixel by bitwise AND, so dark
// modules survive at the expense of light ones. A null image when the size is out of bounds.
QImage stretchBitmap(const QImage& source, int width, int height);

// Copies top unscaled onto base with its top-left corner at (x, y), clipped to base.
void drawBitmapAt(QImage& base, const QImage& top, qint64 x, qint64 y);

// The same operations on BMP file bytes (the form pictures travel in): the picture stretched to
// width x height, and base with top drawn centred on it, displaced by (dx, dy). Empty bytes when the
// source cannot be decoded or the size is out of bounds.
QByteArray scalePicture(const QByteArray& bmp, int width, int height);
QByteArray overlayCentred(const QByteArray& base, const QByteArray& top, int dx, int dy);

// Where top goes when centred on base and displaced by (dx, dy); halves are truncated toward zero.
qint64 centredOrigin(int baseLength, int topLength, int displacement);
