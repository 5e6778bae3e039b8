// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// Editing state of the design surface; ids below 2 mean no element.
struct EditingState {
    std::int32_t currentElement = 0;
    std::int32_t grabX = 0;
    std::int32_t grabY = 0;
    std::int32_t rulerOffset = 0;
    // The elements chosen together with the current one (Shift or Ctrl and a click, a rubber band,
    // select all). It counts only while it holds the current element: whatever makes another element
    // current (a click, a new element) leaves that element alone selected.
    std::vector<std::int32_t> selection;
};

// Kept by the text panel across openings; alignment 1 left, 2 centre, 3 right.
struct TextPanelState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::int16_t textAlignment = 1;
};
