// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files from outside (overlay and backdrop pictures of the QR generator) as arbitrary bytes:
// no crash, no read outside a buffer, no picture beyond the size bound.
#include "qr/PictureCodec.h"
#include "qr/QrGenerator.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QImage bitmap = pictureToBitmap(bytes, 0, 0);
    if (!bitmap.isNull() && !pictureSizeAllowed(bitmap.width(), bitmap.height()))
        std::abort();
    if (const std::optional<QByteArray> png = convertPicture(bytes, PictureFormat::Png)) {
        if (pictureToBitmap(*png).size() != bitmap.size())
            std::abort();
    }

    static QrGenerator generator;
    if (!generator.encodeText(QByteArray("ABC"), 1, 1, 4, {}, {}, {}, bytes))
        std::abort();
    const QByteArray picture = generator.renderPicture(64, 4, bytes, 80, 72, 3, -2, true);
    if (!picture.isEmpty() && pictureToBitmap(picture).isNull())
        std::abort();
    return 0;
}
