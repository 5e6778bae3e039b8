// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class Dialogs;
class SettingsFile;

// Where the one-time desktop launcher goes and what it starts.
struct DesktopShortcutSetup {
    QString desktopFolder; // the XDG desktop folder
    QString programPath;   // the program's own executable
    QString icon;          // an icon name of the icon theme or an absolute file path
};

inline const QString ShortcutOfferedKey = QStringLiteral("快捷方式");
inline const QString ShortcutFileName = QStringLiteral("Pinvaro.desktop");
inline const QString ShortcutQuestion = QStringLiteral("是否为 【Pinvaro】 创建桌面快捷方式？");
inline const QString ShortcutFailedText = QStringLiteral("创建桌面快捷方式失败");

// A freedesktop launcher of the program. std::nullopt for a path or icon that a launcher line cannot
// hold (a line break or another control character).
std::optional<QByteArray> launcherText(const QString& programPath, const QString& icon);

// Writes desktopFolder/Pinvaro.desktop, marked executable as desktops require of launchers there.
bool writeDesktopLauncher(const DesktopShortcutSetup& setup);

// At the first start only: the key "快捷方式" is empty and no launcher lies on the desktop. The key is
// set before asking, so the offer comes once whatever the answer; the statement follows either answer.
void offerDesktopShortcut(const SettingsFile& settings, Dialogs& dialogs, const DesktopShortcutSetup& setup,
                          const QString& statement);

// The launcher of this installation: the running executable, the installed icon when there is one.
DesktopShortcutSetup installedShortcutSetup();
