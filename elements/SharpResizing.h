// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/ResizedElementRenderer.h"

class QrGenerator;
struct LabelSession;

// Elements drawn anew at the size a resize gave them, each through its kind's own rendering (see
// ElementType::renderResized): a text at the font size scaled, a QR code at the width it shows, a
// barcode at the whole module width and the height nearest to what it shows. Pictures keep their
// scaling: a photograph has no sharper source to draw from.
class SharpResizing : public ResizedElementRenderer {
public:
    SharpResizing(LabelSession& session, QrGenerator& qrGenerator);

    std::optional<Rendering> renderResized(const QString& tag, QSize displayed, std::int32_t scaleX,
                                           std::int32_t scaleY) override;

private:
    LabelSession& session_;
    QrGenerator& qrGenerator_;
};

// A length in design pixels as the millimetres a size box holds ("12.3", "12"), written so that
// reading it back gives the same pixels.
QString millimetreText(std::int32_t pixels);

// A length scaled by a per-mille scale, rounded to whole pixels.
std::int32_t scaledLength(std::int32_t length, std::int32_t scale);
