#pragma once

#include <QDialog>

class Dialogs;
class PaperFormsSource;
struct LabelSession;

// "尺寸设置": paper size and margins of a new blank label, always starting from the preset values.
// OK stores them in the label geometry and marks the label defined.
class PaperSizeDialog : public QDialog {
    Q_OBJECT

public:
    PaperSizeDialog(LabelSession& session, Dialogs& dialogs, PaperFormsSource& paperForms, QWidget* parent = nullptr);
};
