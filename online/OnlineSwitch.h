// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class SettingsFile;

// Whether a run does its online and first-start work: the update check and the desktop-shortcut offer.
// "UpdateCheck=0" in the settings file switches both off and "1" on; without the key the build decides.
// Distribution builds leave both off, since the package manager brings updates and the menu holds the
// launcher.
bool onlineWorkWanted(const SettingsFile& settings);
// The build's choice, for a settings file without the key.
bool onlineWorkByDefault();
