// SPDX-License-Identifier: GPL-3.0-or-later
// The form of Dialogs::inputForm, driven from the keyboard as a user fills it in.
#include "platform/FormDialog.h"
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QList<FormField> wifiLikeForm() {
    FormField name;
    name.label = QStringLiteral("网络名称");
    FormField security;
    security.label = QStringLiteral("加密方式");
    security.input = FormField::Input::Choice;
    security.choices = QStringList{"WPA", "WEP", "无密码"};
    FormField note;
    note.label = QStringLiteral("备注");
    note.input = FormField::Input::Lines;
    note.value = QStringLiteral("preset");
    FormField hidden;
    hidden.label = QStringLiteral("隐藏");
    hidden.input = FormField::Input::Flag;
    return {name, security, note, hidden};
}

// Typing, Tab from field to field, a choice by the arrow key, a new line by Enter in the field of
// lines, the flag by the space bar; Enter in a single line confirms.
// The keys a user presses, field by field; false at the first step that goes wrong.
bool fillIn(FormDialog& dialog) {
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog))
        return false;
    const auto focusIs = [&dialog](qsizetype index) {
        return QApplication::focusWidget() == dialog.entry(index);
    };
    if (!focusIs(0))
        return false;
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Office 2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (!focusIs(1))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (!focusIs(2))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("line 2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (!focusIs(3))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    if (!dialog.isVisible()) // Enter in the lines must not confirm
        return false;
    QTest::keyClick(dialog.entry(0), Qt::Key_Return);
    return true;
}

// Typing, Tab from field to field, a choice by the arrow key, a new line by Enter in the field of
// lines, the flag by the space bar; Enter in a single line confirms.
TEST(FormDialog, IsFilledFromTheKeyboardAndAnswersItsValues) {
    QtDialogs dialogs(nullptr);
    bool filled = false;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FormDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        filled = fillIn(*dialog);
        if (dialog->isVisible())
            dialog->reject(); // a step that went wrong must not leave the test waiting
    });
    const std::optional<QStringList> answered = dialogs.inputForm(QStringLiteral("表单"), wifiLikeForm());
    EXPECT_TRUE(filled);
    EXPECT_EQ(title, QStringLiteral("表单"));
    ASSERT_TRUE(answered);
    EXPECT_EQ(*answered, QStringList({"Office 2", "WEP", "preset\nline 2", "true"}));
}

TEST(FormDialog, OpensWithThePresetValuesAndCancelAnswersNothing) {
    QList<FormField> fields = wifiLikeForm();
    fields[0].value = QStringLiteral("Office");
    fields[1].value = QStringLiteral("无密码");
    fields[3].value = QStringLiteral("true");
    {
        const FormDialog dialog(QStringLiteral("表单"), fields, nullptr);
        EXPECT_EQ(dialog.values(), QStringList({"Office", "无密码", "preset", "true"}));
        EXPECT_EQ(qobject_cast<QComboBox*>(dialog.entry(1))->count(), 3);
        EXPECT_EQ(dialog.entry(0)->accessibleName(), QStringLiteral("网络名称"));
    }
    QtDialogs dialogs(nullptr);
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.inputForm(QStringLiteral("表单"), fields), std::nullopt);
}

} // namespace
