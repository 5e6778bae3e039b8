// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/ElementTypes.h"

#include "elements/barcode/BarcodeType.h"
#include "elements/picture/PictureType.h"
#include "elements/qr/QrType.h"
#include "elements/shape/ShapeType.h"
#include "elements/text/TextType.h"

#include <algorithm>

// Gives ElementType's optional drawing steps defaults that decline: no rendering, a null picture,
// or false. A kind overrides just the steps it can do, and a caller has to check the result before
// using it. The rest looks kinds up: a tag is parsed to its kind, and the kind is searched for
// among the shared instances, which are built on the first call. A kind that matches none gives
// nullptr.
std::optional<ResizedElementRenderer::Rendering> ElementType::renderResized(ElementServices&,
                                                                            const ElementDescriptor&, QSize,
                                                                            std::int32_t,
                                                                            std::int32_t) const {
    return std::nullopt;
}

QImage ElementType::redrawnAtPitch(QrGenerator&, const QString&, const QImage&, QSize, double) const {
    return QImage();
}

QImage ElementType::drawnInDots(const ElementDescriptor&, const QImage&, QSize) const {
    return QImage();
}

bool ElementType::paintVector(ElementServices&, QPainter&, const ElementDescriptor&,
                              const std::optional<QString>&, const QImage&, const QRectF&) const {
    return false;
}

// Both pictures are brought to one format first, so the same colours stored in different formats
// still compare equal. The size check comes first and spares the conversions.
bool samePixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

const std::vector<const ElementType*>& elementTypes() {
    static const TextType text;
    static const PictureType picture;
    static const QrType qr;
    static const BarcodeType barcode;
    static const ShapeType shape;
    // The vector holds addresses of the statics above, which live until the program ends, so
    // callers may keep these pointers.
    static const std::vector<const ElementType*> types{&text, &picture, &qr, &barcode, &shape};
    return types;
}

const ElementType* elementType(ElementKind kind) {
    const std::vector<const ElementType*>& types = elementTypes();
    const auto found = std::find_if(types.begin(), types.end(),
                                    [kind](const ElementType* type) { return type->kind() == kind; });
    return found == types.end() ? nullptr : *found;
}

const ElementType* elementTypeOfTag(const QString& tag) {
    return elementType(parseDescriptor(tag).kind);
}
