// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>

// The trimming of a barcode drawing and the arithmetic of the option "条形码放大". White is exactly
// 0xFFFFFF; every other colour counts as drawn.

// The drawing of a W x H capture with its white border taken away: a one-pixel white border stays on
// the left and at the top, the right-most drawn column of the third row turns white and one white row
// follows the lowest drawn pixel. Column 0 and row 0 are never looked at, the last two columns and rows
// are dropped. A null image when the capture holds nothing to trim to.
QImage trimBarcodeCapture(const QImage& capture);

// Where an enlarged drawing goes: the trimmed drawing stretched, keeping its proportions, until it fills
// the box in one direction (drawing, placed at 0,0), and the picture around it, 2 pixels longer than
// the drawing in the other direction.
struct EnlargedLayout {
    QSize drawing;
    QSize picture;
};
EnlargedLayout enlargedLayout(QSize trimmed, QSize box);

// Where the bars of a trimmed drawing lie: modules of modulePixels each from column 1 on.
struct TrimmedBars {
    std::int32_t modules = 0;
    std::int32_t modulePixels = 0;
};

// The trimmed drawing enlarged into the box by the layout above. A plain stretch by a fraction would
// give some modules one pixel more than others, and at one or two pixels per module that changes which
// bar is narrow and which is wide. So the rows are stretched as they are, and the columns module by
// module: every module becomes the same whole number of pixels, the widest that fits the stretched
// width, the columns of each module (and of the text beneath) repeated evenly, and what is left over
// stays white on both sides. A null image when the bars do not fit the drawing or the picture would
// exceed the picture bound.
// Where the bars of an enlarged drawing lie: from column left on, modulePixels a module, in a drawing
// height rows high.
struct EnlargedBars {
    std::int32_t left = 0;
    std::int32_t modulePixels = 0;
    std::int32_t height = 0;
};
QImage enlargeTrimmedBarcode(const QImage& trimmed, QSize box, TrimmedBars bars,
                             EnlargedBars* placed = nullptr);
