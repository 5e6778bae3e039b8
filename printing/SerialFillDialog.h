// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/SerialNumbering.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class Dialogs;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "填充序列": numbers that count up row by row for one column of the batch table: a prefix, a start, a
// step, at least so many digits (zero-padded), a suffix, and how many rows to fill. The first and
// last numbers are shown as they are typed, so a slip is seen before the rows are filled.
class SerialFillDialog : public QDialog {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("填充序列");
    static inline const QString NumbersRefusedText =
        QStringLiteral("起始值和步长须为整数,最多 15 位;最后一个序号也不能超过 15 位。");
    // The most rows one fill makes: far more than a roll of labels, and few enough for the table.
    static constexpr int MostRows = 100000;

    SerialFillDialog(Dialogs& dialogs, int rows, QWidget* parent = nullptr);

    QLineEdit& prefixBox() const { return *prefix_; }
    QLineEdit& startBox() const { return *start_; }
    QLineEdit& stepBox() const { return *step_; }
    QSpinBox& digitsBox() const { return *digits_; }
    QLineEdit& suffixBox() const { return *suffix_; }
    QSpinBox& rowsBox() const { return *rows_; }
    QLabel& preview() const { return *preview_; }
    QDialogButtonBox& buttons() const { return *buttons_; }

    // The numbering as typed; std::nullopt when start or step is no whole number within the bounds.
    std::optional<SerialNumbering> numbering() const;
    int rowCount() const;
    // The texts of the rows, first to last; empty when the numbers are refused.
    QStringList texts() const;

    // OK: the numbers are checked first, and a refusal leaves the dialog open with its box.
    void accept() override;

private:
    void showPreview();

    Dialogs& dialogs_;
    QLineEdit* prefix_;
    QLineEdit* start_;
    QLineEdit* step_;
    QSpinBox* digits_;
    QLineEdit* suffix_;
    QSpinBox* rows_;
    QLabel* preview_;
    QDialogButtonBox* buttons_;
};
