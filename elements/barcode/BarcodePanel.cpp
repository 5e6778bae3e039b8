// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/barcode/BarcodePanel.h"

#include "designer/CopySerial.h"
#include "designer/LabelGeometry.h"
#include "designer/LabelSession.h"
#include "elements/CopySerialButton.h"
#include "elements/PrintableModule.h"
#include "elements/barcode/BarcodeElement.h"
#include "elements/barcode/BarcodeFields.h"
#include "elements/barcode/SymbologyBarcode.h"
#include "platform/Dialogs.h"
#include "platform/PrintDevice.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace {

// 码制 stands between the preview and the content, in the panel's 200 x 200 like every panel: the
// preview gave up the room for it.
constexpr int SymbologyTop = 85;
// Rows are 20 pixels high and end just above the next: 108 + 20 = 128 before 131, 131 + 20 = 151
// before 153, 153 + 20 = 173 before 175. The OK button, 24 high, ends at 199, so moving one row
// down means moving others up.
constexpr int ContentTop = 108;
constexpr int WidthTop = 131;
constexpr int HeightTop = 153;
constexpr int OkTop = 175;

// The widgets of one size row, returned together because the height row is hidden as a whole and
// the width row's caption changes with the symbology.
struct SizeRow {
    QLabel* caption;
    QLineEdit* box;
    QLabel* unit;
};

// The parent owns all three widgets. They end at x = 144, which leaves the strip from 146 free for
// the button beside both rows.
SizeRow sizeRow(const QString& name, const QString& caption, int top, QWidget* parent) {
    QLabel* label = placeCaption(caption, QRect(4, top, 34, 20), parent);
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(40, top, 70, 20);
    QLabel* unit = placeCaption(QStringLiteral("毫米"), QRect(114, top, 30, 20), parent);
    return {label, box, unit};
}

} // namespace

std::optional<std::int32_t> barcodeSizePixels(const QString& text) {
    // At least one whole millimetre is at least PixelsPerMm pixels, truncated either way.
    const std::optional<std::int32_t> pixels = typedMillimetresToPixels(text);
    // Text that gives no number and a size under one millimetre end alike, so callers need a
    // single test. At 10 pixels a millimetre, 1 gives 10 and passes, 0 gives 0 and is refused.
    if (!pixels || *pixels < PixelsPerMm) {
        return std::nullopt;
    }
    return pixels;
}

// The session, dialogs and print device are kept by reference, so they must outlive the panel.
BarcodePanel::BarcodePanel(LabelSession& session, Dialogs& dialogs, PrintDevice& printDevice, QWidget* parent)
    : ElementPanel(Title, parent), session_(session), dialogs_(dialogs), printDevice_(printDevice) {
    setObjectName(QStringLiteral("BarcodePanel"));
    buildFields();
    okButton().setObjectName(QStringLiteral("按钮10"));
    okButton().setGeometry(8, OkTop, 184, 24);
    connect(this, &ElementPanel::okClicked, this, &BarcodePanel::confirm);
}

void BarcodePanel::buildFields() {
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("BarcodeControl1"));
    preview_->setGeometry(QRect(QPoint(1, 24), PreviewSize));
    preview_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A label does not fill its background by default; without this the white set in the palette
    // would not show.
    preview_->setAutoFillBackground(true);
    QPalette white = preview_->palette();
    white.setColor(QPalette::Window, Qt::white);
    preview_->setPalette(white);
    // A child of the preview, so its position counts from the preview's corner: it takes the 59 -
    // 45 = 14 pixels left under the barcode's box.
    moduleLine_ = new QLabel(preview_);
    moduleLine_->setObjectName(QStringLiteral("模块尺寸"));
    moduleLine_->setGeometry(0, PreviewBarcodeSize.height(), PreviewSize.width(),
                             PreviewSize.height() - PreviewBarcodeSize.height());
    moduleLine_->setAlignment(Qt::AlignCenter);
    QFont small = moduleLine_->font();
    small.setPixelSize(10);
    moduleLine_->setFont(small);

    placeCaption(QStringLiteral("码制:"), QRect(4, SymbologyTop, 34, 20), this);
    symbologyBox_ = new QComboBox(this);
    symbologyBox_->setObjectName(QStringLiteral("码制_选择框"));
    symbologyBox_->setGeometry(40, SymbologyTop, 156, 20);
    for (const SymbologyInfo& info : symbologies()) {
        // The stored name rides along as item data. symbology() and setSymbology() go by it, so a
        // label's wording can change without touching them.
        symbologyBox_->addItem(QString::fromUtf8(info.label), QString::fromLatin1(info.name));
    }

    placeCaption(QStringLiteral("内容:"), QRect(4, ContentTop, 34, 20), this);
    contentBox_ = new QLineEdit(this);
    contentBox_->setObjectName(QStringLiteral("条形码编辑框"));
    contentBox_->setGeometry(40, ContentTop, 156, 20);
    connect(contentBox_, &QLineEdit::textChanged, this, &BarcodePanel::showPreview);

    const SizeRow widthRow = sizeRow(QStringLiteral("宽度_编辑框2"), WidthCaption, WidthTop, this);
    widthBox_ = widthRow.box;
    widthCaption_ = widthRow.caption;
    const SizeRow heightRow =
        sizeRow(QStringLiteral("高度_编辑框2"), QStringLiteral("高度:"), HeightTop, this);
    heightBox_ = heightRow.box;
    heightRow_ = {heightRow.caption, heightRow.box, heightRow.unit};

    // Connected only once the list is filled and the size boxes exist: the first item added to an
    // empty combo box changes its current index, and the handler would then reach boxes that are
    // still null.
    connect(symbologyBox_, &QComboBox::currentIndexChanged, this, [this] {
        showSizeFieldsOfSymbology();
        showPreview(contentBox_->text());
        showModuleSize();
    });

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
    const Symbology chosen = symbology();
    // A 2-D code is drawn in a square of the box's height, 45 x 45; a linear one gets the full 198
    // x 45.
    const QSize window = symbologyInfo(chosen).twoDimensional
                             ? QSize(PreviewBarcodeSize.height(), PreviewBarcodeSize.height())
                             : PreviewBarcodeSize;
    const SymbologyBarcode result =
        renderSymbologyBarcode(chosen, session_.filledNow(content), window, false);
    if (!result.ok()) {
        preview_->clear();
        return;
    }
    preview_->setPixmap(QPixmap::fromImage(result.drawing.picture));
}

Symbology BarcodePanel::symbology() const {
    return symbologyNamed(symbologyBox_->currentData().toString()).value_or(Symbology::Code128);
}

void BarcodePanel::setSymbology(Symbology chosen) {
    // findData() gives -1 for a name not in the list, which would leave nothing chosen; max()
    // turns that into the first entry. Setting the index that is already current sends no signal,
    // so nothing is redrawn then.
    symbologyBox_->setCurrentIndex(std::max(0, symbologyBox_->findData(symbologyName(chosen))));
}

void BarcodePanel::showSizeFieldsOfSymbology() {
    const bool matrix = symbologyInfo(symbology()).twoDimensional;
    widthCaption_->setText(matrix ? SideCaption : WidthCaption);
    // Hiding keeps the height box's text, which returns with the next linear symbology. Until then
    // code that needs a height must read the width box instead.
    for (QWidget* field : heightRow_) {
        field->setVisible(!matrix);
    }
}

std::optional<QSize> BarcodePanel::typedWindow() const {
    const bool matrix = symbologyInfo(symbology()).twoDimensional;
    const std::optional<std::int32_t> width = barcodeSizePixels(widthBox_->text());
    // For a 2-D code the width box serves for both sides: 30 gives 300 x 300 pixels, whatever the
    // hidden height box holds.
    const std::optional<std::int32_t> height =
        barcodeSizePixels(matrix ? widthBox_->text() : heightBox_->text());
    if (!width || !height) {
        return std::nullopt;
    }
    return QSize(*width, *height);
}

void BarcodePanel::showModuleSize() {
    const std::optional<QSize> window = typedWindow();
    std::int32_t dots = 0;
    const Symbology chosen = symbology();
    const PrintableModule printable = printableModule(printDevice_, symbologyInfo(chosen).minimumModuleMm);
    // The window is tested first because the drawing call dereferences it. This runs at each
    // change of a box, so half-typed input only empties the line and raises no error box.
    if (!window || contentBox_->text().isEmpty() ||
        !renderPrintableSymbologyBarcode(chosen, contentBox_->text(), *window,
                                         session_.options.barcodeEnlarged, printable, &dots)
             .ok()) {
        moduleLine_->clear();
        return;
    }
    moduleLine_->setText(moduleSizeText(dots, printable.dotsPerInch));
}

void BarcodePanel::openForNewElement() {
    setSymbology(Symbology::Code128);
    contentBox_->clear();
    // Clearing a content box that is already empty sends no textChanged, so the preview is emptied
    // here directly.
    preview_->clear();
    widthBox_->clear();
    heightBox_->clear();
    // Takes off the numbering left by the element the panel showed before.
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
    // The symbology goes first, so that the preview drawn when the content changes already uses
    // the right one.
    setSymbology(fields.symbology);
    contentBox_->setText(fields.content);
    heightBox_->setText(fields.heightMm);
    widthBox_->setText(fields.widthMm);
    copySerialButton_->setNumbering(copySerialOf(descriptor));
}

QString BarcodePanel::descriptor() const {
    const Symbology chosen = symbology();
    // A 2-D code's one side stands in both size fields.
    const QString height = symbologyInfo(chosen).twoDimensional ? widthBox_->text() : heightBox_->text();
    // The texts go in as typed, unchecked; confirm() validates the sizes and the content before it
    // calls this.
    return withCopySerial(composeBarcodeDescriptor(contentBox_->text(), height, widthBox_->text(), chosen),
                          copySerialButton_->numbering());
}

void BarcodePanel::confirm() {
    const Symbology chosen = symbology();
    const bool matrix = symbologyInfo(chosen).twoDimensional;
    const std::optional<std::int32_t> height =
        barcodeSizePixels(matrix ? widthBox_->text() : heightBox_->text());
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
    const SymbologyBarcode result = renderPrintableSymbologyBarcode(
        chosen, session_.filledNow(contentWithFirstNumber(content, copySerialButton_->numbering())),
        QSize(*width, *height), session_.options.barcodeEnlarged,
        printableModule(printDevice_, symbologyInfo(chosen).minimumModuleMm));
    if (!result.ok()) {
        dialogs_.error(result.failureText());
        return;
    }
    const QImage& picture = result.drawing.picture;
    // Zero stands for a new element; editedElement() is read only while editing.
    const std::int32_t edited = isEditing() ? editedElement() : 0;
    // Asked before place() with the same arguments, so the answer concerns exactly what would be
    // placed, and a refusal comes before the label changes.
    if (!session_.placement.fitsDocument(edited, picture, descriptor())) {
        dialogs_.error(ElementPlacement::LabelFullText);
        return;
    }
    session_.placement.place(edited, picture, descriptor());
    hide();
}
