// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

// How canvas editing has a resized element drawn anew without knowing the element kinds: a scaled
// picture repeats or drops pixels, so an enlarged text turns blocky and a code's modules lose their
// equal widths. The element kinds implement it, and the start routine hands it to the editor.
class ResizedElementRenderer {
public:
    virtual ~ResizedElementRenderer() = default;

    struct Rendering {
        QImage picture;     // to be shown at 1000 per-mille
        QString descriptor; // the element's tag with the sizes the picture was drawn at
    };

    // The element of that tag drawn at about the size it shows with the scales given (per-mille,
    // displayed: the size it shows at them). std::nullopt keeps the element as it is: kinds that are
    // never drawn anew (pictures), scales the kind cannot follow, sizes it cannot draw.
    virtual std::optional<Rendering> renderResized(const QString& tag, QSize displayed, std::int32_t scaleX,
                                                   std::int32_t scaleY) = 0;
};
