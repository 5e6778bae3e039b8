// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

class SettingsFile;

// How far the elements that count up copy by copy ("每份递增") of a document have counted: the index
// of the next copy's number, kept in the settings file, one key a document. The key is a digest of the
// document's absolute path, so that no path (with '=', ';', '[' or a line break in it) can make a key
// that reads as another entry, or another section, of the file.
class CopySerialMemory {
public:
    static inline const QString Section = QStringLiteral("CopySerials");

    explicit CopySerialMemory(const SettingsFile& settings) : settings_(settings) {}

    // 0 when the document has counted nothing yet, has no path, or the entry is no such index.
    std::int64_t nextCopy(const QString& documentPath) const;
    // False when the settings file cannot be written or the document has no path.
    bool remember(const QString& documentPath, std::int64_t nextCopy) const;

    static QString keyOf(const QString& documentPath);

private:
    const SettingsFile& settings_;
};
