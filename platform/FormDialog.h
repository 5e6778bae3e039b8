// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

// The form of Dialogs::inputForm: a caption and an entry per field, one below the other, in a form
// layout that Tab walks from top to bottom; OK and Cancel. The first field has the focus; Enter in a
// single line confirms, while in a field of several lines it starts a new line.
class FormDialog : public QDialog {
    Q_OBJECT

public:
    FormDialog(const QString& title, const QList<FormField>& fields, QWidget* parent);

    // What each field holds now, in the spelling of FormField::value.
    QStringList values() const;
    // The entry of field index (QLineEdit, QPlainTextEdit, QComboBox or QCheckBox).
    QWidget* entry(qsizetype index) const { return entries_.value(index); }

private:
    QList<QWidget*> entries_;
    QList<std::function<QString()>> readers_;
};
