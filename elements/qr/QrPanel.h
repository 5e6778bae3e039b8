// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/ElementPanel.h"
#include "elements/qr/QrFields.h"
#include "qr/QrPayloads.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

class CopySerialButton;
class Dialogs;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class PrintDevice;
class QPushButton;
class QrGenerator;
struct LabelSession;

// "插入二维码": inserts and edits QR code elements of a size in millimetres, counting the bytes typed.
class QrPanel : public ElementPanel {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("插入二维码");
    static inline const QString SizeMissingText = QStringLiteral("请输入二维码尺寸");
    static inline const QString ContentMissingText = QStringLiteral("请输入二维码内容,且不要超过120个字节");
    static inline const QString SizeTooLargeText = QStringLiteral("二维码尺寸太大,请输入不超过800毫米的尺寸");
    static inline const QString LoadFailedText = QStringLiteral("图片载入失败");
    static inline const QString ControlCharacterText =
        QStringLiteral("二维码内容不能包含控制字符 0x03、0x05 或 0x06,请删除后再试");

    // For a content whose modules would print smaller than a scanner reads: the smallest size.
    static QString sizeTooSmallText(std::int32_t smallestSidePixels);

    QrPanel(LabelSession& session, Dialogs& dialogs, QrGenerator& generator, PrintDevice& printDevice,
            QWidget* parent);

    // Toolbar "插入二维码": content and size emptied. A click on a QR element: both from its
    // descriptor, the counter refreshed, OK caption "修改".
    void openForNewElement() override;
    void openForEditing(std::int32_t id, const ElementDescriptor& descriptor) override;

    // The content with its lines joined by "\r\n", as stored in descriptors and encoded.
    QString content() const;
    void confirm();

    // "生成内容": the form of a payload kind, asked again with the values kept until they build a
    // text or the form is cancelled; the text built replaces the content (Ctrl+Z in the content box
    // brings the old one back), and edits as any content.
    void buildPayload(QrPayloadKind kind);

    QPlainTextEdit& contentBox() const { return *contentBox_; }
    QLineEdit& sizeBox() const { return *sizeBox_; }
    QLabel& lengthCounter() const { return *counter_; }
    QPushButton& payloadButton() const { return *payloadButton_; }
    CopySerialButton& copySerialButton() const { return *copySerialButton_; }
    QMenu& payloadMenu() const { return *payloadMenu_; }

private:
    void refreshCounter();

    LabelSession& session_;
    Dialogs& dialogs_;
    QrGenerator& generator_;
    PrintDevice& printDevice_;
    QPlainTextEdit* contentBox_;
    QLabel* counter_;
    QLineEdit* sizeBox_;
    QPushButton* payloadButton_;
    CopySerialButton* copySerialButton_ = nullptr;
    QMenu* payloadMenu_;
    QHash<int, QStringList> lastPayloadValues_; // by kind: what its form held when it last built a text
};
