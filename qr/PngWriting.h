// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// A picture of at most two colours (a 32-bit bitmap, QImage::Format_RGB32) as a PNG file of one bit
// per pixel: palette entry 0 is the colour of the top-left pixel, entry 1 the other one. Written
// here rather than through QImageWriter, whose search for format plugins costs a one-symbol run of
// the command-line tool more than the symbol itself. Empty for a null picture, another format, or a
// third colour.
QByteArray twoColourPng(const QImage& picture);
