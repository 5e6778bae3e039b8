// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Options of the run that change how elements are rendered; the main window keeps them in step with
// its menu, every rendering reads them. Not stored.
struct LabelOptions {
    // "条形码放大": a barcode is stretched until it fills its box in one direction.
    bool barcodeEnlarged = false;
};
