// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/text/TextPanel.h"

#include "designer/CopySerial.h"
#include "designer/LabelSession.h"
#include "designer/SelectionMarker.h"
#include "elements/CopySerialButton.h"
#include "elements/text/FontFamilies.h"
#include "elements/text/TextElement.h"
#include "elements/text/TextFields.h"
#include "elements/text/TextPanelPictures.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace {

const QPoint PreviewPlace(25, 81); // just inside the work area's corner, over the surface

QString textBoxToDescriptor(const QString& plain) {
    QString text = plain;
    return text.replace(QLatin1Char('\n'), TextLineBreak);
}

QString descriptorToTextBox(const QString& text) {
    QString plain = text;
    return plain.replace(TextLineBreak, QStringLiteral("\n"));
}

} // namespace

bool isTextSize(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[0-9]{1,3}\\s*$"));
    return number.match(text).hasMatch();
}

TextPanel::TextPanel(LabelSession& session, Dialogs& dialogs, QWidget* parent)
    : ElementPanel(Title, parent), session_(session), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TextPanel"));
    buildFields();
    okButton().setObjectName(QStringLiteral("按钮5"));
    connect(this, &ElementPanel::okClicked, this, &TextPanel::confirm);
    // Whichever kind is placed next, the preview of the text makes way for it.
    connect(&session_.placement, &ElementPlacement::elementPlaced, this, &TextPanel::hidePreview);
    showStyles();
}

void TextPanel::buildFields() {
    placeCaption(QStringLiteral("字体:"), QRect(4, 30, 34, 20), this);
    fontBox_ = new QComboBox(this);
    fontBox_->setObjectName(QStringLiteral("组合框1"));
    fontBox_->setGeometry(40, 28, 156, 22);
    // Editable, so that a document made with a font this machine lacks keeps that font's name.
    fontBox_->setEditable(true);
    fontBox_->setInsertPolicy(QComboBox::NoInsert);
    const QStringList families = installedFontFamilies();
    fontBox_->addItems(families);
    if (const int preselected = fontBox_->findText(defaultTextFont(families, PreferredFont));
        preselected >= 0) {
        fontBox_->setCurrentIndex(preselected);
    }

    placeCaption(QStringLiteral("样式:"), QRect(4, 56, 32, 20), this);
    const std::array styles{TextPanelPicture::Bold, TextPanelPicture::Italic, TextPanelPicture::Underline};
    for (std::size_t i = 0; i < styles.size(); ++i) {
        styleButtons_[i] = new PictureButton(styles[i], this);
        styleButtons_[i]->move(36 + static_cast<int>(i) * PictureButtonSide, 54);
    }
    connect(styleButtons_[0], &QAbstractButton::clicked, this, &TextPanel::toggleBold);
    connect(styleButtons_[1], &QAbstractButton::clicked, this, &TextPanel::toggleItalic);
    connect(styleButtons_[2], &QAbstractButton::clicked, this, &TextPanel::toggleUnderline);
    // The usual style keys, wherever the focus is inside the panel.
    const std::array<std::pair<QKeyCombination, void (TextPanel::*)()>, 3> styleKeys{{
        {Qt::CTRL | Qt::Key_B, &TextPanel::toggleBold},
        {Qt::CTRL | Qt::Key_I, &TextPanel::toggleItalic},
        {Qt::CTRL | Qt::Key_U, &TextPanel::toggleUnderline},
    }};
    for (const auto& [keys, toggle] : styleKeys) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, toggle);
    }

    sizeBox_ = new QComboBox(this);
    sizeBox_->setObjectName(QStringLiteral("组合框2"));
    sizeBox_->setGeometry(124, 55, 72, 22);
    sizeBox_->setEditable(true);
    sizeBox_->setInsertPolicy(QComboBox::NoInsert);
    // A size is a number typed digit by digit: completing "1" into the entry "10" would change it.
    sizeBox_->setCompleter(nullptr);
    sizeBox_->addItems({QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("10")});
    sizeBox_->setCurrentIndex(0);
    connect(sizeBox_, &QComboBox::editTextChanged, this, &TextPanel::checkSize);

    placeCaption(QStringLiteral("位置:"), QRect(4, 82, 32, 20), this);
    const std::array sides{TextPanelPicture::AlignLeft, TextPanelPicture::AlignCentre,
                           TextPanelPicture::AlignRight};
    for (std::size_t i = 0; i < sides.size(); ++i) {
        alignmentButtons_[i] = new PictureButton(sides[i], this);
        alignmentButtons_[i]->move(36 + static_cast<int>(i) * PictureButtonSide, 80);
        const auto alignment = static_cast<std::int16_t>(i + 1);
        connect(alignmentButtons_[i], &QAbstractButton::clicked, this,
                [this, alignment] { setAlignment(alignment); });
    }

    placeCaption(QStringLiteral("颜色:"), QRect(114, 82, 32, 20), this);
    colourButton_ = new QPushButton(this);
    colourButton_->setObjectName(QStringLiteral("颜色选择器1"));
    colourButton_->setGeometry(148, 81, 48, 22);
    colourButton_->setIconSize(QSize(36, 14));
    connect(colourButton_, &QPushButton::clicked, this, &TextPanel::chooseColour);
    setColour(0);

    placeCaption(QStringLiteral("添加文字:"), QRect(4, 106, 120, 18), this);
    textBox_ = new QPlainTextEdit(this);
    textBox_->setObjectName(QStringLiteral("编辑框1"));
    textBox_->setGeometry(4, 124, 192, 44);

    previewButton_ = new QPushButton(QStringLiteral("预览"), this);
    previewButton_->setGeometry(4, 172, 60, 24);
    connect(previewButton_, &QPushButton::clicked, this, &TextPanel::showPreview);

    copySerialButton_ = new CopySerialButton(dialogs_, this);
    copySerialButton_->setGeometry(66, 172, 66, 24);
}

PictureButton& TextPanel::alignmentButton(std::int16_t alignment) const {
    return *alignmentButtons_[static_cast<std::size_t>(std::clamp<std::int16_t>(alignment, 1, 3) - 1)];
}

// A size filled in by the program (from a descriptor) that is no number becomes "12" at once. While
// the user types, the box may be empty or half-typed: putting "12" back in the middle of typing would
// give sizes nobody typed ("10", two Backspaces, "8" would be 128). OK checks what was typed.
void TextPanel::checkSize(const QString& text) {
    const bool typing = sizeBox_->hasFocus() || sizeBox_->lineEdit()->hasFocus();
    if (!typing && !isTextSize(text)) {
        sizeBox_->setEditText(FallbackSize);
    }
}

bool TextPanel::sizeIsUsable() const {
    const QString size = sizeBox_->currentText();
    return isTextSize(size) && size.trimmed().toInt() >= 1;
}

void TextPanel::showStyles() {
    const TextPanelState& state = session_.textPanel;
    styleButtons_[0]->setHighlighted(state.bold);
    styleButtons_[1]->setHighlighted(state.italic);
    styleButtons_[2]->setHighlighted(state.underline);
    for (std::size_t i = 0; i < alignmentButtons_.size(); ++i) {
        alignmentButtons_[i]->setHighlighted(static_cast<std::int16_t>(i + 1) == state.textAlignment);
    }
}

void TextPanel::resetStyles() {
    session_.textPanel = TextPanelState{};
    showStyles();
}

void TextPanel::toggleBold() {
    session_.textPanel.bold = !session_.textPanel.bold;
    showStyles();
}

void TextPanel::toggleItalic() {
    session_.textPanel.italic = !session_.textPanel.italic;
    showStyles();
}

void TextPanel::toggleUnderline() {
    session_.textPanel.underline = !session_.textPanel.underline;
    showStyles();
}

void TextPanel::setAlignment(std::int16_t alignment) {
    session_.textPanel.textAlignment = alignment == 1 || alignment == 2 ? alignment : std::int16_t{3};
    showStyles();
}

void TextPanel::setColour(std::uint32_t colour) {
    colour_ = colour & 0x00FFFFFF;
    QPixmap swatch(colourButton_->iconSize());
    swatch.fill(colourFromValue(colour_));
    colourButton_->setIcon(swatch);
}

void TextPanel::chooseColour() {
    if (const auto chosen = dialogs_.chooseColour(colourFromValue(colour_))) {
        setColour(colourValue(*chosen));
    }
}

void TextPanel::openForNewElement() {
    textBox_->clear();
    copySerialButton_->setNumbering(std::nullopt);
    showForInsert();
    // The text is what is typed next. Editing (a click on an element) leaves the keys with the surface,
    // where the arrow keys nudge the element.
    textBox_->setFocus(Qt::OtherFocusReason);
}

void TextPanel::openForEditing(std::int32_t id, const ElementDescriptor& descriptor) {
    fillFrom(descriptor);
    showForEdit(id);
}

void TextPanel::fillFrom(const ElementDescriptor& element) {
    const TextFields descriptor = TextFields::of(element);
    textBox_->setPlainText(descriptorToTextBox(descriptor.text));
    session_.textPanel.bold = descriptor.bold;
    session_.textPanel.italic = descriptor.italic;
    session_.textPanel.underline = descriptor.underline;
    setAlignment(descriptor.alignment);
    fontBox_->setEditText(descriptor.fontName);
    sizeBox_->setEditText(descriptor.size);
    // A colour that is missing or not a number reads as black.
    setColour(descriptor.colour.trimmed().toUInt());
    copySerialButton_->setNumbering(copySerialOf(element));
}

QString TextPanel::text() const {
    return textBoxToDescriptor(textBox_->toPlainText());
}

CanvasFont TextPanel::fontFromPanel() const {
    const TextPanelState& state = session_.textPanel;
    return textFont(fontBox_->currentText(), sizeBox_->currentText(), state.bold, state.italic,
                    state.underline, session_.geometry.fontCalibration);
}

QString TextPanel::descriptor() const {
    const TextPanelState& state = session_.textPanel;
    return withCopySerial(composeTextDescriptor(state.bold, state.italic, state.underline,
                                                state.textAlignment, fontBox_->currentText(),
                                                sizeBox_->currentText(), colour_, text()),
                          copySerialButton_->numbering());
}

void TextPanel::confirm() {
    if (!sizeIsUsable()) {
        dialogs_.error(SizeRefusedText);
        sizeBox_->setFocus(Qt::OtherFocusReason);
        sizeBox_->lineEdit()->selectAll();
        return;
    }
    // The font box takes any typed name; stored, the name would end at such a byte and the size and
    // colour be read from what follows it. The text itself runs to the descriptor's end and may hold
    // them.
    if (holdsDescriptorSeparator(fontBox_->currentText())) {
        dialogs_.error(FontControlCharacterText);
        fontBox_->setFocus(Qt::OtherFocusReason);
        return;
    }
    hidePreview();
    // The label shows the fields filled; the descriptor keeps them as typed.
    const QImage picture = renderText(
        session_.canvas, session_.filledNow(contentWithFirstNumber(text(), copySerialButton_->numbering())),
        fontFromPanel(), colour_);
    if (picture.isNull()) {
        dialogs_.error(QStringLiteral("文字太大，请减小字号或缩短文字"));
        return;
    }
    const std::int32_t edited = isEditing() ? editedElement() : 0;
    if (!session_.placement.fitsDocument(edited, picture, descriptor())) {
        dialogs_.error(ElementPlacement::LabelFullText);
        return;
    }
    session_.placement.place(edited, picture, descriptor());
    hide();
}

void TextPanel::showPreview() {
    QWidget* workArea = parentWidget();
    if (workArea == nullptr) {
        return;
    }
    const QImage picture =
        renderTextPreview(session_.canvas, session_.filledNow(text()), fontFromPanel(), colour_);
    if (picture.isNull()) {
        hidePreview();
        return;
    }
    if (preview_ == nullptr) {
        preview_ = new QLabel(workArea);
        preview_->setObjectName(QStringLiteral("文字预览"));
        // It stays until the next rendering, even with the panel closed: the elements beneath it must
        // still take presses meanwhile.
        preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    preview_->setPixmap(QPixmap::fromImage(picture));
    preview_->setGeometry(QRect(PreviewPlace, picture.size()));
    preview_->show();
    preview_->raise();
    raise();
}

void TextPanel::hideEvent(QHideEvent* event) {
    hidePreview();
    ElementPanel::hideEvent(event);
}

void TextPanel::hidePreview() {
    if (preview_ != nullptr) {
        preview_->hide();
    }
}
