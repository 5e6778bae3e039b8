// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/PictureBound.h"

#include <QtGlobal>

#include <cstdint>

struct SurfaceContent;

// What a label document may hold, so that a file from outside cannot fill memory. The reader refuses
// anything beyond it, and everything that adds pixels to the label checks against the same figures
// before the element is placed, so every label the program can save opens again.

// The whole file: six lines of paper and margins and one line of encoded surface content.
inline constexpr qint64 MaxDocumentBytes = qint64(64) << 20;
// The pixels of all pictures of the surface together, as they are decoded: twice the largest picture,
// so a small file can never claim an unbounded amount of memory.
inline constexpr std::int64_t MaxDocumentPixels = 2 * MaxPicturePixels;
// The room kept for the six geometry lines; a decimal is written in fewer than 512 characters.
inline constexpr qint64 MaxGeometryLineBytes = 512 + 2;
inline constexpr qint64 GeometryReserveBytes = 6 * MaxGeometryLineBytes;
// The encoded line takes four characters for every three bytes of surface content.
inline constexpr qint64 MaxSurfaceStateBytes = (MaxDocumentBytes - GeometryReserveBytes) / 4 * 3;

// Whether a surface holding content can be saved and opened again: every picture within the picture
// bound, all of them within MaxDocumentPixels, and the saved form within MaxSurfaceStateBytes. Large
// pictures are encoded to measure them; their sizes are remembered, so checking a label again after a
// small change costs little.
bool surfaceContentFitsDocument(const SurfaceContent& content);
