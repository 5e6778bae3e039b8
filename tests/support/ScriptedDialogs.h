// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

// Dialogs for tests: records every box shown and answers from queues set up by the test. An empty
// queue answers Cancel, so an unexpected dialog can never hang or silently succeed.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "information", "message", "error", "question", "inputText", "inputNumber",
                      // "inputWholeNumber", "open", "save", "folder", "askToSave", "colour", "form"
        QString text; // message, prompt or filter
        QString title = QString();                                    // of an input box
        QString preset = QString();                                   // the text an input box starts with
        QString startFolder = QString();                              // where a file dialog starts
        Dialogs::QuestionIcon icon = Dialogs::QuestionIcon::Question; // of a question
    };

    std::deque<bool> questionAnswers;
    std::deque<std::optional<QString>> textAnswers;
    std::deque<std::optional<double>> numberAnswers;
    std::deque<std::optional<QString>> fileAnswers; // open and save dialogs
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<SaveChoice> saveChoices; // an empty queue answers Cancel
    std::deque<std::optional<QColor>> colourAnswers;
    // Forms: each answer is the values entered, or std::nullopt for Cancel. formsShown keeps the
    // fields of every form as it opened, presets included.
    std::deque<std::optional<QStringList>> formAnswers;
    std::vector<QList<FormField>> formsShown;
    std::vector<Shown> shown;

    void information(const QString& text) override { shown.push_back({"information", text}); }
    void plainMessage(const QString& text) override { shown.push_back({"message", text}); }
    void error(const QString& text) override { shown.push_back({"error", text}); }
    bool question(const QString& text, QuestionIcon icon) override {
        shown.push_back({"question", text, QString(), QString(), QString(), icon});
        return pop(questionAnswers).value_or(false);
    }
    std::optional<QString> inputText(const QString&, const QString& prompt) override {
        shown.push_back({"inputText", prompt});
        return pop(textAnswers).value_or(std::nullopt);
    }
    std::optional<double> inputNumber(const QString&, const QString& prompt) override {
        shown.push_back({"inputNumber", prompt});
        return pop(numberAnswers).value_or(std::nullopt);
    }
    // Answered from textAnswers, as the text typed.
    std::optional<QString> inputWholeNumber(const QString& title, const QString& prompt,
                                            const QString& preset) override {
        shown.push_back({"inputWholeNumber", prompt, title, preset});
        return pop(textAnswers).value_or(std::nullopt);
    }
    std::optional<QString> openFileName(const QString& filter, const QString& startFolder = {}) override {
        shown.push_back({"open", filter, QString(), QString(), startFolder});
        return pop(fileAnswers).value_or(std::nullopt);
    }
    std::optional<QString> saveFileName(const QString& filter, const QString& startFolder = {}) override {
        shown.push_back({"save", filter, QString(), QString(), startFolder});
        return pop(fileAnswers).value_or(std::nullopt);
    }
    std::optional<QString> folderName(const QString& title) override {
        shown.push_back({"folder", title});
        return pop(folderAnswers).value_or(std::nullopt);
    }
    SaveChoice askToSave(const QString& text) override {
        shown.push_back({"askToSave", text});
        return pop(saveChoices).value_or(SaveChoice::Cancel);
    }
    std::optional<QColor> chooseColour(const QColor&) override {
        shown.push_back({"colour", QString()});
        return pop(colourAnswers).value_or(std::nullopt);
    }

    std::optional<QStringList> inputForm(const QString& title, const QList<FormField>& fields) override {
        shown.push_back({"form", title});
        formsShown.push_back(fields);
        return pop(formAnswers).value_or(std::nullopt);
    }

    // Texts of the boxes of one kind, in the order shown.
    QStringList textsOf(const QString& kind) const {
        QStringList texts;
        for (const auto& s : shown)
            if (s.kind == kind)
                texts << s.text;
        return texts;
    }

private:
    // GCC's flow analysis takes the optional<QString> copied out of a nested optional for uninitialised
    // when this is inlined into some tests; the value is always set before it is read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    template <typename T> static std::optional<T> pop(std::deque<T>& queue) {
        std::optional<T> value;
        if (!queue.empty()) {
            value.emplace(std::move(queue.front()));
            queue.pop_front();
        }
        return value;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
};
