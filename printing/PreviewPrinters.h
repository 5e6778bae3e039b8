// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/PrintPreviewDialog.h"

#include <QString>
#include <QStringList>

class SettingsFile;

// The printers a preview offers: every CUPS destination, the system default one chosen first, and
// each one's raster as its jobs are drawn, its kept calibration included.
struct PreviewPrinters {
    QStringList names;
    QString chosen;
    PrintPreviewDialog::RasterOf rasterOf;
};
PreviewPrinters cupsPreviewPrinters(const SettingsFile& settings);
