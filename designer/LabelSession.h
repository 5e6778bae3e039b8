// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
};
