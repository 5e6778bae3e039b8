// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/LabelGeometry.h"
#include "support/ReadCode.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QrGenerator;
struct LabelSession;

// Labels made the way the designer makes them (texts and QR codes, among them one of two dots a module
// at 203 dpi) and the sample documents of the examples folder (with CODE-128 barcodes), each with every
// code a scanner must read from a print of it.
struct ExampleLabel {
    QString name;
    LabelGeometry geometry;      // paper and margins
    QByteArray surfaceState;     // the selection marker as object 1, then the elements
    std::vector<ReadCode> codes; // sorted
};

std::vector<ExampleLabel> composeExampleLabels(QrGenerator& generator);
// The sample documents of the examples folder (price tag and asset tag, with CODE-128 barcodes).
std::vector<ExampleLabel> exampleDocuments();
// The sample documents of the other symbologies (shelf label, carton label, inventory tag).
std::vector<ExampleLabel> symbologyExampleDocuments();

// The label defined and shown on the session's surface, as opening its document leaves it.
void putOnSurface(const ExampleLabel& label, LabelSession& session);
