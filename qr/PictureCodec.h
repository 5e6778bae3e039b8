// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/PictureBound.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>

// The file formats the QR engine writes, numbered as callers pass them.
enum class PictureFormat : std::int16_t { Bmp = 0, Jpeg = 1, Gif = 2, Tiff = 3, Png = 4 };

// The 32-bit BMP file of a bitmap: 14-byte file header, 40-byte info header, rows bottom-up, each
// pixel blue, green, red, 0. Empty for a null bitmap.
QByteArray bitmapToBmp(const QImage& bitmap);

// Decodes a picture file of any format Qt reads and encodes it as format with the codec's default
// settings. std::nullopt when decoding or encoding fails or the picture exceeds the size bound.
std::optional<QByteArray> convertPicture(const QByteArray& bytes, PictureFormat format);

// Encodes a bitmap as format; empty bytes when the encoder fails.
QByteArray encodeBitmap(const QImage& bitmap, PictureFormat format);

// Decodes a picture file into a 32-bit bitmap (QImage::Format_RGB32) of width x height pixels, a
// dimension of 0 or less keeping the picture's own. A null image for empty, undecodable or oversized
// data; the size is read from the file header before the pixels are decoded.
QImage pictureToBitmap(const QByteArray& bytes, int width = 0, int height = 0);
