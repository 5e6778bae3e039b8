// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/FileInput.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool isRegularFile(const QString& path) {
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

std::unique_ptr<QFile> openInputFile(const QString& path) {
    // Looked at before opening, so no device or FIFO is ever opened, and again on the open descriptor,
    // in case the name was given to something else in between: O_NONBLOCK lets even that open of a
    // FIFO return at once instead of waiting for a writer.
    if (!isRegularFile(path))
        return nullptr;
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    return file;
}

FileInput readInputFile(const QString& path, qint64 maxBytes) {
    const FileInput noFile{{}, FileInputFault::NoFile};
    const std::unique_ptr<QFile> file = openInputFile(path);
    if (!file)
        return noFile;
    if (file->size() > maxBytes)
        return {{}, FileInputFault::TooLarge};
    // One byte past the bound, so a file that grows meanwhile is still caught.
    QByteArray bytes = file->read(maxBytes + 1);
    if (file->error() != QFileDevice::NoError)
        return noFile;
    if (bytes.size() > maxBytes)
        return {{}, FileInputFault::TooLarge};
    return {bytes, FileInputFault::None};
}
