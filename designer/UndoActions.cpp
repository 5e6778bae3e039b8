// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/UndoActions.h"

#include "designer/LabelSession.h"

#include <QAction>

UndoActions::UndoActions(LabelSession& session, QObject* parent)
    : QObject(parent), session_(session), undo_(new QAction(QStringLiteral("撤销"), this)),
      redo_(new QAction(QStringLiteral("重做"), this)) {
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(undo_, &QAction::triggered, this, [this] { session_.history.undo(session_.surface); });
    connect(redo_, &QAction::triggered, this, [this] { session_.history.redo(session_.surface); });
    connect(&session_.history, &EditHistory::changed, this, &UndoActions::followHistory);
    followHistory();
}

void UndoActions::followHistory() {
    undo_->setEnabled(session_.history.canUndo());
    redo_->setEnabled(session_.history.canRedo());
}
