// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsFile.h"

#include "base/FileInput.h"
#include "platform/IniText.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString SectionName = QStringLiteral("Pinvaro");

// A settings file holds a handful of keys; anything far bigger is not ours and reads as empty.
constexpr qint64 MaximumSettingsFileBytes = 1024 * 1024;

// The file's bytes, empty when it does not exist; std::nullopt when it exists but is no regular file
// (a FIFO there would block start-up), cannot be read whole or is too big to be a settings file.
std::optional<QByteArray> readSettingsBytes(const QString& path) {
    if (!QFile::exists(path))
        return QByteArray();
    FileInput file = readInputFile(path, MaximumSettingsFileBytes);
    if (file.fault != FileInputFault::None)
        return std::nullopt;
    return std::move(file.bytes);
}

} // namespace

SettingsFile::SettingsFile(QString path) : path_(std::move(path)) {}

QString SettingsFile::readSetting(const QString& key) const {
    return readSettingIn(SectionName, key);
}

bool SettingsFile::writeSetting(const QString& key, const QString& value) const {
    return writeSettingIn(SectionName, key, value);
}

std::optional<QString> SettingsFile::findSetting(const QString& key) const {
    const auto bytes = readSettingsBytes(path_);
    return bytes ? iniEntry(*bytes, SectionName, key) : std::nullopt;
}

QString SettingsFile::readSettingIn(const QString& section, const QString& key) const {
    const auto bytes = readSettingsBytes(path_);
    return bytes ? iniValue(*bytes, section, key) : QString();
}

bool SettingsFile::writeSettingIn(const QString& section, const QString& key, const QString& value) const {
    const auto bytes = readSettingsBytes(path_);
    if (!bytes)
        return false; // a file we could not read whole is never replaced
    const auto edited = withIniValue(*bytes, section, key, value);
    if (!edited)
        return false;

    // Replaced as a whole, so a crash or a full disk never leaves half a settings file. A link at the
    // settings path is replaced by the file itself: writing through it would change whatever file it
    // points to, which is not ours.
    return replaceWithRegularFile(path_, *edited);
}

int settingAsInteger(const QString& value) {
    const QString text = value.trimmed();
    const auto isAsciiDigit = [&text](qsizetype i) {
        return i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9';
    };
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-'))
        ++end;
    const qsizetype firstDigit = end;
    while (isAsciiDigit(end))
        ++end;
    if (end == firstDigit)
        return 0; // no leading digit: not a number
    if (end < text.size() && text[end] == u'.') {
        ++end;
        while (isAsciiDigit(end))
            ++end;
    }
    bool ok = false;
    const double number = text.first(end).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return 0;
    const double whole = std::trunc(number);
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(whole);
}
