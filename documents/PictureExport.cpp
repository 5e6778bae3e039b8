// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PictureExport.h"

#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "documents/CheckedLabelFile.h"
#include "documents/LabelFileFormat.h"

#include <QFileInfo>

std::optional<ExportFormat> exportFormatOfFileName(const QString& path) {
    const QString fileName = QFileInfo(path).fileName();
    const QString extension = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    if (extension == QLatin1String("png"))
        return ExportFormat::Png;
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return ExportFormat::Jpeg;
    return std::nullopt;
}

std::optional<QString> exportDocumentPicture(const QString& documentPath, const QString& picturePath,
                                             const std::function<QImage(LabelSession&)>& picture) {
    const std::optional<ExportFormat> format = exportFormatOfFileName(picturePath);
    if (!format)
        return QStringLiteral("%1: the picture file must end in .png, .jpg, .jpeg or .pdf").arg(picturePath);
    LabelFileReading reading = readLabelFileChecked(documentPath, LabelGeometry{});
    if (!reading.file)
        return labelFileRefusalLine(reading.refusal, documentPath);
    std::optional<CheckedLabelFile>& checked = reading.file;
    LabelSession session;
    session.geometry = checked->geometry;
    DesignSurface& surface = session.surface;
    const QSize size(surfaceWidthPixels(checked->geometry), surfaceHeightPixels(checked->geometry));
    surface.setSize(size);
    surface.loadContent(std::move(checked->surface));
    hideSelectionMarker(surface);
    const QByteArray bytes = encodeLabelPicture(
        picture ? picture(session) : surface.captureRegion(0, 0, size.width(), size.height()), *format);
    if (bytes.isEmpty())
        return QStringLiteral("%1: the picture cannot be made").arg(picturePath);
    QString reason;
    if (!writeFileAtomically(picturePath, bytes, &reason))
        return QStringLiteral("%1: cannot be written: %2").arg(picturePath, reason);
    return std::nullopt;
}
