// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QImage>

#include <cstdint>
#include <optional>

// Whether a PNG file may be handed to an image decoder: the work and memory of decoding it stay in
// proportion to its own bytes and its pixels, whatever its chunks claim.
//
// Refused: a missing signature; a first chunk that is not a sound IHDR (size, bit depth and colour
// type that libpng accepts); a chunk whose length runs past the end of the file or beyond 2^31 - 1;
// no IDAT or no IEND; image data that is compressed larger than its pixels need, or that inflates to
// more; compressed text and colour profiles (zTXt, compressed iTXt, iCCP) that inflate to more than
// a small amount. Checksums are not checked, and bytes after IEND are ignored, as decoders do.
bool pngStructureIsSafe(QByteArrayView png);

// The plain PNG a label's pictures are kept as (8 bits a channel, grey, RGB or RGB with alpha, not
// interlaced, sound checksums, no chunk but pHYs beside the image data), decoded with the one
// inflation that also bounds it: a QImage as Qt's reader makes it (Format_Grayscale8, Format_RGB32
// or Format_ARGB32, the density of pHYs). Nothing for any other PNG, one beyond maxPixels or
// the size bound, or one whose image data does not inflate to exactly its rows: those go the
// general way, checked by pngStructureIsSafe and decoded by Qt's reader, which gives the same
// pixels at twice the inflating.
std::optional<QImage> decodePlainPng(QByteArrayView png, std::int64_t maxPixels);
