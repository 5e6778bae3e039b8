#include "platform/PictureEncoding.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

// Labels carry thin bars and small text; a high quality keeps their edges readable in a JPEG.
constexpr int JpegQuality = 95;

} // namespace

QByteArray encodePicture(const QImage& picture, ExportFormat format) {
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer,
                        format == ExportFormat::Png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    if (format == ExportFormat::Jpeg)
        writer.setQuality(JpegQuality);
    // JPEG has no alpha channel; a capture is opaque anyway, so drop it rather than let the codec guess.
    const QImage opaque =
        format == ExportFormat::Jpeg ? picture.convertToFormat(QImage::Format_RGB32) : picture;
    if (!writer.write(opaque))
        return {};
    return bytes;
}
