// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

// Whether a PNG file may be handed to an image decoder: the work and memory of decoding it stay in
// proportion to its own bytes and its pixels, whatever its chunks claim.
//
// Refused: a missing signature; a first chunk that is not a sound IHDR (size, bit depth and colour
// type that libpng accepts); a chunk whose length runs past the end of the file or beyond 2^31 - 1;
// no IDAT or no IEND; image data that is compressed larger than its pixels need, or that inflates to
// more; compressed text and colour profiles (zTXt, compressed iTXt, iCCP) that inflate to more than
// a small amount. Checksums are not checked, and bytes after IEND are ignored, as decoders do.
bool pngStructureIsSafe(QByteArrayView png);
