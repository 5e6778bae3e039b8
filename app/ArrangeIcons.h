// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "designer/Arrangement.h"

#include <QIcon>

// The pictures of the alignment and distribution buttons, drawn by the program like the toolbar's:
// grey bars for the elements and a blue line for the edge or centre they are lined up on.
QIcon arrangeIcon(Alignment alignment);
QIcon arrangeIcon(Distribution distribution);
