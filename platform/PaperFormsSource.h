// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// A paper form the printer knows, in whole millimetres.
struct PaperForm {
    QString name;
    int width = 0;
    int height = 0;
    int topMargin = 0;
    int bottomMargin = 0;
    int leftMargin = 0;
    int rightMargin = 0;
};

// The default printer's paper forms, in the order the printer lists them; empty when there is no
// printer or it lists none.
class PaperFormsSource {
public:
    virtual ~PaperFormsSource() = default;
    virtual std::vector<PaperForm> paperForms() = 0;
};
