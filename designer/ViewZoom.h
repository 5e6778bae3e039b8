// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

// The magnifications the design surface is shown at, in percent of one screen pixel per design pixel.
// Only the view scales: the design pixels, and with them files, prints and exports, stay as they are.
inline constexpr std::array<int, 11> ZoomSteps{25, 33, 50, 67, 100, 150, 200, 300, 400, 600, 800};
inline constexpr int ActualSizeZoom = 100;

// The step that many steps above (positive) or below (negative) zoom; a zoom between two steps moves
// to the nearer one first. Stays at the ends of the range.
int steppedZoom(int zoom, int steps);
