// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's icon: a label with a QR code and a barcode.
QIcon programIcon();

// Every window of the run, dialogs and message boxes too, shows the program's icon in its title bar
// and in the task switcher.
void installProgramIcon();
