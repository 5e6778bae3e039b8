// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// The GIF file of a bitmap. A picture of at most 256 colours keeps them exactly (a QR symbol has
// two); richer pictures are mapped onto a 6 x 6 x 6 colour cube. Empty bytes when writing fails.
QByteArray encodeGif(const QImage& bitmap);
