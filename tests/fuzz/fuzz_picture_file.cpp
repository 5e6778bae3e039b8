// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a picture file chosen for a picture element, read the way the picture panel reads
// it: from a regular file, upright by its EXIF orientation, its size checked from the header before
// decoding. No crash, no read outside a buffer, no picture beyond the size bound; reading the file
// and decoding its bytes agree, and whatever loads renders at a chosen size and previews inside the
// panel.
#include "elements/picture/PictureElement.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_picture_file";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qInstallMessageHandler(silence);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static QTemporaryDir* folder = new QTemporaryDir;
    static const QString path = folder->filePath(QStringLiteral("chosen.jpg"));

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }

    const DecodedPicture read = readElementPicture(path);
    if ((read.fault == PictureFault::None) == read.picture.isNull())
        std::abort();
    const DecodedPicture decoded = decodePicture(bytes, PictureOrientation::Upright);
    if (decoded.fault != read.fault || decoded.picture.size() != read.picture.size())
        std::abort();
    if (read.fault != PictureFault::None)
        return 0;

    const QSize pictureSize = read.picture.size();
    if (!pictureSizeAllowed(pictureSize.width(), pictureSize.height()))
        std::abort();
    const QRect preview = picturePreviewGeometry(pictureSize.width(), pictureSize.height());
    if (!QRect(0, 0, 200, 200).contains(preview) || preview.width() < 0 || preview.height() < 0)
        std::abort();
    const PictureRendering rendering =
        renderPictureElement({path, QStringLiteral("1.6"), QStringLiteral("0.9")});
    if (rendering.fault != PictureRenderFault::None || rendering.picture.size() != QSize(16, 9))
        std::abort();
    return 0;
}
