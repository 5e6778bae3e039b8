// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// The formats a label's picture is written in.
enum class ExportFormat { Png, Jpeg };

// A captured picture encoded as a file of that format, claiming its true resolution of 254 dpi (one
// pixel per 0.1 mm); empty bytes when it cannot be encoded (an empty capture, a codec that fails).
QByteArray encodePicture(const QImage& picture, ExportFormat format);

// A label's picture as it is exported and written by a batch: as encodePicture, but a PNG of a label
// of pure black and white (0x000000 and 0xFFFFFF) has one bit a pixel. The same pixels, a file a few
// times smaller and faster to write.
QByteArray encodeLabelPicture(const QImage& picture, ExportFormat format);
