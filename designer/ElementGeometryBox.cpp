// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ElementGeometryBox.h"

#include "designer/LabelGeometry.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

#include <cmath>

namespace {

// Positions may lie off the label on either side; sizes run from a design pixel to the longest side a
// picture may have (16 384 pixels).
constexpr double PositionLimitMm = 10000.0;
constexpr double SmallestSideMm = 0.1;
constexpr double LongestSideMm = 1638.4;

QDoubleSpinBox* millimetreBox(QWidget* parent, const QString& name, double minimum, double maximum) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setRange(minimum, maximum);
    box->setSuffix(QStringLiteral(" mm"));
    box->setAccelerated(true);
    return box;
}

double millimetres(std::int32_t pixels) {
    return static_cast<double>(pixels) / PixelsPerMm;
}

// The tenths a box shows, as whole design pixels: rounded, since 12.3 is not exact in binary.
std::int32_t pixelsOf(const QDoubleSpinBox& box) {
    return clampToInt(std::llround(box.value() * PixelsPerMm));
}

} // namespace

ElementGeometryBox::ElementGeometryBox(QWidget* parent)
    : QDialog(parent), left_(millimetreBox(this, QStringLiteral("X"), -PositionLimitMm, PositionLimitMm)),
      top_(millimetreBox(this, QStringLiteral("Y"), -PositionLimitMm, PositionLimitMm)),
      width_(millimetreBox(this, QStringLiteral("宽度"), SmallestSideMm, LongestSideMm)),
      height_(millimetreBox(this, QStringLiteral("高度"), SmallestSideMm, LongestSideMm)) {
    setWindowTitle(Title);
    setObjectName(Title);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("X:"), left_);
    form->addRow(QStringLiteral("Y:"), top_);
    form->addRow(QStringLiteral("宽度:"), width_);
    form->addRow(QStringLiteral("高度:"), height_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ElementGeometryBox::setGeometryShown(const QRect& geometry) {
    left_->setValue(millimetres(geometry.x()));
    top_->setValue(millimetres(geometry.y()));
    width_->setValue(millimetres(geometry.width()));
    height_->setValue(millimetres(geometry.height()));
    left_->setFocus();
    left_->selectAll();
}

QRect ElementGeometryBox::geometryShown() const {
    return {pixelsOf(*left_), pixelsOf(*top_), pixelsOf(*width_), pixelsOf(*height_)};
}
