// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qr/RasterView.h"

#include <string>

// A symbol picture as text, one line per pixel row: '#' for a black pixel, '.' for any other.
std::string symbolAsText(const RasterView& symbol);
