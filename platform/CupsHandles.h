// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cups/cups.h>

#include <memory>

// Owners of what the CUPS client library hands out, freed by its own functions.
struct CupsDestinationDeleter {
    void operator()(cups_dest_t* destination) const { cupsFreeDests(1, destination); }
};
struct CupsDestinationInfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// One destination, as cupsGetNamedDest returns it.
using CupsDestination = std::unique_ptr<cups_dest_t, CupsDestinationDeleter>;
// Its media, resolutions and options, as cupsCopyDestInfo returns them.
using CupsDestinationInfo = std::unique_ptr<cups_dinfo_t, CupsDestinationInfoDeleter>;
