// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "elements/ElementPanel.h"
#include "elements/shape/ShapeFields.h"

#include <QString>

#include <cstdint>

class Dialogs;
class QCheckBox;
class QComboBox;
class QLineEdit;
struct LabelSession;

// "插入图形": inserts and edits lines, boxes and ellipses, their sizes and line width in millimetres.
class ShapePanel : public ElementPanel {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("插入图形");
    static inline const QString SizeMissingText = QStringLiteral("请输入图形的宽度和高度(毫米)");
    static inline const QString LineWidthMissingText = QStringLiteral("请输入线宽(毫米)");
    static inline const QString TooLargeText = QStringLiteral("图形尺寸太大,宽度和高度不能超过1638毫米");
    static inline const QString NothingDrawnText = QStringLiteral("请选择边框或填充");
    static inline const QString ControlCharacterText =
        QStringLiteral("图形尺寸不能包含控制字符 0x03、0x05 或 0x06,请删除后再试");

    ShapePanel(LabelSession& session, Dialogs& dialogs, QWidget* parent);

    // A new shape: a box of 20 x 10 mm with a 0.3 mm outline. Editing: every box from the descriptor.
    void openForNewElement() override;
    void openForEditing(std::int32_t id, const ElementDescriptor& descriptor) override;

    // The shape the boxes describe.
    ShapeFields fields() const;
    void confirm();

    QComboBox& formBox() const { return *formBox_; }
    QLineEdit& widthBox() const { return *widthBox_; }
    QLineEdit& heightBox() const { return *heightBox_; }
    QLineEdit& lineWidthBox() const { return *lineWidthBox_; }
    QLineEdit& radiusBox() const { return *radiusBox_; }
    QCheckBox& outlineBox() const { return *outlineBox_; }
    QCheckBox& fillBox() const { return *fillBox_; }

private:
    void showFields(const ShapeFields& fields);
    void formChanged();

    LabelSession& session_;
    Dialogs& dialogs_;
    QComboBox* formBox_;
    QLineEdit* widthBox_;
    QLineEdit* heightBox_;
    QLineEdit* lineWidthBox_;
    QLineEdit* radiusBox_;
    QCheckBox* outlineBox_;
    QCheckBox* fillBox_;
};
