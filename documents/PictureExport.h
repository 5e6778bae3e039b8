#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

enum class ExportFormat { Png, Jpeg };

// The format named by the text after the last "." of the file name, compared exactly: "png" and
// "jpg" only. A name without a dot is all extension and names no format.
std::optional<ExportFormat> exportFormatOfFileName(const QString& path);

// A captured picture encoded as a file of that format; empty bytes when it cannot be encoded (an empty
// capture, a codec that fails).
QByteArray encodePicture(const QImage& picture, ExportFormat format);
