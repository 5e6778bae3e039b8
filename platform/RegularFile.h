// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Puts a new regular file holding bytes in place of the entry at path, atomically: the old entry or
// the new file, never a torn one. A symbolic link at path is replaced itself, so whatever it points
// to is never written. False (and nothing changed) when the folder is missing or not writable.
bool replaceWithRegularFile(const QString& path, const QByteArray& bytes);
