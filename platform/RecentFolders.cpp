// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RecentFolders.h"

#include "platform/SettingsFile.h"

#include <QFileInfo>

namespace {

// Keeps one folder per kind of file under its own settings key, reading the settings anew at each
// call.
const QString SectionName = QStringLiteral("RecentFolders");

// Settings written by earlier runs hold these keys, so changing one loses its remembered folder.
QString keyOf(RecentFolders::Kind kind) {
    switch (kind) {
    case RecentFolders::Kind::Documents:
        return QStringLiteral("documents");
    case RecentFolders::Kind::Pictures:
        return QStringLiteral("pictures");
    case RecentFolders::Kind::Exports:
        return QStringLiteral("exports");
    case RecentFolders::Kind::Tables:
        return QStringLiteral("tables");
    }
    return {};
}

} // namespace

// Only the address is kept, so settings must outlive this object.
RecentFolders::RecentFolders(const SettingsFile& settings) : settings_(&settings) {}

QString RecentFolders::folderFor(Kind kind) const {
    return settings_->readSettingIn(SectionName, keyOf(kind));
}

void RecentFolders::remember(Kind kind, const QString& chosenFile) const {
    // A relative name is resolved against the current directory: labels/a.csv in /data gives
    // /data/labels.
    const QString folder = QFileInfo(chosenFile).absolutePath();
    // Unchanged, the file is not rewritten at every dialog.
    if (!folder.isEmpty() && folder != folderFor(kind))
        settings_->writeSettingIn(SectionName, keyOf(kind), folder);
}
