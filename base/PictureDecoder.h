// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/PictureBound.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

// The one way the program turns picture bytes from outside (files, documents, templates) into pixels,
// with bounded memory and work: a picture of up to 32 bits a pixel within the size bound decodes, no
// larger one is allocated, and no PNG makes decoding take far more than its pixels need.

// The largest picture file read from disk: a 32-bit BMP of the largest picture fits.
inline constexpr qint64 MaxPictureFileBytes = qint64(256) << 20;

// Qt's image readers refuse to allocate more than this many MiB for one picture. Their default is
// below a 32-bit picture of the size bound, so the program's own pictures would not open again.
inline constexpr int PictureAllocationLimitMb = int((MaxPicturePixels * 4 + (1 << 20) - 1) >> 20) + 8;

// Whether a picture comes out as its pixels are stored or as it is meant to be seen: a camera stores a
// photo taken upright sideways and says so in its EXIF orientation. Pictures the program wrote itself
// carry no orientation, so only pictures chosen by the user are turned upright.
enum class PictureOrientation { AsStored, Upright };

// Why a picture did not decode: no regular file to read, bytes that are no picture Qt reads, or a
// picture whose header announces more pixels than the bound or maxPixels (refused before decoding).
enum class PictureFault { None, NoFile, NotAPicture, BeyondBound };

struct DecodedPicture {
    QImage picture; // null unless fault is None
    PictureFault fault = PictureFault::None;
};

// Decodes a picture in its own pixel format, null when the bytes are not a picture of that format (any
// format Qt reads when none is named), or announce or decode to more than maxPixels or the size bound.
// A PNG must also pass pngStructureIsSafe before any decoder sees it. Upright pictures are measured
// against the bound in their turned size.
DecodedPicture decodePicture(const QByteArray& bytes, PictureOrientation orientation,
                             const char* format = nullptr, std::int64_t maxPixels = MaxPicturePixels);
QImage decodeBoundedPicture(const QByteArray& bytes, const char* format = nullptr,
                            std::int64_t maxPixels = MaxPicturePixels);

// Reads a picture file: only a regular file (after following links) of at most MaxPictureFileBytes is
// opened, never a device or a pipe, which could block or never end. A larger file counts as beyond
// the bound: even a 32-bit BMP of the largest picture is smaller. Null when anything fails.
DecodedPicture readPictureFile(const QString& path, PictureOrientation orientation);
QImage readBoundedPictureFile(const QString& path);
