// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PaperFormsSource.h"

// The paper forms of the system's default CUPS destination, as its driver lists them.
class CupsPaperForms : public PaperFormsSource {
public:
    std::vector<PaperForm> paperForms() override;
};

// CUPS gives sizes in hundredths of a millimetre; forms are whole millimetres, truncated.
int hundredthsToWholeMillimetres(int hundredths);
