// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PictureDecoder.h"

#include "base/FileInput.h"
#include "base/PngStructure.h"

#include <QBuffer>
#include <QImageReader>

namespace {

bool startsAsPng(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1A\n"));
}

bool sizeFits(QSize size, std::int64_t maxPixels) {
    return size.isValid() && pictureSizeAllowed(size.width(), size.height()) &&
           std::int64_t(size.width()) * size.height() <= maxPixels;
}

// No picture coder packs more pixels into a byte than this: LZW's longest strings give a GIF under 2 800
// pixels a byte, and JPEG's emptiest blocks far fewer. A small file that announces a huge picture (a GIF
// whose logical screen is mostly background, 75 bytes for 48 million pixels) would only cost seconds of
// decoding and filling; PNG has a check of its own that inflates what it holds.
constexpr std::int64_t MostPixelsPerByte = 4096;
// Below this, any picture decodes in a moment, whatever its file holds.
constexpr std::int64_t AlwaysPlausiblePixels = 4 * 1000 * 1000;

// Qt's GIF reader announces the first frame's size but fills the whole logical screen the header
// declares, which may be far larger: the screen is what decoding costs.
QSize gifLogicalScreen(const QByteArray& bytes) {
    if (bytes.size() < 10 || !(bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")))
        return {};
    const auto byte = [&bytes](int i) { return static_cast<int>(static_cast<unsigned char>(bytes[i])); };
    return QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8);
}

bool plausibleForItsBytes(QSize announced, qsizetype bytes) {
    const std::int64_t pixels = static_cast<std::int64_t>(announced.width()) * announced.height();
    return pixels <= AlwaysPlausiblePixels || pixels <= static_cast<std::int64_t>(bytes) * MostPixelsPerByte;
}

// The size the picture will have once read: turned a quarter when its orientation is applied.
QSize announcedSize(QImageReader& reader) {
    const QSize stored = reader.size();
    if (reader.autoTransform() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        return stored.transposed();
    return stored;
}

} // namespace

DecodedPicture decodePicture(const QByteArray& bytes, PictureOrientation orientation, const char* format,
                             std::int64_t maxPixels) {
    const DecodedPicture notAPicture{{}, PictureFault::NotAPicture};
    if (bytes.isEmpty())
        return notAPicture;
    const bool png = startsAsPng(bytes) || (format != nullptr && qstricmp(format, "png") == 0);
    // The plain PNG a document keeps its pictures in is checked and decoded with one inflation.
    if (png && (format == nullptr || qstricmp(format, "png") == 0)) {
        if (std::optional<QImage> plain = decodePlainPng(bytes, maxPixels))
            return {*std::move(plain), PictureFault::None};
    }
    if (png && !pngStructureIsSafe(bytes))
        return notAPicture;
    // Set on every call: the limit is shared by every reader of the process.
    QImageReader::setAllocationLimit(PictureAllocationLimitMb);
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return notAPicture;
    QImageReader reader(&buffer, format);
    if (format != nullptr)
        reader.setAutoDetectImageFormat(false); // a named format is that format or nothing
    else
        reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(orientation == PictureOrientation::Upright);
    // The announced size is read from the header, before anything is allocated for the pixels.
    const QSize announced = announcedSize(reader).expandedTo(gifLogicalScreen(bytes));
    if (!announced.isValid())
        return notAPicture;
    if (!sizeFits(announced, maxPixels))
        return {{}, PictureFault::BeyondBound};
    if (!png && !plausibleForItsBytes(announced, bytes.size()))
        return notAPicture;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return notAPicture;
    if (!sizeFits(image.size(), maxPixels))
        return {{}, PictureFault::BeyondBound};
    return {image, PictureFault::None};
}

QImage decodeBoundedPicture(const QByteArray& bytes, const char* format, std::int64_t maxPixels) {
    return decodePicture(bytes, PictureOrientation::AsStored, format, maxPixels).picture;
}

DecodedPicture readPictureFile(const QString& path, PictureOrientation orientation) {
    const FileInput file = readInputFile(path, MaxPictureFileBytes);
    switch (file.fault) {
    case FileInputFault::None:
        break;
    case FileInputFault::NoFile:
        return {{}, PictureFault::NoFile};
    case FileInputFault::TooLarge:
        return {{}, PictureFault::BeyondBound};
    }
    return decodePicture(file.bytes, orientation);
}

QImage readBoundedPictureFile(const QString& path) {
    return readPictureFile(path, PictureOrientation::AsStored).picture;
}
