// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// "boot.ini", section "Pinvaro" (others on request): read and written one key at a time, never cached, so a
// value edited in the file is seen at the next read. Writing keeps every other line of the file as it is.
class SettingsFile {
public:
    explicit SettingsFile(QString path);

    const QString& path() const { return path_; }

    // Empty text when the file, the section or the key is missing, and when the file is no regular
    // file (a FIFO there would block the read).
    QString readSetting(const QString& key) const;
    // The same, but std::nullopt when the key is missing, so that "key=" (set to nothing on purpose)
    // can mean something of its own.
    std::optional<QString> findSetting(const QString& key) const;
    // Creates the file and the section when needed. False when the file cannot be written. A symbolic
    // link at the path is replaced by a regular file with the content it showed and the new key.
    bool writeSetting(const QString& key, const QString& value) const;
    // The same in a section of its own, for records that are no option of the program.
    QString readSettingIn(const QString& section, const QString& key) const;
    bool writeSettingIn(const QString& section, const QString& key, const QString& value) const;

private:
    QString path_;
};

// A setting read as a whole number, as the spacing between copies is: leading blanks, an optional sign
// and the leading decimal number of the text, truncated toward zero ("12.7" → 12, "12abc" → 12,
// "-3" → -3). Missing, empty, non-numeric or outside the range of int → 0.
int settingAsInteger(const QString& value);
