// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"

#include <QFrame>
#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;

// A floating 200 x 200 panel of the main window through which one element kind is inserted or
// edited. It is dragged by its title strip like a window by its caption, and its OK button says what
// OK will do: "确定" inserts a new element, "修改" replaces the current element.
class ElementPanel : public QFrame {
    Q_OBJECT

public:
    static inline const QString InsertCaption = QStringLiteral("确定");
    static inline const QString EditCaption = QStringLiteral("修改");

    ElementPanel(const QString& title, QWidget* parent);

    QString title() const;
    QPushButton& okButton() const { return *okButton_; }
    QPushButton& closeButton() const { return *closeButton_; }
    QLabel& titleStrip() const;

    // Whether OK replaces the current element rather than inserting a new one.
    bool isEditing() const;
    // Shows the panel with the OK caption for a new element, or for editing element id. The panel
    // remembers that id, so that OK replaces the element the panel shows even when another element has
    // become current (by a right-click) while the panel stayed open.
    void showForInsert();
    void showForEdit(std::int32_t id);
    std::int32_t editedElement() const { return editedElement_; }
    // Hides the panel and forgets the element it edited, so that no later OK can write to an element
    // that is gone or to an unrelated one that has taken its id.
    void closeAndForget();

    // How the registry opens a kind's panel: for a new element with its boxes emptied, or for editing
    // the element with its boxes filled from the descriptor. Each kind's panel fills its own boxes.
    virtual void openForNewElement();
    virtual void openForEditing(std::int32_t id, const ElementDescriptor& descriptor);

signals:
    void okClicked();

private:
    void showWithinReach();

    QLabel* titleStrip_;
    QPushButton* closeButton_;
    QPushButton* okButton_;
    std::int32_t editedElement_ = 0;
};

// A caption of a panel's field at its place.
QLabel* placeCaption(const QString& text, const QRect& place, QWidget* parent);
