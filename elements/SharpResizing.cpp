// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/SharpResizing.h"

#include "designer/QuarterTurn.h"

#include "designer/ElementDescriptor.h"
#include "designer/LabelGeometry.h"
#include "elements/ElementTypes.h"

#include <cmath>

// Draws a resized element again from its tag: the tag is parsed, its kind's type does the drawing,
// and a turned element is handled upright and turned back afterwards. An unknown kind or a scale
// that is not positive gives nullopt. The helpers scale lengths by thousandths and write pixels as
// millimetres.
std::int32_t scaledLength(std::int32_t length, std::int32_t scale) {
    return truncateToInt(std::round(static_cast<double>(length) * scale / 1000.0));
}

QString millimetreText(std::int32_t pixels) {
    const std::int32_t whole = pixels / PixelsPerMm;
    // The remainder serves as the decimal digit because a millimetre has ten pixels: 123 gives 12
    // and 3, so "12.3".
    const std::int32_t tenths = pixels % PixelsPerMm;
    return tenths == 0 ? QString::number(whole) : QStringLiteral("%1.%2").arg(whole).arg(tenths);
}

SharpResizing::SharpResizing(LabelSession& session, QrGenerator& qrGenerator)
    : session_(session), qrGenerator_(qrGenerator) {}

std::optional<ResizedElementRenderer::Rendering>
SharpResizing::renderResized(const QString& tag, QSize displayed, std::int32_t scaleX, std::int32_t scaleY) {
    if (scaleX <= 0 || scaleY <= 0) {
        return std::nullopt;
    }
    const ElementDescriptor descriptor = parseDescriptor(tag);
    const ElementType* type = elementType(descriptor.kind);
    if (type == nullptr) {
        return std::nullopt;
    }
    ElementServices services{session_, qrGenerator_};
    // A turned element is drawn upright at its upright size and turned again.
    const int turn = quarterTurnOf(descriptor);
    // At 90 or 270 degrees the upright width runs along the displayed height, so the scales swap
    // along with the size: 2000 by 1000 reaches the type as 1000 by 2000.
    const bool across = turn == 90 || turn == 270;
    std::optional<Rendering> rendering =
        type->renderResized(services, descriptor, turnedSize(displayed, turn), across ? scaleY : scaleX,
                            across ? scaleX : scaleY);
    // Picture and tag are turned together, so that the returned descriptor still matches what the
    // picture shows.
    if (rendering && turn != 0) {
        rendering->picture = turnedPicture(rendering->picture, turn);
        rendering->descriptor = tagWithQuarterTurn(rendering->descriptor, turn);
    }
    return rendering;
}
