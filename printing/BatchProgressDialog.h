// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/BatchRun.h"

#include <QString>

class QProgressDialog;
class QWidget;

// The progress of a run in a dialog that tells "第 i / n 张" and offers to cancel. It shows only once a
// run has lasted longer than a moment, so a run of a few labels does not flash a window; cancelling
// ends the run after the label under way. While the run waits on a dialog of its own the progress is
// out of sight, and it does not come up over that dialog: a modal progress would take its input.
class BatchProgressDialog : public BatchProgress {
public:
    static constexpr int DefaultDelayMs = 800;
    static inline const QString BatchTitle = QStringLiteral("批量打印");

    explicit BatchProgressDialog(QWidget* parent, int showAfterMs = DefaultDelayMs,
                                 const QString& title = BatchTitle);
    ~BatchProgressDialog() override;
    BatchProgressDialog(const BatchProgressDialog&) = delete;
    BatchProgressDialog& operator=(const BatchProgressDialog&) = delete;

    bool labelStarting(int label, int labels) override;
    void awaitingAnswer() override;
    void answered() override;
    // The run is over: the dialog goes.
    void finish();

    static QString labelText(int label, int labels);
    QProgressDialog& dialog() const;

private:
    class HeldDialog;
    HeldDialog* dialog_; // owned: deleted with this, whatever its parent
};
