#include "base/FileOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most links followed before giving up, as the kernel does for a path.
constexpr int MaxLinkHops = 40;

bool failWith(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

bool failWithErrno(QString* error, int code) {
    return failWith(error, QString::fromLocal8Bit(std::strerror(code)));
}

// The path a chain of symbolic links ends at, the path itself when it is no link. A link whose
// target does not exist yet ends at that target, so writing through it creates the target.
QString finalTarget(const QString& path) {
    QFileInfo file(path);
    for (int hop = 0; hop < MaxLinkHops && file.isSymLink(); ++hop)
        file.setFile(file.symLinkTarget());
    return file.filePath();
}

bool replaceAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failWith(error, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failWith(error, reason);
    }
    if (!file.commit())
        return failWith(error, file.errorString());
    return true;
}

// Opens without O_TRUNC or O_CREAT: the node exists and is not a regular file, and its kind decides
// what writing means (a FIFO waits for its reader, a device takes the bytes).
bool writeInPlace(const QByteArray& nativePath, const QByteArray& bytes, QString* error) {
    int descriptor = -1;
    do {
        descriptor = ::open(nativePath.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return failWithErrno(error, errno);

    int code = 0;
    if (!writeAllBytes(descriptor, bytes, &code)) {
        ::close(descriptor);
        return failWithErrno(error, code);
    }
    // A failed close can be the first sign that the bytes did not arrive; EINTR leaves the
    // descriptor closed on Linux, so it is not retried.
    if (::close(descriptor) != 0 && errno != EINTR)
        return failWithErrno(error, errno);
    return true;
}

} // namespace

bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* error) {
    if (path.isEmpty())
        return failWithErrno(error, ENOENT);
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat status {};
    if (::stat(nativePath.constData(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return writeInPlace(nativePath, bytes, error);
    } else if (errno != ENOENT) {
        // A loop of links, a file where a folder should be, a folder that may not be searched:
        // nothing can be written there.
        return failWithErrno(error, errno);
    }
    return replaceAtomically(finalTarget(path), bytes, error);
}

bool writeAllBytes(int descriptor, const QByteArray& bytes, int* errorCode) {
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (errorCode)
                *errorCode = written < 0 ? errno : EIO;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}
