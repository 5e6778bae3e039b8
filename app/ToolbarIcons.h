// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

#include <functional>

class QPainter;

// The pictures above the toolbar captions, drawn by the program itself so that they are crisp at any
// size and need no picture files.
enum class ToolbarPicture {
    Open,
    Save,
    SaveAs,
    Print,
    BatchPrint,
    InsertText,
    InsertPicture,
    InsertQrCode,
    InsertBarcode,
    Support,
    Shop,
    Help,
    About,
};

QIcon toolbarIcon(ToolbarPicture picture);

// An icon of the toolbar's size from a drawing on its 32 x 32 square; transposed mirrors the drawing
// across the diagonal, which turns a horizontal arrangement into a vertical one.
QIcon drawnToolbarIcon(const std::function<void(QPainter&)>& drawing, bool transposed = false);
