// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/CodeSymbol.h"
#include "elements/PrintableModule.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <QSize>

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

// A QR symbol drawn into a box of the output's pixels (the design's, or a printer's dots): every module
// the same whole number of pixels, the most that fit inside a light margin of two pixels, the symbol
// centred; the box's pixels around it white. Below minimumModulePixels a module there is no picture but
// the smallest side (in the box's pixels) that gives that many.
struct QrDrawing {
    QImage picture;                // null when there is none
    std::int32_t smallestSide = 0; // > 0: the box was too small; the smallest side that works
    std::int32_t modulePixels = 0;
};
QrDrawing drawQrSymbol(const CodeSymbol& symbol, QSize box, std::int32_t minimumModulePixels);

// The element's picture: its symbol drawn into size x size design pixels as above. Below two pixels a
// module no scanner reads the printed symbol reliably: such a size gives no picture but the smallest
// size that works. A batch row's code is drawn the same way, at the width the element shows.
struct QrRendering {
    QImage picture;                // null when there is none
    std::int32_t smallestSide = 0; // > 0: the size was too small; the smallest side in pixels
};
inline constexpr int QrMinimumModulePixels = 2;
QrRendering renderQrElement(QrGenerator& generator, const QString& content, std::int32_t sizePixels);

// The smallest side in design pixels, from sizePixels up, at which the content's element picture also
// prints with modules of at least the printable module's dots on the label printer; sizePixels itself
// when it does. 0 when the content fits no symbol.
std::int32_t smallestPrintableQrSide(QrGenerator& generator, const QString& content, std::int32_t sizePixels,
                                     const PrintableModule& printable);

// The length counter of the panel: the content's bytes in the system code page (a Chinese character
// counts 2), shown as the number, or beyond 120 as "已超出范围 " and the excess.
inline constexpr int QrAdvisedBytes = 120;
int qrContentBytes(const QString& content);
QString qrLengthCounterText(int bytes);
