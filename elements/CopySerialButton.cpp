// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/CopySerialButton.h"

#include "platform/Dialogs.h"

namespace {

// A whole number of the form as typed, within the numbering's bounds.
std::optional<std::int64_t> typedNumber(const QString& text) {
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    if (!ok || number < -LargestSerialMagnitude || number > LargestSerialMagnitude)
        return std::nullopt;
    return number;
}

} // namespace

CopySerialButton::CopySerialButton(Dialogs& dialogs, QWidget* parent)
    : QPushButton(Caption, parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("每份递增"));
    setCheckable(true);
    // The pressed look follows the numbering, never a click alone.
    connect(this, &QPushButton::clicked, this, [this] {
        editNumbering();
        showState();
    });
    showState();
}

void CopySerialButton::setNumbering(const std::optional<SerialNumbering>& numbering) {
    numbering_ = numbering;
    showState();
}

void CopySerialButton::editNumbering() {
    const SerialNumbering shown = numbering_.value_or(SerialNumbering{});
    const QList<FormField> fields{
        {QStringLiteral("多份打印时每份递增"),
         FormField::Input::Flag,
         {},
         numbering_ ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("前缀"), FormField::Input::Line, {}, shown.prefix},
        {QStringLiteral("起始值"), FormField::Input::Line, {}, QString::number(shown.start)},
        {QStringLiteral("步长"), FormField::Input::Line, {}, QString::number(shown.step)},
        {QStringLiteral("位数"), FormField::Input::Line, {}, QString::number(shown.digits)},
        {QStringLiteral("后缀"), FormField::Input::Line, {}, shown.suffix},
    };
    const std::optional<QStringList> answered = dialogs_.inputForm(Caption, fields);
    if (!answered || answered->size() != fields.size())
        return;
    if (answered->at(0) != QLatin1String("true")) {
        numbering_.reset();
        return;
    }
    const std::optional<std::int64_t> start = typedNumber(answered->at(2));
    const std::optional<std::int64_t> step = typedNumber(answered->at(3));
    const std::optional<std::int64_t> digits = typedNumber(answered->at(4));
    if (!start || !step || !digits || *digits < 0 || *digits > MostSerialDigits) {
        dialogs_.error(NumbersRefusedText);
        return;
    }
    numbering_ = SerialNumbering{answered->at(1), *start, *step, static_cast<int>(*digits), answered->at(5)};
}

void CopySerialButton::showState() {
    setChecked(numbering_.has_value());
    if (!numbering_) {
        setToolTip(QStringLiteral("多份打印时,此元素的内容不变(点击设置每份递增的序号)"));
        return;
    }
    const QString first = serialTextAt(*numbering_, 0).value_or(QString());
    const QString second = serialTextAt(*numbering_, 1).value_or(QString());
    setToolTip(
        QStringLiteral("多份打印时每份递增:%1、%2……\n内容中的 {序号} 换成序号,没有 {序号} 时整个内容就是序号")
            .arg(first, second));
}
