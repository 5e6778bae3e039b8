// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ColourValue.h"
#include "designer/ElementDescriptor.h"
#include "designer/RenderCanvas.h"
#include "elements/ElementPanel.h"
#include "elements/text/TextFields.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

class CopySerialButton;
class Dialogs;
class PictureButton;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
struct LabelSession;

// "添加文字": inserts and edits text elements. Font, size, colour, styles and alignment stay as last
// left between openings; the styles and the alignment live in the session so that the editing
// handlers see them too.
class TextPanel : public ElementPanel {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("添加文字");
    static inline const QString PreferredFont = QStringLiteral("宋体");
    static inline const QString FallbackSize = QStringLiteral("12");
    static inline const QString SizeRefusedText = QStringLiteral("字号无效,请输入1到999之间的整数");
    static inline const QString FontControlCharacterText =
        QStringLiteral("字体名称不能包含控制字符 0x03、0x05 或 0x06,请从列表中选择字体");

    TextPanel(LabelSession& session, Dialogs& dialogs, QWidget* parent);

    // Toolbar "插入文本": a new element with an empty text box, which takes the keys; every other field
    // as it was.
    void openForNewElement() override;
    // A click on a text element: every field from its descriptor, OK caption "修改".
    void openForEditing(std::int32_t id, const ElementDescriptor& descriptor) override;
    void fillFrom(const ElementDescriptor& descriptor);

    // Start-up: no style set, left alignment, every button showing that.
    void resetStyles();
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void setAlignment(std::int16_t alignment); // 1 left, 2 centre, anything else right

    std::uint32_t colour() const { return colour_; } // 0x00BBGGRR
    void setColour(std::uint32_t colour);
    void chooseColour();

    // The text with its lines joined by "\r\n", as stored in descriptors.
    QString text() const;
    CanvasFont fontFromPanel() const;
    QString descriptor() const;

    // OK: renders the text and inserts it as a new element or replaces the edited one.
    void confirm();
    // "预览": the text as one line over the work area until the next element is rendered.
    void showPreview();
    void hidePreview();

    QComboBox& fontBox() const { return *fontBox_; }
    QComboBox& sizeBox() const { return *sizeBox_; }
    QPlainTextEdit& textBox() const { return *textBox_; }
    QPushButton& colourButton() const { return *colourButton_; }
    QPushButton& previewButton() const { return *previewButton_; }
    CopySerialButton& copySerialButton() const { return *copySerialButton_; }
    PictureButton& boldButton() const { return *styleButtons_[0]; }
    PictureButton& italicButton() const { return *styleButtons_[1]; }
    PictureButton& underlineButton() const { return *styleButtons_[2]; }
    PictureButton& alignmentButton(std::int16_t alignment) const; // 1, 2 or 3
    QLabel* previewLabel() const { return preview_; }

protected:
    // The preview is a picture over the label that will not print: it goes with the panel.
    void hideEvent(QHideEvent* event) override;

private:
    void buildFields();
    void checkSize(const QString& text);
    bool sizeIsUsable() const;
    void showStyles();

    LabelSession& session_;
    Dialogs& dialogs_;
    QComboBox* fontBox_ = nullptr;
    QComboBox* sizeBox_ = nullptr;
    QPushButton* colourButton_ = nullptr;
    std::array<PictureButton*, 3> styleButtons_{};
    std::array<PictureButton*, 3> alignmentButtons_{};
    QPlainTextEdit* textBox_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    CopySerialButton* copySerialButton_ = nullptr;
    QLabel* preview_ = nullptr;
    std::uint32_t colour_ = 0;
};

// The size box's number test: an unsigned integer of one to three digits, blanks around it allowed.
// Three digits reach far beyond any label; longer numbers would only ask for fonts larger than the
// largest picture the program makes.
bool isTextSize(const QString& text);
