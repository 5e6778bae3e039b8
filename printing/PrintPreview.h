// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintRaster.h"
#include "printing/LabelPrinting.h"

#include <QImage>

#include <cstdint>

// The picture a job draws on its page: the label drawn anew in the printer's dots (see labelPageDots),
// or, where that would pass the picture bound, the surface's capture, which the device brings down to
// what it may draw. Printing and its preview both take their page from here.
QImage labelJobPicture(const LabelPage& page, std::int32_t yOffset, int dotsPerInch);

// The page of that job in the printer's own dots, exactly as the print device lays them out for the
// printing system (see printerDots): what the printer gets, dot for dot.
QImage previewPageDots(const LabelPage& page, std::int32_t yOffset, const PrinterRaster& raster);
