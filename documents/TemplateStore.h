// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Templates live in the template folder as a pair of files: N.mdat (the label file) and N.bmp (its
// thumbnail at design resolution).
namespace TemplateStore {

// A name that stays a plain file name inside the template folder: not empty or blanks only, not "." or
// "..", without "/", "\\" or NUL.
bool isValidTemplateName(const QString& name);

QString layoutPath(const QString& name);    // .../m/N.mdat
QString thumbnailPath(const QString& name); // .../m/N.bmp

// The folders of the templates installed with the program ("pinvaro/templates" in each system data
// folder, $XDG_DATA_DIRS), read only; the user's own folder comes first wherever names meet.
QStringList systemTemplateFolders();

// Names of the regular "*.mdat" files (everything before the last ".") of the user's folder and the
// system folders, each name once, sorted by name in character order so the gallery's pages do not
// depend on the file system's listing order.
QStringList templateNames();

// Where the template of that name is read from: the user's own, else the first system folder's; the
// user's path when neither has it.
QString locateLayout(const QString& name);

// The thumbnail, told by its content, or a null picture when it is missing, not a regular file,
// unreadable or larger than any label picture.
QImage readThumbnail(const QString& name);

} // namespace TemplateStore
