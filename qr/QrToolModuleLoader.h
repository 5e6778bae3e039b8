// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qr/QrToolModuleInterface.h"

#include <string>
#include <variant>

// pinvaro-qr's loadable module, found relative to the running program only: beside it (the build
// tree), or at its installed place relative to the program's folder. Never from the current folder
// or a path from the environment, so nobody but who installed the program decides what code it runs.
struct QrToolModule {
    PinvaroQrEncodePicture encodePicture = nullptr;
    PinvaroQrBuildPayload buildPayload = nullptr;
    PinvaroQrFree release = nullptr;
};

// The module, opened once (later calls give the same); otherwise the reason, such as "…/pinvaro-qr-
// codecs.so not found".
const std::variant<QrToolModule, std::string>& openQrToolModule();
