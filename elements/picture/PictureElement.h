// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/PictureDecoder.h"
#include "elements/picture/PictureFields.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>

// The area of the picture panel the preview is fitted into, and where an empty preview stands.
inline constexpr QRect PicturePreviewArea(3, 27, 192, 97);

// A picture file as the picture element shows it: read with the bounded decoder, upright by its EXIF
// orientation, an animated GIF as its first frame.
DecodedPicture readElementPicture(const QString& path);

// The size proposed for a picture of that many pixels: one image pixel per design pixel, in
// millimetres rounded to two decimals, written without trailing zeros (250 gives "25", 125 "12.5").
QString proposedMillimetres(std::int32_t pixels);

// Where the preview of a width x height picture stands in the panel: as large as the preview area
// allows with the picture's proportions, centred in it. Pictures at least twice as wide as high fill
// its width, the others its height.
QRect picturePreviewGeometry(std::int32_t width, std::int32_t height);

// The picture scaled to width x height pixels over white: a smaller picture is averaged over the
// pixels it gives up, so thin lines and bars turn grey rather than vanish at random and photos keep
// their detail; a larger one repeats whole pixels, so logos and codes keep hard edges, which print
// crisply where grey edges would be thresholded into ragged ones.
QImage stretchPicture(const QImage& picture, std::int32_t width, std::int32_t height);

// Why a picture element has no picture: no size typed (empty, no number, not even one design pixel),
// a size beyond the picture bound, or a file that cannot be loaded because it is gone, is no picture
// or holds a picture beyond the bound.
enum class PictureRenderFault { None, NoSize, SizeBeyondBound, FileGone, NotAPicture, PictureBeyondBound };

struct PictureRendering {
    QImage picture; // null unless fault is None
    PictureRenderFault fault = PictureRenderFault::None;
};

// The element's picture: the file read again and stretched to the typed width x height in design
// pixels, its proportions following the two sizes. The sizes are checked before the file is read.
PictureRendering renderPictureElement(const PictureFields& fields);
