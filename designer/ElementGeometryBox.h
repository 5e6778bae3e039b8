// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

class QDoubleSpinBox;

// "位置和大小": the current element's left, top, width and height in millimetres of the label, to a
// tenth (one design pixel). Enter or "确定" applies what the boxes hold; Escape or "取消" changes
// nothing. The box only reads and returns the figures; the editor applies them.
class ElementGeometryBox : public QDialog {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("位置和大小");

    explicit ElementGeometryBox(QWidget* parent = nullptr);

    // Design pixels in, design pixels out.
    void setGeometryShown(const QRect& geometry);
    QRect geometryShown() const;

    QDoubleSpinBox& leftBox() const { return *left_; }
    QDoubleSpinBox& topBox() const { return *top_; }
    QDoubleSpinBox& widthBox() const { return *width_; }
    QDoubleSpinBox& heightBox() const { return *height_; }

private:
    QDoubleSpinBox* left_;
    QDoubleSpinBox* top_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
};
