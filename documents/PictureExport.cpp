#include "documents/PictureExport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

namespace {

// Labels carry thin bars and small text; a high quality keeps their edges readable in a JPEG.
constexpr int JpegQuality = 95;

} // namespace

std::optional<ExportFormat> exportFormatOfFileName(const QString& path) {
    const QString fileName = QFileInfo(path).fileName();
    const QString extension = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1);
    if (extension == QLatin1String("png"))
        return ExportFormat::Png;
    if (extension == QLatin1String("jpg"))
        return ExportFormat::Jpeg;
    return std::nullopt;
}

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
