// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ViewZoom.h"

#include <algorithm>
#include <cstdlib>

int steppedZoom(int zoom, int steps) {
    // The nearest step stands for zoom, so that a zoom set by hand joins the steps at once.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < ZoomSteps.size(); ++i) {
        if (std::abs(ZoomSteps[i] - zoom) < std::abs(ZoomSteps[nearest] - zoom)) {
            nearest = i;
        }
    }
    const long target =
        std::clamp<long>(static_cast<long>(nearest) + steps, 0, static_cast<long>(ZoomSteps.size()) - 1);
    return ZoomSteps[static_cast<std::size_t>(target)];
}
