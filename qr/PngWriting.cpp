// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/PngWriting.h"

#include "qr/RasterFiles.h"

QByteArray twoColourPng(const QImage& picture) {
    if (picture.isNull() || picture.format() != QImage::Format_RGB32)
        return {};
    const RasterView view{reinterpret_cast<const std::uint32_t*>(picture.constBits()), picture.width(),
                          picture.height(), static_cast<std::size_t>(picture.bytesPerLine() / 4)};
    const std::string file = twoColourPngFile(view);
    return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}
