#include "printing/BatchProgressDialog.h"

#include <QProgressDialog>

#include <algorithm>

BatchProgressDialog::BatchProgressDialog(QWidget* parent, int showAfterMs)
    : dialog_(new QProgressDialog(parent)) {
    dialog_->setObjectName(QStringLiteral("batchProgress"));
    dialog_->setWindowTitle(QStringLiteral("批量打印"));
    dialog_->setCancelButtonText(QStringLiteral("取消"));
    // Modal to the batch window: the table cannot change under a run, and the progress dialog lets
    // its own cancel button be pressed while the run goes on.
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

void BatchProgressDialog::finish() {
    dialog_->reset();
    dialog_->hide();
}
