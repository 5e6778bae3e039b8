// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/DesktopShortcut.h"

#include "base/FileOutput.h"
#include "platform/Dialogs.h"
#include "platform/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool holdsControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// A value of a desktop entry: a backslash is written doubled.
QString entryValue(const QString& text) {
    QString value = text;
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return value;
}

// The program as the one argument of Exec: quoted, with the characters that stay special inside
// quotes escaped, and '%' doubled so it is not read as a field code.
QString execArgument(const QString& path) {
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString launcherPath(const DesktopShortcutSetup& setup) {
    return QDir(setup.desktopFolder).filePath(ShortcutFileName);
}

} // namespace

std::optional<QByteArray> launcherText(const QString& programPath, const QString& icon) {
    if (programPath.isEmpty() || holdsControlCharacter(programPath) || holdsControlCharacter(icon))
        return std::nullopt;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Pinvaro\n"
                                        "Comment=Veltrane\n"
                                        "Exec=%1\n"
                                        "Icon=%2\n"
                                        "Terminal=false\n"
                                        "Categories=Office;Graphics;\n")
                             .arg(entryValue(execArgument(programPath)), entryValue(icon));
    return text.toUtf8();
}

bool writeDesktopLauncher(const DesktopShortcutSetup& setup) {
    const std::optional<QByteArray> text = launcherText(setup.programPath, setup.icon);
    if (!text || setup.desktopFolder.isEmpty())
        return false;
    const QString path = launcherPath(setup);
    if (!writeOutputFile(path, *text))
        return false;
    return QFile::setPermissions(
        path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                  QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

void offerDesktopShortcut(const SettingsFile& settings, Dialogs& dialogs, const DesktopShortcutSetup& setup,
                          const QString& statement) {
    const QFileInfo launcher(launcherPath(setup));
    if (!settings.readSetting(ShortcutOfferedKey).isEmpty() || launcher.exists() || launcher.isSymLink())
        return;
    settings.writeSetting(ShortcutOfferedKey, QStringLiteral("0"));
    if (dialogs.question(ShortcutQuestion, Dialogs::QuestionIcon::None) && !writeDesktopLauncher(setup))
        dialogs.error(ShortcutFailedText);
    dialogs.information(statement);
}

DesktopShortcutSetup installedShortcutSetup() {
    DesktopShortcutSetup setup;
    setup.desktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    setup.programPath = QCoreApplication::applicationFilePath();
    // Installed, the icon lies in the theme beside the program's bin folder; naming that file works under
    // any prefix, also one the desktop's icon theme does not search. Elsewhere the theme name is all there
    // is.
    const QString installedIcon =
        QDir::cleanPath(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../share/icons/hicolor/scalable/apps/pinvaro.svg"));
    setup.icon = QFileInfo::exists(installedIcon) ? installedIcon : QStringLiteral("pinvaro");
    return setup;
}
