// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class SettingsFile;

// The folder each kind of file was last chosen in, kept in the settings file in a section of its own,
// so that every file dialog opens where the user last worked with that kind, in later runs too.
class RecentFolders {
public:
    enum class Kind { Documents, Pictures, Exports, Tables };

    explicit RecentFolders(const SettingsFile& settings);

    // Empty when none is remembered yet.
    QString folderFor(Kind kind) const;
    // Remembers the folder holding a file chosen in a dialog.
    void remember(Kind kind, const QString& chosenFile) const;

private:
    const SettingsFile* settings_;
};
