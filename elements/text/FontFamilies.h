// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The font families as the text panel offers them: the names a user knows ("C059", not "C059 [UKWN]"),
// each once, in the order the system lists them. A family that several foundries provide is one
// entry; the font matcher picks among them by the plain name.
QStringList plainFamilyNames(const QStringList& families);
QStringList installedFontFamilies();

// The face preselected for new texts: the preferred one when it is installed, else one that covers
// Simplified Chinese (WenQuanYi Zen Hei first, which the program installs), else the first family.
QString defaultTextFont(const QStringList& families, const QString& preferred);
