// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/SerialFillDialog.h"

#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Turns a small form into the texts of a numbered column. The constructor builds the boxes and
// ties their edits to showPreview(), which reads them through numbering() and shows the first and
// last serial. texts() reads the same boxes afresh and makes one text per row, so nothing typed is
// cached between calls. accept() lets the dialog close as accepted only when texts() gives
// something.
std::optional<std::int64_t> wholeNumber(const QLineEdit& box) {
    bool ok = false;
    const qlonglong number = box.text().trimmed().toLongLong(&ok);
    // Empty text, a fraction such as "1.5" and a value too big for qlonglong leave ok false; the
    // bounds then refuse what parses but is too large in either direction.
    if (!ok || number < -LargestSerialMagnitude || number > LargestSerialMagnitude)
        return std::nullopt;
    return number;
}

} // namespace

SerialFillDialog::SerialFillDialog(Dialogs& dialogs, int rows, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setWindowTitle(Title);
    prefix_ = new QLineEdit(this);
    prefix_->setObjectName(QStringLiteral("前缀"));
    start_ = new QLineEdit(QStringLiteral("1"), this);
    start_->setObjectName(QStringLiteral("起始值"));
    step_ = new QLineEdit(QStringLiteral("1"), this);
    step_->setObjectName(QStringLiteral("步长"));
    digits_ = new QSpinBox(this);
    digits_->setObjectName(QStringLiteral("位数"));
    digits_->setRange(0, MostSerialDigits);
    // Shown in place of 0, the minimum; value() still gives 0.
    digits_->setSpecialValueText(QStringLiteral("不补零"));
    suffix_ = new QLineEdit(this);
    suffix_->setObjectName(QStringLiteral("后缀"));
    rows_ = new QSpinBox(this);
    rows_->setObjectName(QStringLiteral("行数"));
    // At least one row, so rowCount() - 1 is never a negative index in texts() and showPreview().
    rows_->setRange(1, MostRows);
    rows_->setValue(std::clamp(rows, 1, MostRows));
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("预览"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("前缀:"), prefix_);
    form->addRow(QStringLiteral("起始值:"), start_);
    form->addRow(QStringLiteral("步长:"), step_);
    form->addRow(QStringLiteral("位数:"), digits_);
    form->addRow(QStringLiteral("后缀:"), suffix_);
    form->addRow(QStringLiteral("行数:"), rows_);
    form->addRow(QStringLiteral("预览:"), preview_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons_);

    connect(buttons_, &QDialogButtonBox::accepted, this, &SerialFillDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &SerialFillDialog::reject);
    // Connected only after the boxes hold their first values, so showPreview() cannot run while
    // preview_ is not yet created.
    for (QLineEdit* box : {prefix_, start_, step_, suffix_})
        connect(box, &QLineEdit::textChanged, this, &SerialFillDialog::showPreview);
    for (QSpinBox* box : {digits_, rows_})
        connect(box, &QSpinBox::valueChanged, this, &SerialFillDialog::showPreview);
    // The signals tell of later changes only, so the first preview is made here.
    showPreview();
    start_->setFocus(Qt::OtherFocusReason);
    start_->selectAll();
}

std::optional<SerialNumbering> SerialFillDialog::numbering() const {
    const std::optional<std::int64_t> start = wholeNumber(*start_);
    const std::optional<std::int64_t> step = wholeNumber(*step_);
    if (!start || !step)
        return std::nullopt;
    return SerialNumbering{prefix_->text(), *start, *step, digits_->value(), suffix_->text()};
}

int SerialFillDialog::rowCount() const {
    return rows_->value();
}

QStringList SerialFillDialog::texts() const {
    const std::optional<SerialNumbering> numbers = numbering();
    // The last number is the largest or the smallest: when it lies within the bounds, all do.
    if (!numbers || !serialTextAt(*numbers, rowCount() - 1))
        return {};
    QStringList texts;
    texts.reserve(rowCount());
    // Each dereference below relies on the check above: start 5, step -2 and 4 rows give 5, 3, 1,
    // -1, all between the two ends.
    for (int index = 0; index < rowCount(); ++index)
        texts << *serialTextAt(*numbers, index);
    return texts;
}

void SerialFillDialog::showPreview() {
    const std::optional<SerialNumbering> numbers = numbering();
    const std::optional<QString> first = numbers ? serialTextAt(*numbers, 0) : std::nullopt;
    const std::optional<QString> last = numbers ? serialTextAt(*numbers, rowCount() - 1) : std::nullopt;
    if (!first || !last) {
        preview_->setText(QStringLiteral("序号无效"));
        return;
    }
    // Both texts go in through one arg() call; with chained calls a "%2" typed in the prefix would
    // be taken for a place marker.
    preview_->setText(rowCount() == 1 ? *first : QStringLiteral("%1 … %2").arg(*first, *last));
}

void SerialFillDialog::accept() {
    // There is at least one row, so an empty list can only mean refused numbers.
    if (texts().isEmpty()) {
        dialogs_.error(NumbersRefusedText);
        start_->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}
