// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program keeps "boot.ini", the template folder "m" and its caches. PINVARO_HOME, when set,
// holds both settings and templates; otherwise the XDG configuration, data and cache folders do.
namespace ProgramDirectory {
QString settingsFilePath(); // .../boot.ini
QString templateFolder();   // .../m, without a trailing separator
QString cacheFolder();
bool ensureTemplateFolder(); // creates it when missing; false when it cannot be created
} // namespace ProgramDirectory
