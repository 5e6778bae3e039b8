// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PictureFileCache.h"

#include "base/FileInput.h"

#include <QFileInfo>

#include <unordered_set>

qint64 distinctPictureBytes(const BatchRow& row) {
    std::unordered_set<const char*> counted;
    qint64 bytes = 0;
    for (const BatchCell& cell : row) {
        if (cell.isPicture && !cell.picture.isEmpty() && counted.insert(cell.picture.constData()).second)
            bytes += cell.picture.size();
    }
    return bytes;
}

PictureFileCache::Picture PictureFileCache::read(const QString& path) {
    // Links and relative paths that lead to one file are one file.
    const QString key = QFileInfo(path).canonicalFilePath();
    if (key.isEmpty())
        return {QByteArray(), PictureFault::NoFile};
    if (const auto known = files_.constFind(key); known != files_.constEnd())
        return *known;
    Picture picture;
    FileInput file = readInputFile(key, MaxPictureFileBytes);
    if (file.fault == FileInputFault::TooLarge) {
        picture.fault = PictureFault::BeyondBound;
    } else if (file.fault != FileInputFault::None) {
        picture.fault = PictureFault::NoFile;
    } else {
        // Decoded once to know that the runs can draw it; only the file's bytes are kept.
        picture.fault = decodePicture(file.bytes, PictureOrientation::Upright).fault;
        if (picture.fault == PictureFault::None)
            picture.bytes = std::move(file.bytes);
    }
    heldBytes_ += picture.bytes.size();
    files_.insert(key, picture);
    return picture;
}

void PictureFileCache::clear() {
    files_.clear();
    heldBytes_ = 0;
}
