// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Editing state of the design surface; ids below 2 mean no element.
struct EditingState {
    std::int32_t currentElement = 0;
    std::int32_t grabX = 0;
    std::int32_t grabY = 0;
    std::int32_t rulerOffset = 0;
};

// Kept by the text panel across openings; alignment 1 left, 2 centre, 3 right.
struct TextPanelState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::int16_t textAlignment = 1;
};
