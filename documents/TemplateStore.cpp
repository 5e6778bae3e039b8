// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/TemplateStore.h"

#include "base/FileInput.h"
#include "base/PictureDecoder.h"
#include "platform/ProgramDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace TemplateStore {

namespace {

const QString LayoutSuffix = QStringLiteral(".mdat");
const QString ThumbnailSuffix = QStringLiteral(".bmp");

QString templateFile(const QString& name, const QString& suffix) {
    return ProgramDirectory::templateFolder() + QLatin1Char('/') + name + suffix;
}

} // namespace

bool isValidTemplateName(const QString& name) {
    // A name of blanks only would show as an empty caption, which cannot be picked.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString layoutPath(const QString& name) {
    return templateFile(name, LayoutSuffix);
}

QString thumbnailPath(const QString& name) {
    return templateFile(name, ThumbnailSuffix);
}

QStringList systemTemplateFolders() {
    QStringList folders;
    const QString user = QFileInfo(ProgramDirectory::templateFolder()).canonicalFilePath();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("pinvaro/templates"),
                                   QStandardPaths::LocateDirectory)) {
        // The user's data folder is among the data folders; its templates are the user's own.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical != user && !folders.contains(canonical))
            folders << canonical;
    }
    return folders;
}

namespace {

void addNamesIn(const QString& path, QStringList& names) {
    // Case-sensitive, so "X.MDAT" is not listed under a name whose ".mdat" file does not exist; hidden
    // files count, a name may begin with a dot.
    const QDir folder(path);
    const QStringList files = folder.entryList({QStringLiteral("*") + LayoutSuffix},
                                               QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    for (const QString& file : files) {
        // A FIFO, a device or a link to one is no template; reading it would block the gallery.
        if (!isRegularFile(folder.filePath(file)))
            continue;
        const QString name = file.left(file.lastIndexOf(QLatin1Char('.')));
        // ".mdat" has an empty name, which no caption could show or pick.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
}

// The folder holding the template of that name, the user's first; empty when none does.
QString folderOf(const QString& name) {
    QStringList folders{ProgramDirectory::templateFolder()};
    folders += systemTemplateFolders();
    for (const QString& folder : folders)
        if (isRegularFile(folder + QLatin1Char('/') + name + LayoutSuffix))
            return folder;
    return {};
}

} // namespace

QStringList templateNames() {
    QStringList names;
    addNamesIn(ProgramDirectory::templateFolder(), names);
    for (const QString& folder : systemTemplateFolders())
        addNamesIn(folder, names);
    std::sort(names.begin(), names.end());
    return names;
}

QString locateLayout(const QString& name) {
    const QString folder = folderOf(name);
    return folder.isEmpty() ? layoutPath(name) : folder + QLatin1Char('/') + name + LayoutSuffix;
}

QImage readThumbnail(const QString& name) {
    // The thumbnail that goes with the layout shown, never another folder's.
    const QString folder = folderOf(name);
    return readBoundedPictureFile(folder.isEmpty() ? thumbnailPath(name)
                                                   : folder + QLatin1Char('/') + name + ThumbnailSuffix);
}

} // namespace TemplateStore
