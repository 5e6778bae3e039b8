// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ContentFields.h"
#include "designer/CurrentDocument.h"
#include "designer/DesignSurface.h"
#include "designer/EditHistory.h"
#include "designer/EditingState.h"
#include "designer/ElementPlacement.h"
#include "designer/LabelGeometry.h"
#include "designer/LabelOptions.h"
#include "designer/RenderCanvas.h"

#include <QByteArray>

// The records of one run that the handlers share: the label's geometry, its document, the design
// surface with its editing state, its undo history and the placement of elements on it, the scratch
// canvas elements are rendered on, and the options of the run.
struct LabelSession {
    LabelGeometry geometry;
    CurrentDocument document;
    DesignSurface surface;
    QByteArray emptySurfaceState; // the surface holding only the selection marker, captured at start-up
    EditingState editing;
    TextPanelState textPanel;
    EditHistory history;
    RenderCanvas canvas;
    ElementPlacement placement{surface, editing, history};
    LabelOptions options;
    // Where the date and time fields of contents are filled from (see ContentFields.h).
    FieldClock fieldClock;

    // The content as the label shows it now: its fields filled.
    QString filledNow(QStringView content) const {
        return fillContentFields(content, fieldMoment(fieldClock));
    }
};
