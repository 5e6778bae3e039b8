// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ElementDescriptor.h"

#include <QString>

#include <optional>

// What a shape element is: a straight line, a box (with rounded corners when it has a radius) or an
// ellipse.
enum class ShapeForm { Line, Box, Ellipse };

// The fields of a shape's descriptor:
// s ; form=FORM · 05 · width mm · 03 · height mm · 03 · line width mm · 03 · outline · 03 · fill · 03 ·
// corner radius mm. The form always rides as an extension, so that a version that reads extensions but
// knows no shapes says a newer version made the label instead of dropping the shape. A line runs from
// its box's top-left corner by width and height; a negative height makes it rise to the right.
struct ShapeFields {
    ShapeForm form = ShapeForm::Box;
    QString widthMm;
    QString heightMm;
    QString lineWidthMm;
    bool outline = true;
    bool fill = false;
    QString radiusMm;

    // The fields of a shape's descriptor; std::nullopt when its form is missing or unknown.
    static std::optional<ShapeFields> of(const ElementDescriptor& descriptor);
    QString descriptor() const;
};

// The form as its extension value ("line", "box", "ellipse") and back.
QString shapeFormName(ShapeForm form);
std::optional<ShapeForm> shapeFormOfName(const QString& name);
