// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PreviewPrinters.h"

#include "platform/CupsPrinters.h"
#include "platform/PrinterCalibration.h"
#include "platform/SettingsFile.h"

// Reads the printer names and the default printer from CUPS once, while rasterOf asks for a
// printer's raster at each call, corrects its resolution by that printer's calibration and passes
// std::nullopt on when there is no raster.
PreviewPrinters cupsPreviewPrinters(const SettingsFile& settings) {
    PreviewPrinters printers;
    printers.names = cupsPrinterNames();
    printers.chosen = cupsDefaultPrinter();
    const std::function<PrinterCalibration(const QString&)> calibrations = calibrationsIn(settings);
    printers.rasterOf = [calibrations](const QString& name) -> std::optional<PrinterRaster> {
        std::optional<PrinterRaster> raster = cupsPrinterRaster(name);
        if (raster)
            raster->dotsPerInch = calibratedDotsPerInch(raster->dotsPerInch, calibrations(name));
        return raster;
    };
    return printers;
}
