// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>

class Dialogs;
class PaperFormsSource;
class QLineEdit;
struct LabelSession;

// "尺寸设置": paper size and margins of a new blank label, always starting from the preset values.
// OK stores them in the label geometry and marks the label defined.
class PaperSizeDialog : public QDialog {
    Q_OBJECT

public:
    PaperSizeDialog(LabelSession& session, Dialogs& dialogs, PaperFormsSource& paperForms,
                    QWidget* parent = nullptr);

    // The error text for a paper that is no real label: a negative margin, a side beyond the picture
    // bound, a printable area that cannot become a label picture.
    static QString paperSizeRefusedText();

private:
    void acceptPaperSize();

    LabelSession& session_;
    Dialogs& dialogs_;
    PaperFormsSource& paperForms_;
    // Paper width, paper height, left, right, top, bottom and first margin, top to bottom.
    std::array<QLineEdit*, 7> fields_{};
};
