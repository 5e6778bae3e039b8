// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

// The graphics of a ZPL job as CUPS's Zebra driver writes them: every "~DG" download (total bytes,
// bytes per row, then the rows as compressed hex) decoded into a bitmap, set bits black, in the order
// they come. A graphic that does not decode to exactly its announced size stops the list there.
std::vector<QImage> decodeZplGraphics(const QByteArray& job);

// The width the job's "^PW" sets, in dots; 0 when it sets none.
int zplPrintWidth(const QByteArray& job);
