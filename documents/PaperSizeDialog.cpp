// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PaperSizeDialog.h"

#include "designer/LabelSession.h"
#include "documents/LabelGeometryCheck.h"
#include "platform/Dialogs.h"
#include "platform/PaperFormsSource.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

struct FieldLayout {
    const char* objectName;
    QString label;
    QString preset;
};

const std::array<FieldLayout, 7> FieldLayouts = {{
    {"paperWidthEdit", QStringLiteral("纸张宽度:"), QStringLiteral("57")},
    {"paperHeightEdit", QStringLiteral("纸张高度:"), QStringLiteral("30")},
    {"leftMarginEdit", QStringLiteral("左 边 距:"), QStringLiteral("5")},
    {"rightMarginEdit", QStringLiteral("右 边 距:"), QStringLiteral("5")},
    {"topMarginEdit", QStringLiteral("上 边 距:"), QStringLiteral("0")},
    {"bottomMarginEdit", QStringLiteral("下 边 距:"), QStringLiteral("0")},
    {"firstMarginEdit", QStringLiteral("首 边 距:"), QStringLiteral("0")},
}};

constexpr int FirstFieldTop = 8;
constexpr int FieldPitch = 27;
constexpr double FormTolerance = 1e-7;

// A text that is no number counts as 0.
double millimetres(const QLineEdit* field) {
    bool ok = false;
    const double value = field->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

bool same(double formValue, double labelValue) {
    return std::abs(formValue - labelValue) <= FormTolerance;
}

bool printerHasForm(PaperFormsSource& source, const LabelGeometry& g) {
    for (const PaperForm& form : source.paperForms()) {
        if (same(form.width, g.paperWidth) && same(form.height, g.paperHeight) &&
            same(form.topMargin, g.topMargin) && same(form.bottomMargin, g.bottomMargin) &&
            same(form.leftMargin, g.leftMargin) && same(form.rightMargin, g.rightMargin))
            return true;
    }
    return false;
}

} // namespace

PaperSizeDialog::PaperSizeDialog(LabelSession& session, Dialogs& dialogs, PaperFormsSource& paperForms,
                                 QWidget* parent)
    : QDialog(parent), session_(session), dialogs_(dialogs), paperForms_(paperForms) {
    setWindowTitle(QStringLiteral("尺寸设置"));
    setFixedSize(209, 269);

    for (std::size_t i = 0; i < FieldLayouts.size(); ++i) {
        const int top = FirstFieldTop + static_cast<int>(i) * FieldPitch;
        auto* label = new QLabel(FieldLayouts[i].label, this);
        label->setGeometry(8, top, 56, 20);
        auto* field = new QLineEdit(FieldLayouts[i].preset, this);
        field->setObjectName(QString::fromLatin1(FieldLayouts[i].objectName));
        field->setGeometry(64, top, 96, 20);
        label->setBuddy(field);
        auto* unit = new QLabel(QStringLiteral("毫米"), this);
        unit->setGeometry(168, top, 36, 20);
        fields_[i] = field;
    }

    auto* okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(8, 202, 80, 32);
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(112, 202, 80, 32);

    connect(okButton, &QPushButton::clicked, this, &PaperSizeDialog::acceptPaperSize);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString PaperSizeDialog::paperSizeRefusedText() {
    return QStringLiteral("纸张尺寸无效,请重新输入:边距不能为负数,纸张宽、高和边距不超过1638.4毫米,"
                          "可打印区域(纸张减去边距)的宽和高须大于0且面积不超过640000平方毫米");
}

void PaperSizeDialog::acceptPaperSize() {
    LabelGeometry entered = session_.geometry;
    entered.paperWidth = millimetres(fields_[0]);
    entered.paperHeight = millimetres(fields_[1]);
    entered.leftMargin = millimetres(fields_[2]);
    entered.rightMargin = millimetres(fields_[3]);
    entered.topMargin = millimetres(fields_[4]);
    entered.bottomMargin = millimetres(fields_[5]);
    entered.firstMargin = millimetres(fields_[6]);

    // The label is shown, printed and exported as one picture of its printable area; a paper that
    // is no real label or could not become such a picture is refused here, where it can still be
    // corrected.
    if (!labelGeometryIsSane(entered)) {
        dialogs_.error(paperSizeRefusedText());
        return;
    }

    // Every print job sends the label's own page size, so nothing has to be added to the printer
    // whatever the answer: the question only tells the user that the driver has no such form.
    if (!printerHasForm(paperForms_, entered))
        dialogs_.question(QStringLiteral("打印机没有对应纸张尺寸,是否添加自定义纸张？"));

    session_.geometry = entered;
    session_.document.labelDefined = true;
    accept();
}
