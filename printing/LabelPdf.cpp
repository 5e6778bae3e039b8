// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/LabelPdf.h"

#include "designer/DesignSurface.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "designer/QuarterTurn.h"
#include "designer/SelectionMarker.h"
#include "elements/ElementTypes.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// One unit of the page is one design pixel, a tenth of a millimetre.
constexpr int PageUnitsPerInch = 254;

// The exact match keeps the label's own measurements; otherwise a nearby standard paper size could
// be put in their place.
QPageSize labelPageSize(const LabelGeometry& geometry) {
    return QPageSize(QSizeF(geometry.printableWidthMm(), geometry.printableHeightMm()), QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
}

} // namespace

// The order of the members matters: they are destroyed from last to first, so the painter goes
// before the PDF writer it paints on, and that before the file it writes to.
struct LabelPdf::Writer {
    QSaveFile file;
    std::unique_ptr<QPdfWriter> pdf;
    QPainter painter;
    QString title;
    bool opened = false;
};

LabelPdf::LabelPdf(const QString& path, const QString& title) : writer_(std::make_unique<Writer>()) {
    writer_->file.setFileName(path);
    writer_->title = title;
}

// The painter is ended while its writer and file still exist. Without a commit in finish(),
// cancelling leaves whatever was at the path untouched.
LabelPdf::~LabelPdf() {
    if (writer_->painter.isActive())
        writer_->painter.end();
    writer_->file.cancelWriting();
}

void LabelPdf::addPage(LabelSession& session, QrGenerator& generator, const RowContents* rowContents) {
    Writer& w = *writer_;
    if (!w.opened) {
        // Set before the attempt, so a file that failed to open is not tried again by later pages;
        // finish() reports the failure.
        w.opened = true;
        if (!w.file.open(QIODevice::WriteOnly))
            return;
        w.pdf = std::make_unique<QPdfWriter>(&w.file);
        // At 254 units an inch a label 40 mm wide is 400 units, so design coordinates are used
        // unscaled. Size and margins must be set before the painter begins, as that starts the
        // first page.
        w.pdf->setResolution(PageUnitsPerInch);
        w.pdf->setPageSize(labelPageSize(session.geometry));
        w.pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
        w.pdf->setTitle(w.title);
        w.pdf->setCreator(QStringLiteral("Pinvaro"));
        if (!w.painter.begin(w.pdf.get()))
            return;
        // Pictures keep their pixels: the writer would otherwise make JPEGs of them, whose blur and
        // fringes a code's text or a logo does not need.
        w.painter.setRenderHint(QPainter::LosslessImageRendering);
    } else {
        if (!w.painter.isActive())
            return;
        // The size applies to pages started after it, so it comes before newPage(); labels of
        // different sizes can share a document.
        w.pdf->setPageSize(labelPageSize(session.geometry));
        w.pdf->newPage();
    }
    if (!w.painter.isActive())
        return;
    ++pages_;
    DesignSurface& surface = session.surface;
    ElementServices services{session, generator};
    for (const std::int32_t id : surface.stackingOrder()) {
        if (id == SelectionMarkerId || !surface.isVisible(id))
            continue;
        const QImage picture = surface.picture(id);
        const QRectF box(surface.objectLeft(id), surface.objectTop(id), surface.objectWidth(id),
                         surface.objectHeight(id));
        if (picture.isNull() || box.width() <= 0 || box.height() <= 0)
            continue;
        const ElementDescriptor descriptor = parseDescriptor(surface.getTag(id));
        const ElementType* type = elementType(descriptor.kind);
        std::optional<QString> rowContent;
        if (rowContents != nullptr) {
            if (const auto content = rowContents->constFind(id); content != rowContents->constEnd())
                rowContent = *content;
        }
        // A turned element is painted upright into its upright box, the page turned under it.
        const int turn = quarterTurnOf(descriptor);
        // A box of 100 by 40 turned by 90 degrees is 40 by 100 upright. Drawn around the origin
        // from (-20, -50), it lands exactly on the box once the page is moved to its centre and
        // turned.
        const QSizeF upright = turn == 90 || turn == 270 ? box.size().transposed() : box.size();
        w.painter.save();
        w.painter.translate(box.center());
        w.painter.rotate(turn);
        const bool painted =
            type &&
            type->paintVector(services, w.painter, descriptor, rowContent, turnedPicture(picture, -turn),
                              QRectF(QPointF(-upright.width() / 2, -upright.height() / 2), upright));
        // Restored before the fallback below, which draws the picture, already turned, in plain
        // page coordinates. It serves unknown types and elements that paintVector declines.
        w.painter.restore();
        if (painted)
            continue;
        w.painter.drawImage(box, picture);
    }
}

QString LabelPdf::finish() {
    Writer& w = *writer_;
    if (!w.opened)
        return QStringLiteral("the document has no page");
    // The file could not be opened, or the writer not begun on it: the system's words, or the writer's.
    if (!w.file.isOpen())
        return w.file.errorString();
    // Ending the painter completes the PDF, so it has to come before the commit that puts the file
    // in place.
    if (!w.painter.isActive() || !w.painter.end() || pages_ == 0)
        return QStringLiteral("the PDF cannot be made");
    if (!w.file.commit())
        return w.file.errorString();
    return QString();
}

// Only the end of the name counts: "LABEL.PDF" is one, "label.pdf.png" is not.
bool isPdfFileName(const QString& path) {
    return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}
