// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"

// The dialogs of a program run where no one is there to answer them: every input box, file dialog,
// colour choice and form is dismissed, and a document with changes is not saved. Where the messages
// and questions go is the subclass's to say.
class UnansweredDialogs : public Dialogs {
public:
    std::optional<QString> inputText(const QString&, const QString&) override { return std::nullopt; }
    std::optional<double> inputNumber(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> inputWholeNumber(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> folderName(const QString&) override { return std::nullopt; }
    SaveChoice askToSave(const QString&) override { return SaveChoice::Cancel; }
    std::optional<QColor> chooseColour(const QColor&) override { return std::nullopt; }
    std::optional<QStringList> inputForm(const QString&, const QList<FormField>&) override {
        return std::nullopt;
    }
};
