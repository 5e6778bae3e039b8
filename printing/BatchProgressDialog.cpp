// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/BatchProgressDialog.h"

#include <QProgressDialog>

#include <algorithm>

// A progress dialog whose showing can be held back: the dialog shows itself on its own timer, which
// may run out while the run waits on a question. Held, a show is kept for the release instead.
class BatchProgressDialog::HeldDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;

    void hold() {
        if (holds_++ > 0)
            return;
        showOnRelease_ = isVisible();
        if (showOnRelease_)
            QProgressDialog::setVisible(false);
    }
    void release() {
        if (holds_ == 0 || --holds_ > 0)
            return;
        if (showOnRelease_ && !wasCanceled())
            QProgressDialog::setVisible(true);
        showOnRelease_ = false;
    }
    void setVisible(bool visible) override {
        if (holds_ > 0) {
            showOnRelease_ = visible;
            return;
        }
        QProgressDialog::setVisible(visible);
    }

private:
    int holds_ = 0;
    bool showOnRelease_ = false;
};

BatchProgressDialog::BatchProgressDialog(QWidget* parent, int showAfterMs, const QString& title)
    : dialog_(new HeldDialog(parent)) {
    dialog_->setObjectName(QStringLiteral("batchProgress"));
    dialog_->setWindowTitle(title);
    dialog_->setCancelButtonText(QStringLiteral("取消"));
    // Modal to its window: the table cannot change under a run, and the progress dialog lets its own
    // cancel button be pressed while the run goes on.
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(showAfterMs);
    // A dialog made with a minimum duration would otherwise show itself on its own timer before the run
    // has started.
    dialog_->reset();
}

BatchProgressDialog::~BatchProgressDialog() {
    delete dialog_;
}

QProgressDialog& BatchProgressDialog::dialog() const {
    return *dialog_;
}

QString BatchProgressDialog::labelText(int label, int labels) {
    return QStringLiteral("第 %1 / %2 张").arg(label).arg(labels);
}

bool BatchProgressDialog::labelStarting(int label, int labels) {
    if (dialog_->wasCanceled())
        return false;
    dialog_->setMaximum(std::max(labels, 1));
    dialog_->setLabelText(labelText(label, labels));
    // Setting the value lets the dialog appear once the run lasts long enough, and takes a press of
    // its cancel button.
    dialog_->setValue(std::clamp(label - 1, 0, dialog_->maximum()));
    return !dialog_->wasCanceled();
}

void BatchProgressDialog::awaitingAnswer() {
    dialog_->hold();
}

void BatchProgressDialog::answered() {
    dialog_->release();
}

void BatchProgressDialog::finish() {
    dialog_->reset();
    dialog_->hide();
}
