// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>

// What a printer makes of the page: its dots per inch, and whether it has only black dots (a thermal
// label printer) or prints grey and colour.
struct PrinterRaster {
    int dotsPerInch = 300;
    bool monochrome = false;
};

// The dots whose centres lie in [from, from + length) tenths of a millimetre, as the first dot and
// the count: dot i covers [i, i + 1) x 254 / dotsPerInch tenths, counted from the page's edge.
struct DotSpan {
    std::int64_t first = 0;
    std::int64_t count = 0;
};
DotSpan dotSpan(std::int64_t from, std::int64_t length, int dotsPerInch);

// A picture as the printer's own dots, for the part of the page it covers: dot (0, 0) of the image is
// dot topLeft of the page, counted from the page's top-left corner at dotsPerInch.
struct PrinterDots {
    QImage image; // Format_Mono (index 0 black, 1 white) for a monochrome printer, else Format_RGB32
    QPoint topLeft;
    int dotsPerInch = 0;
};

// The picture stretched to the rectangle of the page (tenths of a millimetre) and turned into dots
// of the printer, so that the printing system only has to copy them and never resamples.
//
// A label's picture has 10 pixels a millimetre; a printer of 203 dpi has 8 dots a millimetre, one of
// 300 dpi 11.8. Smoothing from one grid to the other would turn the edges of bars and modules into
// grey, which a thermal printer dithers into ragged edges or drops. Instead every dot whose centre
// lies in the rectangle takes the one pixel under its centre (see sampledDots). A picture that
// already has one pixel for every dot of the rectangle is taken as it is. A monochrome printer gets
// black for every dot darker than middle grey (anti-aliased text included) and white for the rest.
//
// dotsPerInch is lowered only where the printer's resolution would make the part larger than the
// picture bound. A null image when the rectangle or the picture is empty.
PrinterDots printerDots(const QImage& picture, const QRect& tenths, const PrinterRaster& printer);

// A rectangle of the page in tenths of a millimetre, wide enough for any object's place and size.
struct TenthsRect {
    std::int64_t left = 0, top = 0, width = 0, height = 0;
};

// The dots of a window of the page (across x down, inside the dot spans of the rectangle) for the
// picture stretched to the rectangle: each dot the pixel under its centre, so each edge lands on the
// dot boundary nearest to its true place and no bar or module at least a dot wide vanishes. The
// picture's own format (alpha included) is kept; null when the window is empty.
QImage sampledDots(const QImage& picture, const TenthsRect& tenths, const DotSpan& across,
                   const DotSpan& down, int dotsPerInch);

// The dots black where darker than middle grey, else white: Format_Mono, index 0 black.
QImage monochromeDots(const QImage& dots);
