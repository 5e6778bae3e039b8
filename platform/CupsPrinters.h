// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrintRaster.h"

#include <QString>
#include <QStringList>

#include <optional>

// The CUPS destinations as print jobs need them. Names may carry an instance ("queue/instance").

// The system default printer (the user's lpoptions, LPDEST and PRINTER, then the server's default);
// empty when there is none.
QString cupsDefaultPrinter();

// Whether the CUPS scheduler answers a connection: without it no printer is found, and a missing
// printer or default says nothing of the printers that are there.
bool cupsSchedulerReachable();

// The raster of the named printer (its default resolution, whether it has colour), or std::nullopt
// when the printer does not exist. A printer that does not tell its resolution is taken as 300 dpi.
std::optional<PrinterRaster> cupsPrinterRaster(const QString& name);

// The names of every destination the print system offers, instances as "queue/instance", sorted;
// empty when there are none or the scheduler does not answer.
QStringList cupsPrinterNames();
