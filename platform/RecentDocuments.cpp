// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RecentDocuments.h"

#include "platform/SettingsFile.h"

#include <QFileInfo>

namespace {

const QString SectionName = QStringLiteral("RecentDocuments");

QString keyOf(int index) {
    return QString::number(index + 1);
}

// A line of the settings file holds one value: a name with a line break in it cannot be kept.
bool storable(const QString& path) {
    return !path.isEmpty() && !path.contains(u'\n') && !path.contains(u'\r');
}

} // namespace

RecentDocuments::RecentDocuments(const SettingsFile& settings) : settings_(&settings) {}

QStringList RecentDocuments::paths() const {
    QStringList paths;
    for (int i = 0; i < Capacity; ++i) {
        const QString path = settings_->readSettingIn(SectionName, keyOf(i));
        // An edited file may leave gaps or repeat a path; the menu shows each document once.
        if (!path.isEmpty() && !paths.contains(path))
            paths << path;
    }
    return paths;
}

void RecentDocuments::add(const QString& path) const {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!storable(absolute))
        return;
    QStringList list = paths();
    if (!list.isEmpty() && list.first() == absolute)
        return;
    list.removeAll(absolute);
    list.prepend(absolute);
    store(list);
}

void RecentDocuments::remove(const QString& path) const {
    QStringList list = paths();
    if (list.removeAll(path) > 0)
        store(list);
}

void RecentDocuments::store(const QStringList& paths) const {
    for (int i = 0; i < Capacity; ++i)
        settings_->writeSettingIn(SectionName, keyOf(i), i < paths.size() ? paths.at(i) : QString());
}
