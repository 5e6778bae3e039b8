// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class SettingsFile;

// The documents last opened or saved, most recent first, kept in the settings file in a section of
// their own so that the list survives the run. At most Capacity documents; a path is listed once.
class RecentDocuments {
public:
    static constexpr int Capacity = 10;

    explicit RecentDocuments(const SettingsFile& settings);

    QStringList paths() const;
    // Puts the document first (as an absolute path), dropping the oldest beyond the capacity.
    void add(const QString& path) const;
    void remove(const QString& path) const;

private:
    void store(const QStringList& paths) const;

    const SettingsFile* settings_;
};
