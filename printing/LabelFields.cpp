// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/LabelFields.h"

#include "designer/ContentFields.h"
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
            holdsContentFields(type->designedContent(descriptor)))
            elements.push_back(id);
    }
    return elements;
}

FilledLabelFields::FilledLabelFields(LabelSession& session, QrGenerator& generator, const QDateTime& moment)
    : session_(session) {
    const std::vector<std::int32_t> elements = elementsWithFields(session);
    if (elements.empty())
        return;
    DesignSurface& surface = session.surface;
    design_ = surface.content();
    // A label read without the designer (an export or a print from the command line) has its text
    // sizes calibrated here, on this system's canvas, as the designer does at start-up.
    if (session.geometry.fontCalibration <= 0)
        session.geometry.fontCalibration = measureFontCalibration(session.canvas);
    ElementServices services{session, generator};
    for (const std::int32_t id : elements) {
        const ElementDescriptor descriptor = parseDescriptor(surface.getTag(id));
        const ElementType* type = elementType(descriptor.kind);
        BatchCell cell;
        cell.text = fillContentFields(type->designedContent(descriptor), moment);
        // An element whose filled content cannot be drawn (a barcode of a date format with letters
        // CODE-128 lacks) is left off, as in a batch row: it never shows the date of another day.
        type->substitute(services, id, descriptor, cell);
        contents_.insert(id, cell.text);
    }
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
