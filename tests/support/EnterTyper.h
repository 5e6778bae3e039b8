// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

// Answers the dialogs a run opens as a user does: each dialog that matches, once it has been open for
// a moment, is looked at by inspect and then gets Enter typed into its window, through the window
// system, so that a window blocked by another modal one does not take it. A dialog still open long
// after its Enter is rejected, so a failing test still ends.
class EnterTyper {
public:
    EnterTyper(std::function<bool(QWidget*)> matches, int settleMs, std::function<void(QWidget&)> inspect)
        : matches_(std::move(matches)), settleMs_(settleMs), inspect_(std::move(inspect)) {
        clock_.start();
        QObject::connect(&poll_, &QTimer::timeout, [this] { poll(); });
        poll_.start(10);
    }

    int typed() const { return typed_; }
    int rejected() const { return rejected_; }

private:
    void poll() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && matches_(widget))
                answer(*widget);
    }

    void answer(QWidget& dialog) {
        // Properties rather than addresses tell the dialogs apart: a new one may take an old one's place.
        const qint64 now = clock_.elapsed();
        const QVariant seen = dialog.property("enterTyperSeen");
        const QVariant typedAt = dialog.property("enterTyperTyped");
        if (!seen.isValid()) {
            dialog.setProperty("enterTyperSeen", now);
        } else if (!typedAt.isValid()) {
            if (now - seen.toLongLong() < settleMs_)
                return;
            dialog.setProperty("enterTyperTyped", now);
            inspect_(dialog);
            ++typed_;
            if (QWindow* window = dialog.windowHandle())
                QTest::keyClick(window, Qt::Key_Return);
        } else if (now - typedAt.toLongLong() > 1500) {
            if (auto* box = qobject_cast<QDialog*>(&dialog)) {
                ++rejected_;
                box->reject();
            }
        }
    }

    std::function<bool(QWidget*)> matches_;
    const int settleMs_;
    std::function<void(QWidget&)> inspect_;
    QElapsedTimer clock_;
    QTimer poll_;
    int typed_ = 0;
    int rejected_ = 0;
};
