// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintPreview.h"

#include "designer/DesignSurface.h"

namespace {

// The capture paints the surface's own white wherever no object lies.
constexpr std::uint32_t SurfaceBackground = 0xFF000000u;

} // namespace

// The fallback picture has one pixel for each design pixel, not for each printer dot, so callers
// must not take the result's size as the page's size in dots.
QImage labelJobPicture(const LabelPage& page, std::int32_t yOffset, int dotsPerInch) {
    QImage picture = labelPageDots(page.surface, page.generator, yOffset, dotsPerInch, page.rowContents);
    if (picture.isNull()) {
        const QSize size = page.surface.size();
        picture = page.surface.captureRegion(0, 0, size.width(), size.height(), SurfaceBackground);
    }
    return picture;
}

QImage previewPageDots(const LabelPage& page, std::int32_t yOffset, const PrinterRaster& raster) {
    const QImage picture = labelJobPicture(page, yOffset, raster.dotsPerInch);
    // The place on the page is in tenths of a millimetre and starts at the same yOffset the
    // picture was drawn for; the two must stay equal.
    const QRect tenths(0, yOffset, mmToPrinter(page.geometry.printableWidthMm()),
                       mmToPrinter(page.geometry.printableHeightMm()));
    return printerDots(picture, tenths, raster).image;
}
