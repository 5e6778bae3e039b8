// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/OutputFileWriting.h"

#include <QByteArray>
#include <QString>

// The rules of base/OutputFileWriting.h for the program's own paths and bytes: a path is encoded as
// the system takes file names, and a reason comes back as text.

// Regular files and new names replaced atomically, links kept (their final target replaced), FIFOs
// and devices written into. False on any failure, with *error (when not null) saying why.
bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A new regular file, never replacing anything: Exists where any entry of that name is there already,
// Failed (with *error saying why, and no part of a file left) when it cannot be written whole.
NewFileOutcome writeNewOutputFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// writeWholeFile and writeAllBytes of base/OutputFileWriting.h on a QByteArray.
bool writeWholeFile(int descriptor, const QByteArray& bytes, int* errorCode = nullptr);
bool writeAllBytes(int descriptor, const QByteArray& bytes, int* errorCode = nullptr);
