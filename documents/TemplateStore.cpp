#include "documents/TemplateStore.h"

#include "base/FileInput.h"
#include "base/PictureDecoder.h"
#include "platform/ProgramDirectory.h"

#include <QDir>
#include <QFileInfo>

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

QStringList templateNames() {
    // Case-sensitive, so "X.MDAT" is not listed under a name whose ".mdat" file does not exist; hidden
    // files count, a name may begin with a dot.
    const QDir folder(ProgramDirectory::templateFolder());
    const QStringList files = folder.entryList({QStringLiteral("*") + LayoutSuffix},
                                               QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    QStringList names;
    for (const QString& file : files) {
        // A FIFO, a device or a link to one is no template; reading it would block the gallery.
        if (!isRegularFile(folder.filePath(file)))
            continue;
        const QString name = file.left(file.lastIndexOf(QLatin1Char('.')));
        // ".mdat" has an empty name, which no caption could show or pick.
        if (!name.isEmpty())
            names << name;
    }
    std::sort(names.begin(), names.end());
    return names;
}

QImage readThumbnail(const QString& name) {
    return readBoundedPictureFile(thumbnailPath(name));
}

} // namespace TemplateStore
