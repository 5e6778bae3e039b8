// SPDX-License-Identifier: GPL-3.0-or-later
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

// All of the bytes meant are in the file: a write that stopped short without a word is caught here.
bool holdsAll(int descriptor, qint64 size, int* errorCode) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        *errorCode = errno;
        return false;
    }
    if (status.st_size != size) {
        *errorCode = EIO;
        return false;
    }
    return true;
}

// The bytes are on the disk before the new file takes the old one's name: a file system that
// allocates late (or a network one) may report a full disk only here.
bool syncedToDisk(int descriptor, int* errorCode) {
    if (::fsync(descriptor) == 0)
        return true;
    *errorCode = errno;
    return false;
}

bool replaceAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    // Unbuffered, and written through the descriptor with every result checked: a buffered QSaveFile
    // flushes only inside commit(), which renames over the target even when that flush failed, so a
    // small output on a full disk would replace the old file with a short one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failWith(error, file.errorString());
    int code = 0;
    if (!writeWholeFile(file.handle(), bytes, &code)) {
        // Never committed: the temporary file goes when file does, and the old file stays.
        file.cancelWriting();
        return failWithErrno(error, code);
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

NewFileOutcome writeNewOutputFile(const QString& path, const QByteArray& bytes, QString* error) {
    if (path.isEmpty()) {
        failWithErrno(error, ENOENT);
        return NewFileOutcome::Failed;
    }
    const QByteArray nativePath = QFile::encodeName(path);
    int descriptor = -1;
    do {
        descriptor = ::open(nativePath.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        if (errno == EEXIST)
            return NewFileOutcome::Exists;
        failWithErrno(error, errno);
        return NewFileOutcome::Failed;
    }
    int code = 0;
    bool written = writeAllBytes(descriptor, bytes, &code) && holdsAll(descriptor, bytes.size(), &code);
    if (::close(descriptor) != 0 && errno != EINTR && written) {
        code = errno;
        written = false;
    }
    if (!written) {
        // The file is the one just made here: a part of the picture is no picture.
        ::unlink(nativePath.constData());
        failWithErrno(error, code);
        return NewFileOutcome::Failed;
    }
    return NewFileOutcome::Written;
}

bool writeWholeFile(int descriptor, const QByteArray& bytes, int* errorCode) {
    int code = 0;
    if (writeAllBytes(descriptor, bytes, &code) && syncedToDisk(descriptor, &code) &&
        holdsAll(descriptor, bytes.size(), &code))
        return true;
    if (errorCode)
        *errorCode = code;
    return false;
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
