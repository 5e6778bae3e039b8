// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DocumentPdf.h"

#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "documents/CheckedLabelFile.h"
#include "printing/LabelFields.h"
#include "printing/LabelPdf.h"
#include "qr/QrGenerator.h"

#include <QFileInfo>

std::optional<QString> exportDocumentPdf(const QString& documentPath, const QString& pdfPath) {
    LabelFileReading reading = readLabelFileChecked(documentPath, LabelGeometry{});
    if (!reading.file)
        return labelFileRefusalLine(reading.refusal, documentPath);
    LabelSession session;
    session.geometry = reading.file->geometry;
    // Texts are drawn as the designer draws them on this system's canvas.
    session.geometry.fontCalibration = measureFontCalibration(session.canvas);
    session.surface.setSize(
        QSize(surfaceWidthPixels(session.geometry), surfaceHeightPixels(session.geometry)));
    session.surface.loadContent(std::move(reading.file->surface));
    hideSelectionMarker(session.surface);
    QrGenerator generator;
    LabelPdf pdf(pdfPath, QFileInfo(documentPath).completeBaseName());
    {
        // Date and time fields show the day of the export, as the picture export shows them.
        const FilledLabelFields fields(session, generator, fieldMoment(session.fieldClock));
        pdf.addPage(session, generator, &fields.contents());
    }
    if (const QString error = pdf.finish(); !error.isEmpty())
        return QStringLiteral("%1: cannot be written: %2").arg(pdfPath, error);
    return std::nullopt;
}
