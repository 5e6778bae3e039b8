// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether a label is defined and where its file is; an empty path is an untitled label.
struct CurrentDocument {
    bool labelDefined = false;
    QString documentPath;
};
