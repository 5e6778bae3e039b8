// SPDX-License-Identifier: GPL-3.0-or-later
#include "elements/picture/PictureElement.h"

#include "base/PictureBound.h"
#include "designer/LabelGeometry.h"

#include <QPainter>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// How far a proportion may be below 2 and still count as twice as wide as high.
constexpr double ProportionTolerance = 1e-7;

// A typed side in design pixels: 0 when none is given, a number beyond any picture as the largest.
std::int64_t typedSide(const QString& text) {
    bool isNumber = false;
    const double millimetres = text.trimmed().toDouble(&isNumber);
    if (!isNumber || std::isnan(millimetres)) {
        return 0;
    }
    // The number is valid here, so a conversion without a value means it has no pixel count to
    // offer. A positive one then becomes the largest int64, which makes renderPictureElement
    // report SizeBeyondBound instead of NoSize; a negative one becomes 0.
    if (const std::optional<std::int32_t> pixels = typedMillimetresToPixels(text)) {
        return *pixels;
    }
    return millimetres > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
}

PictureRenderFault renderFault(PictureFault fault) {
    switch (fault) {
    case PictureFault::None:
        break;
    case PictureFault::NoFile:
        return PictureRenderFault::FileGone;
    case PictureFault::NotAPicture:
        return PictureRenderFault::NotAPicture;
    case PictureFault::BeyondBound:
        return PictureRenderFault::PictureBeyondBound;
    }
    return PictureRenderFault::None;
}

} // namespace

DecodedPicture readElementPicture(const QString& path) {
    return readPictureFile(path, PictureOrientation::Upright);
}

// Two decimals are always written first, so the pattern strips zeros only behind the point: at ten
// pixels per millimetre, 1000 pixels give "100.00" and then "100", not "1".
QString proposedMillimetres(std::int32_t pixels) {
    const double millimetres = std::round(static_cast<double>(pixels) * 100 / PixelsPerMm) / 100;
    return QString::number(millimetres, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QRect picturePreviewGeometry(std::int32_t width, std::int32_t height) {
    const QRect area = PicturePreviewArea;
    // The proportion is taken in single precision, as the preview has always measured it.
    const float proportion = static_cast<float>(width) / static_cast<float>(height);
    // 400 x 200 has proportion 2, so it is shown 192 wide and 96 high, with its top at 27.5 cut to
    // 27. An extremely wide picture can come out with height 0, which showInPreview has to expect.
    // Both sides must be positive.
    if (static_cast<double>(proportion) >= 2.0 - ProportionTolerance) {
        const std::int32_t shownHeight = truncateToInt(area.width() / static_cast<double>(proportion));
        const std::int32_t top = truncateToInt(area.top() + (area.height() - shownHeight) / 2.0);
        return {area.left(), top, area.width(), shownHeight};
    }
    // A 100 x 100 picture becomes 97 wide, and its left edge (6 + 192 - 97) / 2 = 50.5 is cut to
    // 50.
    const std::int32_t shownWidth = truncateToInt(static_cast<double>(proportion) * area.height());
    const std::int32_t left = truncateToInt((2 * area.left() + area.width() - shownWidth) / 2.0);
    return {left, area.top(), shownWidth, area.height()};
}

QImage stretchPicture(const QImage& picture, std::int32_t width, std::int32_t height) {
    if (picture.isNull() || !pictureSizeAllowed(width, height)) {
        return {};
    }
    // RGB32 holds no transparency and a new QImage starts uninitialised, so the white fill is what
    // shows through the picture's transparent parts.
    QImage stretched(width, height, QImage::Format_RGB32);
    stretched.fill(Qt::white);
    QPainter painter(&stretched);
    // Averaging needs both sides to shrink or stay equal. If just one grows, as from 100 x 100 to
    // 200 x 50, whole pixels are repeated or dropped in both directions.
    if (width <= picture.width() && height <= picture.height()) {
        // Qt's smooth scaling averages every pixel given up when it shrinks; a painter would only
        // interpolate between neighbours.
        painter.drawImage(0, 0,
                          picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(0, 0, width, height), picture);
    }
    return stretched;
}

PictureRendering renderPictureElement(const PictureFields& fields) {
    const std::int64_t width = typedSide(fields.widthMm);
    const std::int64_t height = typedSide(fields.heightMm);
    if (width < 1 || height < 1) {
        return {{}, PictureRenderFault::NoSize};
    }
    // Compared in 64 bits, so the huge value typedSide gives for an oversized number is refused
    // here; the narrowing casts below depend on this check.
    if (!pictureSizeAllowed(width, height)) {
        return {{}, PictureRenderFault::SizeBeyondBound};
    }
    const DecodedPicture read = readElementPicture(fields.path);
    if (read.fault != PictureFault::None) {
        return {{}, renderFault(read.fault)};
    }
    return {stretchPicture(read.picture, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)),
            PictureRenderFault::None};
}
