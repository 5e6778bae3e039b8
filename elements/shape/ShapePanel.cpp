// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/shape/ShapePanel.h"

#include "designer/ElementPlacement.h"
#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "elements/shape/ShapeDrawing.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace {

// Lets the user type a line, box or ellipse and puts it on the label. showFields carries a
// ShapeFields into the widgets for both ways of opening the panel, and fields() reads it back for
// confirm. Enter in a text box and the OK button both lead to confirm, which reports the first
// problem and keeps the panel open, or else draws the shape, hides the panel and passes picture
// and descriptor to the session's placement.
struct FormChoice {
    ShapeForm form;
    const char* caption;
};

// The order here is only the order shown in the list: an entry is found by its form, stored as
// item data, not by its position.
constexpr FormChoice FormChoices[] = {
    {ShapeForm::Line, "直线"},
    {ShapeForm::Box, "矩形"},
    {ShapeForm::Ellipse, "椭圆"},
};

QLineEdit* millimetreBox(const QString& caption, int top, QWidget* panel) {
    placeCaption(caption, QRect(4, top + 1, 40, 20), panel);
    auto* box = new QLineEdit(panel);
    box->setGeometry(44, top, 100, 22);
    placeCaption(QStringLiteral("毫米"), QRect(148, top + 1, 40, 20), panel);
    return box;
}

} // namespace

ShapePanel::ShapePanel(LabelSession& session, Dialogs& dialogs, QWidget* parent)
    : ElementPanel(Title, parent), session_(session), dialogs_(dialogs), formBox_(new QComboBox(this)) {
    setObjectName(QStringLiteral("ShapePanel"));
    placeCaption(QStringLiteral("形状:"), QRect(4, 27, 40, 20), this);
    formBox_->setGeometry(44, 26, 100, 22);
    for (const FormChoice& choice : FormChoices)
        formBox_->addItem(QString::fromUtf8(choice.caption), static_cast<int>(choice.form));
    widthBox_ = millimetreBox(QStringLiteral("宽度:"), 50, this);
    heightBox_ = millimetreBox(QStringLiteral("高度:"), 74, this);
    lineWidthBox_ = millimetreBox(QStringLiteral("线宽:"), 98, this);
    radiusBox_ = millimetreBox(QStringLiteral("圆角:"), 122, this);
    outlineBox_ = new QCheckBox(QStringLiteral("边框"), this);
    outlineBox_->setGeometry(4, 148, 60, 20);
    fillBox_ = new QCheckBox(QStringLiteral("填充"), this);
    fillBox_->setGeometry(70, 148, 60, 20);
    for (QLineEdit* box : {widthBox_, heightBox_, lineWidthBox_, radiusBox_})
        connect(box, &QLineEdit::returnPressed, this, &ShapePanel::confirm);
    // Connected only now because adding the first item already changes the current index, and
    // formChanged uses check boxes that did not exist at that point. The call below makes up for
    // the missed signal.
    connect(formBox_, &QComboBox::currentIndexChanged, this, &ShapePanel::formChanged);
    connect(this, &ElementPanel::okClicked, this, &ShapePanel::confirm);
    formChanged();
}

void ShapePanel::formChanged() {
    const auto form = static_cast<ShapeForm>(formBox_->currentData().toInt());
    // A line is black along its length; only boxes round their corners.
    outlineBox_->setEnabled(form != ShapeForm::Line);
    fillBox_->setEnabled(form != ShapeForm::Line);
    radiusBox_->setEnabled(form == ShapeForm::Box);
}

void ShapePanel::showFields(const ShapeFields& fields) {
    formBox_->setCurrentIndex(formBox_->findData(static_cast<int>(fields.form)));
    widthBox_->setText(fields.widthMm);
    heightBox_->setText(fields.heightMm);
    lineWidthBox_->setText(fields.lineWidthMm);
    radiusBox_->setText(fields.radiusMm);
    outlineBox_->setChecked(fields.outline);
    fillBox_->setChecked(fields.fill);
    // Setting the index signals only a real change, so this call brings the enabled states in line
    // even when the form stays the same.
    formChanged();
}

void ShapePanel::openForNewElement() {
    ShapeFields fields;
    fields.form = ShapeForm::Box;
    fields.widthMm = QStringLiteral("20");
    fields.heightMm = QStringLiteral("10");
    fields.lineWidthMm = QStringLiteral("0.3");
    fields.radiusMm = QStringLiteral("0");
    showFields(fields);
    showForInsert();
    widthBox_->setFocus(Qt::OtherFocusReason);
}

void ShapePanel::openForEditing(std::int32_t id, const ElementDescriptor& descriptor) {
    // A descriptor without a known form opens as an outlined box with blank sizes, which confirm
    // refuses until they are typed.
    showFields(ShapeFields::of(descriptor).value_or(ShapeFields{}));
    showForEdit(id);
}

ShapeFields ShapePanel::fields() const {
    ShapeFields fields;
    fields.form = static_cast<ShapeForm>(formBox_->currentData().toInt());
    fields.widthMm = widthBox_->text().trimmed();
    fields.heightMm = heightBox_->text().trimmed();
    fields.lineWidthMm = lineWidthBox_->text().trimmed();
    // Disabled widgets keep their old contents. Dropping the radius here, and fixing outline and
    // fill for a line below, keeps such leftovers out of the checks and the descriptor.
    fields.radiusMm = fields.form == ShapeForm::Box ? radiusBox_->text().trimmed() : QString();
    fields.outline = fields.form == ShapeForm::Line || outlineBox_->isChecked();
    fields.fill = fields.form != ShapeForm::Line && fillBox_->isChecked();
    return fields;
}

void ShapePanel::confirm() {
    ShapeFields shape = fields();
    // Checked before anything is composed: the descriptor joins these texts with separators, and
    // one typed inside a field would shift the fields after it when read back.
    for (const QString& field : {shape.widthMm, shape.heightMm, shape.lineWidthMm, shape.radiusMm}) {
        if (holdsDescriptorSeparator(field)) {
            dialogs_.error(ControlCharacterText);
            return;
        }
    }
    const ShapeLayout layout = designShapeOutline(shape);
    switch (layout.problem) {
    case ShapeProblem::None:
        break;
    case ShapeProblem::NoSize:
        dialogs_.error(SizeMissingText);
        return;
    case ShapeProblem::NoLineWidth:
        dialogs_.error(LineWidthMissingText);
        return;
    case ShapeProblem::TooLarge:
        dialogs_.error(TooLargeText);
        return;
    case ShapeProblem::NothingDrawn:
        dialogs_.error(NothingDrawnText);
        return;
    }
    if (shape.form == ShapeForm::Line && shape.outline) {
        // A line typed a hair off the straight is stored straight, as it is drawn.
        const LineRun typed{typedMillimetresToPixels(shape.widthMm).value_or(0),
                            typedMillimetresToPixels(shape.heightMm).value_or(0)};
        // The same snapping as in the layout, applied to the texts: 40 mm by 1 mm is 400 by 10
        // pixels, within the limit of about 21, so the height is stored as "0". A length that
        // already was 0 keeps its text.
        const LineRun straight = snappedStraight(typed);
        if (straight.down == 0 && typed.down != 0)
            shape.heightMm = QStringLiteral("0");
        if (straight.across == 0 && typed.across != 0)
            shape.widthMm = QStringLiteral("0");
    }
    // The outline is present here, since the switch has returned for each problem.
    const QImage picture = drawShape(*layout.outline);
    const std::int32_t edited = isEditing() ? editedElement() : 0;
    const QString descriptor = shape.descriptor();
    // Asked while the panel is still open, so that a refusal leaves the typed values in place to
    // be changed.
    if (!session_.placement.fitsDocument(edited, picture, descriptor)) {
        dialogs_.error(ElementPlacement::LabelFullText);
        return;
    }
    hide();
    // Lets the hiding take effect before the label changes. The edited id, picture and descriptor
    // are already held in locals, so events handled here cannot alter what is placed.
    QCoreApplication::processEvents();
    session_.placement.place(edited, picture, descriptor);
}
