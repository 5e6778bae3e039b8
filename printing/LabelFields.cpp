// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/LabelFields.h"

#include "designer/ContentFields.h"
#include "designer/CopySerial.h"
#include "designer/DesignSurface.h"
#include "designer/LabelSession.h"
#include "designer/RenderCanvas.h"
#include "designer/SelectionMarker.h"
#include "designer/SurfaceState.h"
#include "elements/ElementTypes.h"

std::vector<std::int32_t> elementsWithFields(const LabelSession& session) {
    const DesignSurface& surface = session.surface;
    std::vector<std::int32_t> elements;
    for (std::int32_t index = 0; index < surface.objectCount(); ++index) {
        const std::int32_t id = surface.objectAt(index);
        if (id == SelectionMarkerId)
            continue;
        const ElementDescriptor descriptor = parseDescriptor(surface.getTag(id));
        const ElementType* type = elementType(descriptor.kind);
        if (type != nullptr && !type->takesPictureCells() &&
            (holdsContentFields(type->designedContent(descriptor)) || copySerialOf(descriptor)))
            elements.push_back(id);
    }
    return elements;
}

FilledLabelFields::FilledLabelFields(LabelSession& session, QrGenerator& generator, const QDateTime& moment)
    : session_(session), generator_(generator), moment_(moment) {
    const std::vector<std::int32_t> elements = elementsWithFields(session);
    if (elements.empty())
        return;
    DesignSurface& surface = session.surface;
    design_ = surface.content();
    // A label read without the designer (an export or a print from the command line) has its text
    // sizes calibrated here, on this system's canvas, as the designer does at start-up.
    if (session.geometry.fontCalibration <= 0)
        session.geometry.fontCalibration = measureFontCalibration(session.canvas);
    for (const std::int32_t id : elements) {
        const ElementDescriptor descriptor = parseDescriptor(surface.getTag(id));
        const QString designed = elementType(descriptor.kind)->designedContent(descriptor);
        if (const std::optional<SerialNumbering> numbering = copySerialOf(descriptor)) {
            serials_.push_back({id, *numbering});
            // The start is within the numbering's bounds, so the first number always exists.
            draw(id, numberedContent(designed, serialTextAt(*numbering, 0).value_or(QString())));
        } else {
            draw(id, designed);
        }
    }
}

void FilledLabelFields::draw(std::int32_t id, const QString& content) {
    const ElementDescriptor descriptor = parseDescriptor(session_.surface.getTag(id));
    const ElementType* type = elementType(descriptor.kind);
    ElementServices services{session_, generator_};
    BatchCell cell;
    cell.text = fillContentFields(content, moment_);
    // An element whose filled content cannot be drawn (a barcode of a date format with letters
    // CODE-128 lacks) is left off, as in a batch row: it never shows the date of another day.
    type->substitute(services, id, descriptor, cell);
    contents_.insert(id, cell.text);
}

bool FilledLabelFields::numberCopy(std::int64_t index) {
    std::vector<QString> numbers;
    for (const CountingElement& element : serials_) {
        const std::optional<QString> number = serialTextAt(element.numbering, index);
        if (!number)
            return false;
        numbers.push_back(*number);
    }
    for (std::size_t k = 0; k < serials_.size(); ++k) {
        const ElementDescriptor descriptor = parseDescriptor(session_.surface.getTag(serials_[k].id));
        draw(serials_[k].id,
             numberedContent(elementType(descriptor.kind)->designedContent(descriptor), numbers[k]));
    }
    return true;
}

QString FilledLabelFields::firstNumberAt(std::int64_t index) const {
    if (serials_.empty())
        return QString();
    return serialTextAt(serials_.front().numbering, index).value_or(QString());
}

FilledLabelFields::~FilledLabelFields() {
    if (design_)
        session_.surface.loadContent(std::move(*design_), DesignSurface::ContentSource::SameLabel);
}

QImage filledLabelPicture(LabelSession& session, QrGenerator& generator) {
    const FilledLabelFields filled(session, generator, fieldMoment(session.fieldClock));
    const QSize size = session.surface.size();
    return session.surface.captureRegion(0, 0, size.width(), size.height());
}
