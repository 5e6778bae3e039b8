// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAction;
struct LabelSession;

// "撤销" (Ctrl+Z) and "重做" (Ctrl+Y, Ctrl+Shift+Z) on the session's label: one pair of actions that the
// main menu and the element's right-click menu share, each greyed while there is nothing to undo or
// redo. Putting a step back replaces the surface's content, which closes every element panel, so no
// panel is left editing an element that is gone or has changed.
class UndoActions : public QObject {
    Q_OBJECT

public:
    UndoActions(LabelSession& session, QObject* parent = nullptr);

    QAction& undoAction() const { return *undo_; }
    QAction& redoAction() const { return *redo_; }

private:
    void followHistory();

    LabelSession& session_;
    QAction* undo_;
    QAction* redo_;
};
