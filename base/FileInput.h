// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// The way every file the program reads by name is read (documents, templates, thumbnails, pictures,
// the settings file): only a regular file is opened. Anything else under such a name is refused
// without being read: opening a FIFO waits for a writer that never comes, opening some devices already
// does something, and neither is a file at all.

// Whether path names a regular file, a symbolic link to one included.
bool isRegularFile(const QString& path);

enum class FileInputFault { None, NoFile, TooLarge };

struct FileInput {
    QByteArray bytes;                            // the whole file unless fault is set
    FileInputFault fault = FileInputFault::None; // NoFile: missing, no regular file or unreadable
};

// The whole content of the regular file at path, of at most maxBytes.
FileInput readInputFile(const QString& path, qint64 maxBytes);

// The regular file at path opened for reading, for readers that go through a file piece by piece and
// bound what they hold themselves; null where readInputFile would say NoFile.
std::unique_ptr<QFile> openInputFile(const QString& path);
