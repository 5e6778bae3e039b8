#pragma once

#include <QString>

// "boot.ini", section "Pinvaro": read and written one key at a time, never cached, so a value edited in
// the file is seen at the next read. Writing keeps every other line of the file as it is.
class SettingsFile {
public:
    explicit SettingsFile(QString path);

    const QString& path() const { return path_; }

    // Empty text when the file, the section or the key is missing.
    QString readSetting(const QString& key) const;
    // Creates the file and the section when needed. False when the file cannot be written.
    bool writeSetting(const QString& key, const QString& value) const;

private:
    QString path_;
};
