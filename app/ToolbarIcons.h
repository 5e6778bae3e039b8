// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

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
