// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Every question, message box, input box, file dialog and colour choice of the program goes through
// this interface: the program shows Qt dialogs, tests script the answers and record what was shown.
// One labelled field of a form (Dialogs::inputForm).
struct FormField {
    enum class Input { Line, Lines, Choice, Flag };

    QString label;
    Input input = Input::Line;
    QStringList choices; // Choice: the items offered
    // What the field starts with, and what inputForm answers: the text of a Line, the lines of Lines
    // joined by "\n", the item of a Choice (the first when it names none), "true" or "false" for a Flag.
    QString value = QString();
};

class Dialogs {
public:
    enum class QuestionIcon { Question, None, Information };

    virtual ~Dialogs() = default;

    virtual void information(const QString& text) = 0;
    // A message box without an icon, OK only.
    virtual void plainMessage(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // OK and Cancel; true for OK.
    virtual bool question(const QString& text, QuestionIcon icon = QuestionIcon::Question) = 0;

    // std::nullopt on Cancel.
    virtual std::optional<QString> inputText(const QString& title, const QString& prompt) = 0;
    virtual std::optional<double> inputNumber(const QString& title, const QString& prompt) = 0;
    // A box that takes digits only, preset to the text given; the text as typed (possibly empty).
    virtual std::optional<QString> inputWholeNumber(const QString& title, const QString& prompt,
                                                    const QString& preset) = 0;

    // Filters are written "描述|*.ext|描述2|*.ext2". A save dialog appends the selected filter's
    // extension to a name typed without one. The dialog starts in startFolder (empty: wherever the
    // toolkit starts). std::nullopt on Cancel.
    virtual std::optional<QString> openFileName(const QString& filter, const QString& startFolder = {}) = 0;
    virtual std::optional<QString> saveFileName(const QString& filter, const QString& startFolder = {}) = 0;

    // A folder-selection dialog with the title given. std::nullopt on Cancel.
    virtual std::optional<QString> folderName(const QString& title) = 0;

    // The question before unsaved work is thrown away: 保存, 不保存 or 取消 (also the window's close
    // button and Escape).
    enum class SaveChoice { Save, Discard, Cancel };
    virtual SaveChoice askToSave(const QString& text) = 0;

    virtual std::optional<QColor> chooseColour(const QColor& initial) = 0;

    // A form with a title, its fields one below the other, OK and Cancel; the values as entered, in
    // the fields' order, or std::nullopt on Cancel.
    virtual std::optional<QStringList> inputForm(const QString& title, const QList<FormField>& fields) = 0;
};
