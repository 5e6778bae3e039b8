// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/SerialNumbering.h"

#include <QPushButton>
#include <QString>

#include <optional>

class Dialogs;

// "每份递增" of the text, barcode and QR panels: whether the element counts up copy by copy in a
// multi-copy print, and how. A click opens a form of the numbering's fields; the button stays pressed
// while the element counts, and its tip shows the first numbers.
class CopySerialButton : public QPushButton {
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("每份递增");
    static inline const QString NumbersRefusedText =
        QStringLiteral("起始值和步长须为整数,最多 15 位;位数须在 0 到 15 之间。");

    CopySerialButton(Dialogs& dialogs, QWidget* parent);

    const std::optional<SerialNumbering>& numbering() const { return numbering_; }
    void setNumbering(const std::optional<SerialNumbering>& numbering);

    // The form: "每份递增" on or off and the numbering's fields; a refused number says so and keeps the
    // numbering as it was.
    void editNumbering();

private:
    void showState();

    Dialogs& dialogs_;
    std::optional<SerialNumbering> numbering_;
};
