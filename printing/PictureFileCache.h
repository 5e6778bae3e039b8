// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/PictureDecoder.h"
#include "printing/BatchRun.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// What the picture cells of a batch may hold. A cell keeps the bytes of its picture file, so a table
// naming files over and over must not hold their bytes over and over.

// One row's pictures become one label, which holds at most twice the largest picture: as 32-bit BMP
// files, the largest kind of file a picture of that size comes in, that is two of the largest picture
// files (MaxPictureFileBytes).
inline constexpr qint64 MaxRowPictureBytes = 2 * MaxPictureFileBytes;
// The window holds every row of a table at once; beyond a gigabyte of pictures it would take the
// memory of the rest of the desktop.
inline constexpr qint64 MaxTablePictureBytes = qint64(1) << 30;

// The bounds one import or run holds its pictures to.
struct PictureByteBounds {
    qint64 row = MaxRowPictureBytes;
    qint64 table = MaxTablePictureBytes;
};

// The bytes of the distinct pictures of a row: cells sharing one file's bytes count once.
qint64 distinctPictureBytes(const BatchRow& row);

// The picture files of one import, paste or run, each read and checked once: every cell naming the
// same file (by any path leading to it) shares one copy of its bytes.
class PictureFileCache {
public:
    struct Picture {
        QByteArray bytes; // the whole file, empty unless fault is None
        PictureFault fault = PictureFault::None;
    };

    // The picture file at path: a regular file of at most MaxPictureFileBytes whose bytes decode as a
    // picture within the bound (BeyondBound for a larger file or picture).
    Picture read(const QString& path);

    // The bytes of the files read so far, each counted once.
    qint64 heldBytes() const { return heldBytes_; }
    // Forgets every file; cells that hold their bytes keep them.
    void clear();

private:
    QHash<QString, Picture> files_;
    qint64 heldBytes_ = 0;
};
