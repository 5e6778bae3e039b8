// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtDialogs.h"

#include "platform/FormDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <limits>

namespace {

const QString BoxTitle = QStringLiteral("Pinvaro");

// Windows filters separate several patterns of one entry with ';', Qt with blanks.
QStringList patternsOf(const QString& patterns) {
    return patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
}

QString descriptionWithoutPatterns(const QString& description, const QStringList& patterns) {
    QString text = description.trimmed();
    const qsizetype open = text.lastIndexOf(u'(');
    if (open >= 0 && text.endsWith(u')')) {
        const QStringList named = patternsOf(text.mid(open + 1, text.size() - open - 2));
        if (named == patterns)
            text = text.first(open).trimmed();
    }
    return text;
}

// An input box for a typed text whose entry is there to be checked: the dialog builds its entry and
// its buttons only when first measured.
void prepareTextInput(QInputDialog& dialog, const QString& title, const QString& prompt) {
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.adjustSize();
}

} // namespace

QString toQtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = patternsOf(parts[i + 1]);
        if (patterns.isEmpty())
            continue;
        const QString description = descriptionWithoutPatterns(parts[i], patterns);
        const QString list = patterns.join(u' ');
        entries << (description.isEmpty() ? list : description + QStringLiteral(" (") + list + u')');
    }
    return entries.join(QStringLiteral(";;"));
}

QString filterExtension(const QString& qtNameFilter) {
    QString patterns = qtNameFilter;
    const qsizetype open = qtNameFilter.lastIndexOf(u'(');
    if (open >= 0 && qtNameFilter.endsWith(u')'))
        patterns = qtNameFilter.mid(open + 1, qtNameFilter.size() - open - 2);
    const QStringList list = patternsOf(patterns);
    if (list.isEmpty())
        return QString();
    static const QRegularExpression extensionPattern(QStringLiteral("^\\*\\.([^*?\\[\\]./\\\\]+)$"));
    const QRegularExpressionMatch match = extensionPattern.match(list.first());
    return match.hasMatch() ? match.captured(1) : QString();
}

QString withFilterExtension(const QString& fileName, const QString& qtNameFilter) {
    const QString extension = filterExtension(qtNameFilter);
    const QString name = QFileInfo(fileName).fileName();
    if (extension.isEmpty() || name.isEmpty() || name.contains(u'.'))
        return fileName;
    return fileName + u'.' + extension;
}

QString boundedMessageText(const QString& text) {
    if (text.size() <= MaxMessageCharacters && text.count(u'\n') < MaxMessageLines)
        return text;
    // Room for the ellipsis, which ends the last line kept.
    QString kept = text.left(MaxMessageCharacters - 1);
    qsizetype lineBreak = -1;
    for (qsizetype lines = 1; lines <= MaxMessageLines; ++lines) {
        lineBreak = kept.indexOf(u'\n', lineBreak + 1);
        if (lineBreak < 0)
            break;
        if (lines == MaxMessageLines)
            kept.truncate(lineBreak);
    }
    const bool endsInsideALine = kept.size() < text.size() && text[kept.size()] != u'\n';
    const qsizetype lastLineBreak = kept.lastIndexOf(u'\n');
    if (endsInsideALine && lastLineBreak > 0)
        kept.truncate(lastLineBreak);
    else if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1); // never half a character
    if (kept.endsWith(u'\r'))
        kept.chop(1);
    return kept + u'…';
}

QtDialogs::QtDialogs(QWidget* parent) : parent_(parent) {}

void QtDialogs::information(const QString& text) {
    showMessage(QMessageBox::Information, text, QMessageBox::Ok);
}

void QtDialogs::plainMessage(const QString& text) {
    showMessage(QMessageBox::NoIcon, text, QMessageBox::Ok);
}

void QtDialogs::error(const QString& text) {
    showMessage(QMessageBox::Critical, text, QMessageBox::Ok);
}

bool QtDialogs::question(const QString& text, QuestionIcon icon) {
    QMessageBox::Icon shown = QMessageBox::NoIcon;
    switch (icon) {
    case QuestionIcon::Question:
        shown = QMessageBox::Question;
        break;
    case QuestionIcon::Information:
        shown = QMessageBox::Information;
        break;
    case QuestionIcon::None:
        break;
    }
    return showMessage(shown, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

int QtDialogs::showMessage(QMessageBox::Icon icon, const QString& text,
                           QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, BoxTitle, boundedMessageText(text), buttons, parent_);
    // Some texts come from outside (a settings value): shown as written, never read as HTML, which
    // could make the box load pictures from any path.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec();
}

std::optional<QString> QtDialogs::inputText(const QString& title, const QString& prompt) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<double> QtDialogs::inputNumber(const QString& title, const QString& prompt) {
    // A text box that starts empty takes the number as typed: a spin box would start at 0.0000 and
    // make the user delete its decimals first. Any decimal number may be typed; the caller decides
    // which ones make sense. The C locale keeps the decimal point a point whatever the desktop says.
    constexpr double Limit = 1e12;
    QInputDialog dialog(parent_);
    prepareTextInput(dialog, title, prompt);
    auto* entry = dialog.findChild<QLineEdit*>();
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!entry || !buttons)
        return std::nullopt;
    // Thousands separators are refused: "1,5" would otherwise pass as fifteen.
    QLocale numbers = QLocale::c();
    numbers.setNumberOptions(QLocale::RejectGroupSeparator);
    auto* validator = new QDoubleValidator(-Limit, Limit, -1, entry);
    validator->setLocale(numbers);
    validator->setNotation(QDoubleValidator::StandardNotation);
    entry->setValidator(validator);
    // Only a complete number can be confirmed: an empty box or a lone "-" keeps OK disabled.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    const auto enableOk = [entry, ok] {
        if (ok)
            ok->setEnabled(entry->hasAcceptableInput());
    };
    QObject::connect(entry, &QLineEdit::textChanged, ok, enableOk);
    enableOk();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    bool parsed = false;
    const double value = numbers.toDouble(dialog.textValue().trimmed(), &parsed);
    if (!parsed)
        return std::nullopt;
    return value;
}

std::optional<QString> QtDialogs::inputWholeNumber(const QString& title, const QString& prompt,
                                                   const QString& preset) {
    // Digits only, as many as any count of int has room for; an empty box may be confirmed, and the
    // caller decides what it means.
    constexpr int MaxDigits = 9;
    QInputDialog dialog(parent_);
    prepareTextInput(dialog, title, prompt);
    auto* entry = dialog.findChild<QLineEdit*>();
    if (!entry)
        return std::nullopt;
    entry->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(MaxDigits)), entry));
    dialog.setTextValue(preset);
    entry->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDialogs::openFileName(const QString& filter, const QString& startFolder) {
    const QString path =
        QFileDialog::getOpenFileName(parent_, QString(), startFolder, toQtFileFilter(filter));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtDialogs::saveFileName(const QString& filter, const QString& startFolder) {
    QFileDialog dialog(parent_);
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Saving replaces an existing file without a second question, as every save command does.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(toQtFileFilter(filter));
    // The extension is added afterwards from the filter selected when the dialog closed, which holds
    // however the filter was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty())
        return std::nullopt;
    return withFilterExtension(path, dialog.selectedNameFilter());
}

std::optional<QString> QtDialogs::folderName(const QString& title) {
    const QString path = QFileDialog::getExistingDirectory(parent_, title);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

Dialogs::SaveChoice QtDialogs::askToSave(const QString& text) {
    QMessageBox box(QMessageBox::Question, BoxTitle, boundedMessageText(text), QMessageBox::NoButton,
                    parent_);
    box.setTextFormat(Qt::PlainText);
    QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and the box's close button answer 取消: nothing is thrown away by accident.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    if (box.clickedButton() == discard)
        return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

std::optional<QColor> QtDialogs::chooseColour(const QColor& initial) {
    const QColor colour = QColorDialog::getColor(initial, parent_);
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

std::optional<QStringList> QtDialogs::inputForm(const QString& title, const QList<FormField>& fields) {
    FormDialog dialog(title, fields, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.values();
}
