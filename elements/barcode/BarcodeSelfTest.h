// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/barcode/BarcodeElement.h"

// Whether the barcode renderer draws what CODE-128 prescribes: a fixed sample rendered as an element,
// plain and enlarged, must show exactly the bars and spaces of the sample's symbol characters, written
// down here from the standard's table, in black on pure white. A missing or broken encoder fails it.
bool barcodeRendererPassesSelfTest(const BarcodeRenderer& renderer);
