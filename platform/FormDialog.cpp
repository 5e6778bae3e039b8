// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FormDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Long enough for a web address or a street, short enough for a small screen.
constexpr int EntryWidth = 320;
constexpr int LinesHeight = 72;

} // namespace

// Builds one widget per field and, beside it, a small function that reads this widget back as
// text. Both lists grow in step with fields, so one index means the same field in all three. The
// functions hold plain pointers to widgets the dialog owns, so they work only as long as the
// dialog lives.
FormDialog::FormDialog(const QString& title, const QList<FormField>& fields, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* form = new QFormLayout;
    for (const FormField& field : fields) {
        QWidget* entry = nullptr;
        switch (field.input) {
        case FormField::Input::Line: {
            auto* line = new QLineEdit(field.value, this);
            line->setMinimumWidth(EntryWidth);
            readers_ << [line] { return line->text(); };
            entry = line;
            break;
        }
        case FormField::Input::Lines: {
            auto* lines = new QPlainTextEdit(this);
            lines->setPlainText(field.value);
            lines->setTabChangesFocus(true);
            lines->setMinimumWidth(EntryWidth);
            lines->setFixedHeight(LinesHeight);
            readers_ << [lines] { return lines->toPlainText(); };
            entry = lines;
            break;
        }
        case FormField::Input::Choice: {
            auto* choice = new QComboBox(this);
            choice->addItems(field.choices);
            // indexOf gives -1 for a value that is not among the choices, and the maximum turns
            // that into the first item.
            choice->setCurrentIndex(std::max<qsizetype>(0, field.choices.indexOf(field.value)));
            readers_ << [choice] { return choice->currentText(); };
            entry = choice;
            break;
        }
        case FormField::Input::Flag: {
            auto* flag = new QCheckBox(this);
            // Only the exact spelling "true" ticks the box; "True" or "1" leaves it clear.
            flag->setChecked(field.value == u"true");
            readers_ <<
                [flag] { return flag->isChecked() ? QStringLiteral("true") : QStringLiteral("false"); };
            entry = flag;
            break;
        }
        }
        // Each kind of input has set entry by now. A new kind needs its own case above, or this
        // line would meet a null pointer.
        entry->setAccessibleName(field.label);
        form->addRow(field.label, entry);
        entries_ << entry;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (!entries_.isEmpty())
        entries_.first()->setFocus(Qt::OtherFocusReason);
}

// Reads the widgets at the time of the call, so the answers can still be fetched after the dialog
// has closed, until it is destroyed.
QStringList FormDialog::values() const {
    QStringList values;
    for (const auto& read : readers_)
        values << read();
    return values;
}
