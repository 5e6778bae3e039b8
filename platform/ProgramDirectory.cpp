// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramDirectory.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Empty when the variable is unset or set to nothing; both lead to the standard folders.
QString programHome() {
    return qEnvironmentVariable("PINVARO_HOME");
}

QString standardFolder(QStandardPaths::StandardLocation location) {
    return QDir::cleanPath(QStandardPaths::writableLocation(location) + QStringLiteral("/Pinvaro"));
}

QString settingsFolder() {
    const QString home = programHome();
    // cleanPath drops a trailing slash, so "/opt/p/" yields "/opt/p/boot.ini" without a doubled
    // separator.
    return home.isEmpty() ? standardFolder(QStandardPaths::GenericConfigLocation) : QDir::cleanPath(home);
}

QString dataFolder() {
    const QString home = programHome();
    return home.isEmpty() ? standardFolder(QStandardPaths::GenericDataLocation) : QDir::cleanPath(home);
}

} // namespace

namespace ProgramDirectory {

QString settingsFilePath() {
    const QString folder = settingsFolder();
    // The settings file is written one key at a time; its folder has to exist for the first write.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/boot.ini");
}

QString templateFolder() {
    // Only names the folder; ensureTemplateFolder has to run before something is written there.
    return dataFolder() + QStringLiteral("/m");
}

QString cacheFolder() {
    // Caches stay in the standard location even when PINVARO_HOME is set.
    const QString folder = standardFolder(QStandardPaths::GenericCacheLocation);
    QDir().mkpath(folder);
    return folder;
}

bool ensureTemplateFolder() {
    // mkpath also creates missing parents and succeeds when the folder already exists, so repeated
    // calls are fine.
    return QDir().mkpath(templateFolder());
}

} // namespace ProgramDirectory
