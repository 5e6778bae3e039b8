// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/LabelGeometry.h"

#include <QByteArray>

#include <optional>

// A label document (also a template's layout): six CR LF-terminated decimal lines (width, height,
// left, right, top, bottom margin in mm) and one line of encoded surface content, no final CR LF.
struct LabelFileContent {
    double paperWidth = 0;
    double paperHeight = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    QByteArray surfaceState; // decoded bytes of line 7

    // geometry with this file's paper and margins; spacing, calibration and first margin are not
    // part of a file and stay as they are.
    LabelGeometry appliedTo(LabelGeometry geometry) const {
        geometry.paperWidth = paperWidth;
        geometry.paperHeight = paperHeight;
        geometry.leftMargin = leftMargin;
        geometry.rightMargin = rightMargin;
        geometry.topMargin = topMargin;
        geometry.bottomMargin = bottomMargin;
        return geometry;
    }
};

// The whole file checked: six numbers and a decodable seventh line, else std::nullopt.
// (Whether the surface content itself loads is the caller's check, with readSurfaceState.)
std::optional<LabelFileContent> parseLabelFile(const QByteArray& bytes);
QByteArray formatLabelFile(const LabelGeometry& geometry, const QByteArray& surfaceState);

// Reads a regular file of at most a bounded size (documents are small); std::nullopt when it is
// unreadable, too big or no regular file (a FIFO, a device).
std::optional<QByteArray> readWholeFile(const QString& path);
// Atomic replace of a regular file: either the new content or the old file stays, never a torn one.
// A FIFO or device at the path is written into, not replaced. On failure *error (when not null) says
// why.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
