// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/qr/QrPanel.h"

#include "base/PictureBound.h"
#include "designer/CopySerial.h"
#include "designer/ElementDescriptor.h"
#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "elements/CopySerialButton.h"
#include "elements/PrintableModule.h"
#include "elements/qr/QrElement.h"
#include "elements/qr/QrFields.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

namespace {

// Runs the form that inserts and edits QR codes, from typed text to a placed element. Opening
// fills the boxes, either empty or from a descriptor; typing or building a payload changes the
// content box, whose signal refreshes the counter. OK, or Return in the size box, ends in
// confirm(), which checks the input, draws the symbol, tests it against screen, printer and
// document, and then hands picture and descriptor to the session's placement. The box holds plain
// newlines while descriptors and symbols use "\r\n", so text is converted on the way in and out.
const QString LineBreak = QStringLiteral("\r\n");

// Line leaves the switch for the shared return, so a value outside the listed kinds also becomes a
// single-line input.
FormField::Input formInput(QrPayloadField::Input input) {
    switch (input) {
    case QrPayloadField::Input::Line:
        break;
    case QrPayloadField::Input::Lines:
        return FormField::Input::Lines;
    case QrPayloadField::Input::Choice:
        return FormField::Input::Choice;
    case QrPayloadField::Input::Flag:
        return FormField::Input::Flag;
    }
    return FormField::Input::Line;
}

// The form of a payload kind, its fields preset to values (by position; empty for a first use).
QList<FormField> formOf(const QrPayloadType& type, const QStringList& values) {
    QList<FormField> fields;
    for (qsizetype i = 0; i < type.fields.size(); ++i) {
        const QrPayloadField& field = type.fields.at(i);
        FormField form;
        // The star marks the shown label alone; answers are matched by position and the builder's
        // values by key, so neither depends on it.
        form.label = field.required ? field.label + QStringLiteral(" *") : field.label;
        form.input = formInput(field.input);
        for (const QrPayloadChoice& choice : field.choices)
            form.choices << choice.label;
        // Past the end of the list value() gives an empty string, so a first use with no
        // remembered values needs no case of its own.
        form.value = values.value(i);
        fields << form;
    }
    return fields;
}

// What a form answered, as the builder takes it: a choice's label becomes its value.
QrPayloadValues payloadValues(const QrPayloadType& type, const QStringList& answered) {
    QrPayloadValues values;
    for (qsizetype i = 0; i < type.fields.size(); ++i) {
        const QrPayloadField& field = type.fields.at(i);
        QString value = answered.value(i);
        // An answer equal to no choice's label passes through unchanged, as does that of a field
        // without choices.
        for (const QrPayloadChoice& choice : field.choices)
            if (choice.label == value)
                value = choice.value;
        values.insert(field.key, value);
    }
    return values;
}

} // namespace

QrPanel::QrPanel(LabelSession& session, Dialogs& dialogs, QrGenerator& generator, PrintDevice& printDevice,
                 QWidget* parent)
    : ElementPanel(Title, parent), session_(session), dialogs_(dialogs), generator_(generator),
      printDevice_(printDevice), contentBox_(new QPlainTextEdit(this)), counter_(new QLabel(this)),
      sizeBox_(new QLineEdit(this)), payloadButton_(new QPushButton(QStringLiteral("生成内容"), this)),
      payloadMenu_(new QMenu(this)) {
    setObjectName(QStringLiteral("QrPanel"));
    contentBox_->setObjectName(QStringLiteral("编辑框2"));
    contentBox_->setGeometry(4, 25, 192, 101);
    contentBox_->setTabChangesFocus(true);
    // Connected to the box rather than to typing, so clear(), setPlainText() and an inserted
    // payload also reach the counter.
    connect(contentBox_, &QPlainTextEdit::textChanged, this, &QrPanel::refreshCounter);

    placeCaption(QStringLiteral("已输入长度:"), QRect(4, 129, 72, 18), this);
    counter_->setObjectName(QStringLiteral("透明标签7"));
    counter_->setGeometry(76, 129, 120, 18);

    placeCaption(QStringLiteral("图片尺寸:"), QRect(4, 150, 60, 20), this);
    sizeBox_->setObjectName(QStringLiteral("高度_编辑框1"));
    sizeBox_->setGeometry(64, 149, 80, 22);
    placeCaption(QStringLiteral("毫米"), QRect(148, 150, 40, 20), this);
    connect(sizeBox_, &QLineEdit::returnPressed, this, &QrPanel::confirm);

    // Texts phones act on, built from a form instead of typed in their own notation.
    payloadButton_->setObjectName(QStringLiteral("生成内容"));
    payloadButton_->setGeometry(4, 172, 62, 24);
    payloadButton_->setToolTip(
        QStringLiteral("由 Wi-Fi 网络、名片、电话、短信、邮件、位置或网址生成二维码内容"));
    for (const QrPayloadType& type : qrPayloadTypes()) {
        // A copy for the lambda to capture: the action fires long after the loop variable is gone.
        const QrPayloadKind kind = type.kind;
        payloadMenu_->addAction(type.title + QStringLiteral("…"), this, [this, kind] { buildPayload(kind); });
    }
    payloadButton_->setMenu(payloadMenu_);

    copySerialButton_ = new CopySerialButton(dialogs_, this);
    copySerialButton_->setGeometry(68, 172, 62, 24);

    okButton().setObjectName(QStringLiteral("按钮7"));
    connect(this, &ElementPanel::okClicked, this, &QrPanel::confirm);
    refreshCounter();
}

QString QrPanel::sizeTooSmallText(std::int32_t smallestSidePixels) {
    // Whole tenths of a millimetre, rounded up so the size given is large enough.
    return QStringLiteral("二维码尺寸太小,扫码枪无法识别,此内容至少需要%1毫米")
        .arg(QString::number(pixelsToMm(smallestSidePixels), 'f', 1));
}

void QrPanel::openForNewElement() {
    contentBox_->clear();
    sizeBox_->clear();
    // The button keeps its numbering between openings, so a new element must clear what the last
    // one left.
    copySerialButton_->setNumbering(std::nullopt);
    showForInsert();
    contentBox_->setFocus(Qt::OtherFocusReason);
}

void QrPanel::openForEditing(std::int32_t id, const ElementDescriptor& descriptor) {
    const QrFields fields = QrFields::of(descriptor);
    // replace() changes the string in place, hence a copy of the constant field.
    QString shown = fields.content;
    contentBox_->setPlainText(shown.replace(LineBreak, QStringLiteral("\n")));
    sizeBox_->setText(fields.sizeMm);
    copySerialButton_->setNumbering(copySerialOf(descriptor));
    refreshCounter();
    showForEdit(id);
}

// Each line break becomes two characters, which the counter and the symbol both include: "ab", a
// break and "c" count as 5 bytes.
QString QrPanel::content() const {
    QString text = contentBox_->toPlainText();
    return text.replace(QLatin1Char('\n'), LineBreak);
}

void QrPanel::buildPayload(QrPayloadKind kind) {
    const QrPayloadType* type = qrPayloadType(kind);
    if (!type)
        return;
    QStringList values = lastPayloadValues_.value(static_cast<int>(kind));
    for (;;) {
        const std::optional<QStringList> answered = dialogs_.inputForm(type->title, formOf(*type, values));
        if (!answered)
            return;
        // Taken over before the build, so a refused form comes back with the answers just given.
        values = *answered;
        const QrPayload payload = buildQrPayload(kind, payloadValues(*type, values));
        if (payload.error) {
            dialogs_.error(payload.error->message);
            continue;
        }
        // Remembered only once a text was built: cancelling after a refusal leaves the earlier
        // values for the next use.
        lastPayloadValues_.insert(static_cast<int>(kind), values);
        // Through the cursor, so the content box's undo brings the old content back.
        QString shown = payload.text;
        shown.replace(LineBreak, QStringLiteral("\n"));
        QTextCursor cursor(contentBox_->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(shown);
        contentBox_->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void QrPanel::refreshCounter() {
    counter_->setText(qrLengthCounterText(qrContentBytes(content())));
}

// Nothing is placed until the last line, so every early return leaves the label's elements as they
// were.
void QrPanel::confirm() {
    const QString sizeText = sizeBox_->text();
    bool isNumber = false;
    // This number serves the check alone, refusing empty text, non-numbers and sizes under 1; the
    // pixels are worked out from the typed text below.
    const std::optional<std::int32_t> size = checkedTruncate(sizeText.trimmed().toDouble(&isNumber));
    if (!isNumber || !size || *size < 1) {
        dialogs_.error(SizeMissingText);
        return;
    }
    const QString text = content();
    if (text.isEmpty()) {
        dialogs_.plainMessage(ContentMissingText);
        return;
    }
    // Stored, the content would end at such a byte, and the code be drawn anew from what is left.
    if (holdsDescriptorSeparator(text)) {
        dialogs_.error(ControlCharacterText);
        return;
    }
    // The picture bound: a square of 8000 pixels is the largest picture the program makes.
    const std::optional<std::int32_t> pixels = typedMillimetresToPixels(sizeText);
    if (!pixels || !pictureSizeAllowed(*pixels, *pixels)) {
        dialogs_.error(SizeTooLargeText);
        return;
    }
    hide();
    // Lets the hiding take effect before the drawing starts; content and size were already read
    // into locals.
    QCoreApplication::processEvents();

    // The label shows the fields filled; the descriptor keeps them as typed.
    const QString filled = session_.filledNow(contentWithFirstNumber(text, copySerialButton_->numbering()));
    const QrRendering rendering = renderQrElement(generator_, filled, *pixels);
    // Its modules must be two pixels here and at least two dots on the label printer.
    const std::int32_t printable =
        rendering.picture.isNull() && rendering.smallestSide == 0
            ? 0
            : smallestPrintableQrSide(generator_, filled, *pixels, printableModule(printDevice_));
    // A symbol of 21 modules needs 2 * 21 + 4 = 46 pixels: at 40 the drawing fails and
    // smallestSide is 46. At 46 it succeeds, yet printable may still be larger where the printer's
    // dots are coarse.
    if (rendering.smallestSide > 0 || printable > *pixels) {
        // Shown again, so the size can be corrected at once.
        show();
        dialogs_.error(sizeTooSmallText(std::max(rendering.smallestSide, printable)));
        return;
    }
    if (rendering.picture.isNull()) {
        dialogs_.error(LoadFailedText);
        return;
    }
    // 0 stands for a new element in both placement calls.
    const std::int32_t edited = isEditing() ? editedElement() : 0;
    const QString descriptor =
        withCopySerial(composeQrDescriptor(text, sizeText), copySerialButton_->numbering());
    // Asked with the same three arguments as place(), and before it; on refusal the panel returns
    // with its input intact.
    if (!session_.placement.fitsDocument(edited, rendering.picture, descriptor)) {
        show();
        dialogs_.error(ElementPlacement::LabelFullText);
        return;
    }
    session_.placement.place(edited, rendering.picture, descriptor);
}
