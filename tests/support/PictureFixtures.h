// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <cstdint>

// Picture files put together byte by byte, for the headers and forms Qt's writers never make.
namespace PictureFixtures {

// A BMP header announcing width x height pixels, without the pixels.
QByteArray bmpHeader(std::int32_t width, std::int32_t height);

// The JPEG with an EXIF segment right after its start marker whose one entry is the orientation tag:
// 1 upright, 3 turned half round, 6 to be turned a quarter clockwise, 8 a quarter anticlockwise.
QByteArray withExifOrientation(const QByteArray& jpeg, std::uint16_t orientation);

// Qt's JPEG of the picture, at the highest quality.
QByteArray jpeg(const QImage& picture);
// The picture as a PNG file, written by Qt's own codec.
QByteArray png(const QImage& picture);

// A white width x height picture with a red 6 x 6 block in its top-left corner.
QImage markedPicture(int width, int height);
bool isRed(QRgb pixel);

// A GIF of two 2 x 2 frames, the first all red, the second all blue.
QByteArray twoFrameGif();

} // namespace PictureFixtures
