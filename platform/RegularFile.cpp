// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegularFile.h"

#include "base/FileOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encodedPath(const QString& path) {
    return QFile::encodeName(path);
}

// Closes the descriptor it holds when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor_; }
    // Closes now and tells whether the data reached the file system (close reports late errors).
    bool close() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return ::close(descriptor) == 0;
    }

private:
    int descriptor_;
};

struct SiblingFile {
    QString name;
    int descriptor;
};

// A new file beside target under a name no one else uses, created with mode less the umask, as any
// new file of the user's is.
std::optional<SiblingFile> createSiblingFile(const QString& target, mode_t mode) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name =
            target + QStringLiteral(".new-") + QString::number(QRandomGenerator::global()->generate(), 16);
        const int descriptor =
            ::open(encodedPath(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0)
            return SiblingFile{name, descriptor};
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool replaceWithRegularFile(const QString& path, const QByteArray& bytes) {
    // The folder's real path, so the new file and the name it replaces are in one folder of one file
    // system, where rename is atomic; only the last part of the name is kept as given.
    const QFileInfo entry(path);
    const QString folder = QFileInfo(entry.absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || entry.fileName().isEmpty())
        return false;
    const QString target = folder + QLatin1Char('/') + entry.fileName();

    // A regular file keeps its permissions; a link, or no file yet, gives a new file of the usual ones.
    struct stat old {};
    const bool replacesRegularFile =
        ::lstat(encodedPath(target).constData(), &old) == 0 && S_ISREG(old.st_mode);

    const std::optional<SiblingFile> temporary = createSiblingFile(target, 0666);
    if (!temporary)
        return false;
    Descriptor descriptor(temporary->descriptor);
    const bool written = (!replacesRegularFile || ::fchmod(descriptor.get(), old.st_mode & 07777) == 0) &&
                         writeWholeFile(descriptor.get(), bytes) && descriptor.close();
    // rename replaces the directory entry itself, a symbolic link included, never what it points to.
    if (!written ||
        ::rename(encodedPath(temporary->name).constData(), encodedPath(target).constData()) != 0) {
        ::unlink(encodedPath(temporary->name).constData());
        return false;
    }
    return true;
}
