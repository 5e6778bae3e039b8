// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

// The program's dialogs: Qt's message boxes, input boxes, file and colour dialogs, owned by a parent
// window so they stay on top of it.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent);

    // The window the boxes are centred on and modal to; the dialogs exist before the main window does.
    void setParentWidget(QWidget* parent) { parent_ = parent; }

    void information(const QString& text) override;
    void plainMessage(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text, QuestionIcon icon = QuestionIcon::Question) override;

    std::optional<QString> inputText(const QString& title, const QString& prompt) override;
    std::optional<double> inputNumber(const QString& title, const QString& prompt) override;
    std::optional<QString> inputWholeNumber(const QString& title, const QString& prompt,
                                            const QString& preset) override;

    std::optional<QString> openFileName(const QString& filter, const QString& startFolder = {}) override;
    std::optional<QString> saveFileName(const QString& filter, const QString& startFolder = {}) override;

    std::optional<QString> folderName(const QString& title) override;
    SaveChoice askToSave(const QString& text) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;
    std::optional<QStringList> inputForm(const QString& title, const QList<FormField>& fields) override;

private:
    // The box with the text bounded and shown as plain text; the button that closed it.
    int showMessage(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons);

    QPointer<QWidget> parent_;
};

// A message box grows with its text and Qt does not stop it at the screen's edge, so a huge text (a
// settings value, say) would push the OK button off the screen. Texts are shown with at most this many
// lines and characters; a box of that size fits a small screen.
inline constexpr qsizetype MaxMessageLines = 20;
inline constexpr qsizetype MaxMessageCharacters = 500;

// The text as a message box shows it: unchanged within the bounds, else cut and ended with "…":
// after the last whole line that fits, or inside the first line when not even that fits.
QString boundedMessageText(const QString& text);

// "存档|*.hdat|图片|*.png;*.jpg" → "存档 (*.hdat);;图片 (*.png *.jpg)". A description that already
// names its patterns in brackets ("存档(*.hdat)") is not given them a second time.
QString toQtFileFilter(const QString& filter);

// The extension of a Qt name filter's first pattern ("存档 (*.hdat)" → "hdat"); empty when the
// filter accepts any name ("*", "*.*").
QString filterExtension(const QString& qtNameFilter);

// A name typed without an extension gets the selected filter's one; other names stay as typed.
QString withFilterExtension(const QString& fileName, const QString& qtNameFilter);
