// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/QuarterTurn.h"

#include "designer/DesignSurface.h"
#include "designer/EditHistory.h"
#include "designer/LabelGeometry.h"
#include "designer/SelectionMarker.h"

#include <QTransform>

namespace {

int normalisedTurn(int degrees) {
    const int turn = ((degrees % 360) + 360) % 360;
    return turn % 90 == 0 ? turn : 0;
}

} // namespace

int quarterTurnOf(const ElementDescriptor& descriptor) {
    const QString value = descriptor.extension(QuarterTurnKey);
    if (value == QLatin1String("90"))
        return 90;
    if (value == QLatin1String("180"))
        return 180;
    if (value == QLatin1String("270"))
        return 270;
    return 0;
}

int quarterTurnOfTag(const QString& tag) {
    return quarterTurnOf(parseDescriptor(tag));
}

QString tagWithQuarterTurn(const QString& tag, int degrees) {
    ElementDescriptor descriptor = parseDescriptor(tag);
    if (kindLetterOf(descriptor.kind).isEmpty() || descriptor.malformedExtensions)
        return tag;
    const int turn = normalisedTurn(degrees);
    descriptor.setExtension(QuarterTurnKey, turn == 0 ? QString() : QString::number(turn));
    return composeDescriptor(descriptor.kind, descriptor.fields, descriptor.extensions);
}

QImage turnedPicture(const QImage& picture, int degrees) {
    const int turn = normalisedTurn(degrees);
    if (turn == 0 || picture.isNull())
        return picture;
    return picture.transformed(QTransform().rotate(turn), Qt::FastTransformation);
}

QSize turnedSize(QSize size, int degrees) {
    const int turn = normalisedTurn(degrees);
    return turn == 90 || turn == 270 ? size.transposed() : size;
}

namespace {

bool turnable(const DesignSurface& surface, std::int32_t id) {
    if (id <= SelectionMarkerId || !surface.contains(id))
        return false;
    const ElementDescriptor descriptor = parseDescriptor(surface.getTag(id));
    return !kindLetterOf(descriptor.kind).isEmpty() && !descriptor.malformedExtensions;
}

void turnOne(DesignSurface& surface, std::int32_t id, int by) {
    const QString tag = surface.getTag(id);
    const std::int32_t width = surface.objectWidth(id);
    const std::int32_t height = surface.objectHeight(id);
    const std::int32_t left = surface.objectLeft(id);
    const std::int32_t top = surface.objectTop(id);
    surface.setPicture(id, turnedPicture(surface.picture(id), by));
    if (by != 180)
        surface.setScale(id, surface.objectScaleY(id), surface.objectScaleX(id));
    surface.setTag(id, tagWithQuarterTurn(tag, quarterTurnOfTag(tag) + by));
    // About its centre, so that the element stays where it was seen.
    surface.moveObject(id, clampedSum(left, (static_cast<std::int64_t>(width) - surface.objectWidth(id)) / 2),
                       clampedSum(top, (static_cast<std::int64_t>(height) - surface.objectHeight(id)) / 2));
}

} // namespace

bool turnElements(DesignSurface& surface, EditHistory& history, const std::vector<std::int32_t>& ids,
                  std::int32_t current, int degrees) {
    const int by = normalisedTurn(degrees);
    std::vector<std::int32_t> turned;
    for (const std::int32_t id : ids)
        if (turnable(surface, id))
            turned.push_back(id);
    if (by == 0 || turned.empty())
        return false;
    const EditStep step(surface, history);
    for (const std::int32_t id : turned)
        turnOne(surface, id, by);
    const std::int32_t marked =
        surface.contains(current) && current > SelectionMarkerId ? current : turned.back();
    surface.moveObject(SelectionMarkerId, clampedSum(surface.objectLeft(marked), -1),
                       clampedSum(surface.objectTop(marked), -1));
    raiseSelectionMarker(surface);
    return true;
}
