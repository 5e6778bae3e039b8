// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodePanel.h"

#include "designer/CopySerial.h"
#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "elements/CopySerialButton.h"
#include "elements/PrintableModule.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "platform/Dialogs.h"
#include "platform/PrintDevice.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

QLineEdit* sizeBox(const QString& name, const QString& caption, int top, QWidget* parent) {
    placeCaption(caption, QRect(4, top, 34, 20), parent);
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(40, top, 70, 20);
    placeCaption(QStringLiteral("毫米"), QRect(114, top, 30, 20), parent);
    return box;
}

} // namespace

std::optional<std::int32_t> barcodeSizePixels(const QString& text) {
    // At least one whole millimetre is at least PixelsPerMm pixels, truncated either way.
    const std::optional<std::int32_t> pixels = typedMillimetresToPixels(text);
    if (!pixels || *pixels < PixelsPerMm) {
        return std::nullopt;
    }
    return pixels;
}

BarcodePanel::BarcodePanel(LabelSession& session, Dialogs& dialogs, PrintDevice& printDevice, QWidget* parent)
    : ElementPanel(Title, parent), session_(session), dialogs_(dialogs), printDevice_(printDevice) {
    setObjectName(QStringLiteral("BarcodePanel"));
    buildFields();
    okButton().setObjectName(QStringLiteral("按钮10"));
    okButton().setGeometry(8, 175, 184, 24);
    connect(this, &ElementPanel::okClicked, this, &BarcodePanel::confirm);
}

void BarcodePanel::buildFields() {
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("BarcodeControl1"));
    preview_->setGeometry(QRect(QPoint(1, 24), PreviewSize));
    preview_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    preview_->setAutoFillBackground(true);
    QPalette white = preview_->palette();
    white.setColor(QPalette::Window, Qt::white);
    preview_->setPalette(white);
    moduleLine_ = new QLabel(preview_);
    moduleLine_->setObjectName(QStringLiteral("模块尺寸"));
    moduleLine_->setGeometry(0, PreviewBarcodeSize.height(), PreviewSize.width(),
                             PreviewSize.height() - PreviewBarcodeSize.height());
    moduleLine_->setAlignment(Qt::AlignCenter);
    QFont small = moduleLine_->font();
    small.setPixelSize(10);
    moduleLine_->setFont(small);

    placeCaption(QStringLiteral("内容:"), QRect(4, 108, 34, 20), this);
    contentBox_ = new QLineEdit(this);
    contentBox_->setObjectName(QStringLiteral("条形码编辑框"));
    contentBox_->setGeometry(40, 108, 156, 20);
    connect(contentBox_, &QLineEdit::textChanged, this, &BarcodePanel::showPreview);

    widthBox_ = sizeBox(QStringLiteral("宽度_编辑框2"), QStringLiteral("宽度:"), 131, this);
    heightBox_ = sizeBox(QStringLiteral("高度_编辑框2"), QStringLiteral("高度:"), 153, this);

    // Beside the two sizes, two lines high: the panel has no row to spare.
    copySerialButton_ = new CopySerialButton(dialogs_, this);
    copySerialButton_->setText(QStringLiteral("每份\n递增"));
    copySerialButton_->setGeometry(146, 131, 50, 42);

    for (QLineEdit* box : {contentBox_, widthBox_, heightBox_}) {
        connect(box, &QLineEdit::returnPressed, this, &BarcodePanel::confirm);
        connect(box, &QLineEdit::textChanged, this, &BarcodePanel::showModuleSize);
    }
}

// The preview shows the element as OK would make it in the preview's own box; content that gives no
// barcode there shows nothing.
void BarcodePanel::showPreview(const QString& content) {
    const BarcodeResult result =
        renderBarcodeInWindow(session_.filledNow(content), PreviewBarcodeSize, false);
    if (!result.ok()) {
        preview_->clear();
        return;
    }
    preview_->setPixmap(QPixmap::fromImage(result.picture));
}

std::optional<QSize> BarcodePanel::typedWindow() const {
    const std::optional<std::int32_t> width = barcodeSizePixels(widthBox_->text());
    const std::optional<std::int32_t> height = barcodeSizePixels(heightBox_->text());
    if (!width || !height) {
        return std::nullopt;
    }
    return QSize(*width, *height);
}

void BarcodePanel::showModuleSize() {
    const std::optional<QSize> window = typedWindow();
    std::int32_t dots = 0;
    const PrintableModule printable = printableModule(printDevice_);
    if (!window || contentBox_->text().isEmpty() ||
        !renderPrintableBarcode(contentBox_->text(), *window, session_.options.barcodeEnlarged, printable,
                                &dots)
             .ok()) {
        moduleLine_->clear();
        return;
    }
    moduleLine_->setText(moduleSizeText(dots, printable.dotsPerInch));
}

void BarcodePanel::openForNewElement() {
    contentBox_->clear();
    preview_->clear();
    widthBox_->clear();
    heightBox_->clear();
    copySerialButton_->setNumbering(std::nullopt);
    showForInsert();
    contentBox_->setFocus(Qt::OtherFocusReason);
}

void BarcodePanel::openForEditing(std::int32_t id, const ElementDescriptor& descriptor) {
    fillFrom(descriptor);
    showForEdit(id);
}

void BarcodePanel::fillFrom(const ElementDescriptor& descriptor) {
    const BarcodeFields fields = BarcodeFields::of(descriptor);
    contentBox_->setText(fields.content);
    heightBox_->setText(fields.heightMm);
    widthBox_->setText(fields.widthMm);
    copySerialButton_->setNumbering(copySerialOf(descriptor));
}

QString BarcodePanel::descriptor() const {
    return withCopySerial(
        composeBarcodeDescriptor(contentBox_->text(), heightBox_->text(), widthBox_->text()),
        copySerialButton_->numbering());
}

void BarcodePanel::confirm() {
    const std::optional<std::int32_t> height = barcodeSizePixels(heightBox_->text());
    if (!height) {
        dialogs_.error(SizeMissingText);
        return;
    }
    const std::optional<std::int32_t> width = barcodeSizePixels(widthBox_->text());
    if (!width) {
        dialogs_.error(SizeMissingText);
        return;
    }
    const QString content = contentBox_->text();
    if (content.isEmpty()) {
        dialogs_.error(ContentMissingText);
        return;
    }
    // Drawn where its modules print on the label printer: a finer barcode is refused with the width
    // that prints. The label shows the fields filled; the descriptor keeps them as typed.
    const BarcodeResult result = renderPrintableBarcode(
        session_.filledNow(contentWithFirstNumber(content, copySerialButton_->numbering())),
        QSize(*width, *height), session_.options.barcodeEnlarged, printableModule(printDevice_));
    if (!result.ok()) {
        dialogs_.error(barcodeFailureText(result));
        return;
    }
    const std::int32_t edited = isEditing() ? editedElement() : 0;
    if (!session_.placement.fitsDocument(edited, result.picture, descriptor())) {
        dialogs_.error(ElementPlacement::LabelFullText);
        return;
    }
    session_.placement.place(edited, result.picture, descriptor());
    hide();
}
