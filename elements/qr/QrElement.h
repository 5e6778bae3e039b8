// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/CodeSymbol.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

class QrGenerator;

// The QR code of a label: the generator's PNG of the content's UTF-8 bytes at level L, the smallest
// version that holds them, the encoder's default mask, black on white with a one-module light margin,
// size x size pixels. Empty bytes when the content does not fit any symbol or the size is beyond the
// picture bound. The generator's two calls are made in a row, as it requires.
QByteArray qrPicture(QrGenerator& generator, const QString& content, std::int32_t sizePixels);

// The content's symbol as the element encodes it (the fixed parameters above), read from the
// generator's modules: a square grid without quiet zones (the element's picture keeps two light pixels
// around it instead). Empty when the content fits no symbol.
CodeSymbol qrElementSymbol(QrGenerator& generator, const QString& content);

// The generator's light margin cut down to two white pixels: the first dark pixel in column order
// moves to (2, 2), and the square is cut two pixels right of the last dark pixel of row 2. A picture
// without a dark pixel stays as it is.
QImage trimQrSymbol(const QImage& symbol);

// The element's picture: the trimmed symbol stretched back to size x size with hard-edged modules.
// Below two pixels a module no scanner reads the printed symbol reliably: such a size gives no
// picture but the smallest size that works.
struct QrRendering {
    QImage picture;                // null when there is none
    std::int32_t smallestSide = 0; // > 0: the size was too small; the smallest side in pixels
};
inline constexpr int QrMinimumModulePixels = 2;
QrRendering renderQrElement(QrGenerator& generator, const QString& content, std::int32_t sizePixels);

// The generator's whole symbol, light margin and all, untrimmed, as a picture of size x size: what a
// batch row puts in place of a designed code. Null when the content fits no symbol, or when the size
// gives fewer than minimumModulePixels a module.
QImage wholeQrSymbol(QrGenerator& generator, const QString& content, std::int32_t sizePixels,
                     int minimumModulePixels = 0);

// The length counter of the panel: the content's bytes in the system code page (a Chinese character
// counts 2), shown as the number, or beyond 120 as "已超出范围 " and the excess.
inline constexpr int QrAdvisedBytes = 120;
int qrContentBytes(const QString& content);
QString qrLengthCounterText(int bytes);
