// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/OutputFileWriting.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most links followed before giving up, as the kernel does for a path.
constexpr int MaxLinkHops = 40;
// Tries at a free temporary name before the folder is taken to refuse new files.
constexpr int MaxNameTries = 100;

bool failWith(std::string* error, const std::string& reason) {
    if (error)
        *error = reason;
    return false;
}

bool failWithErrno(std::string* error, int code) {
    return failWith(error, std::strerror(code));
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash + 1);
}

std::optional<std::string> linkTarget(const std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

// The path a chain of symbolic links ends at, the path itself when it is no link. A link whose
// target does not exist yet ends at that target, so writing through it creates the target. A
// relative target is taken from the link's own folder, as the system does.
std::string finalTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            break;
        const std::optional<std::string> target = linkTarget(current);
        if (!target)
            break;
        current = !target->empty() && target->front() == '/' ? *target : folderOf(current) + *target;
    }
    return current;
}

// All of the bytes meant are in the file: a write that stopped short without a word is caught here.
bool holdsAll(int descriptor, std::size_t size, int* errorCode) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        *errorCode = errno;
        return false;
    }
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) != size) {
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

// Six random letters or digits, as a temporary name's tail.
std::string randomTail() {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    std::size_t got = 0;
    while (got < sizeof random) {
        const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    std::string tail;
    for (const unsigned char byte : random)
        tail += Letters[byte % (sizeof Letters - 1)];
    return tail;
}

struct TemporaryFile {
    std::string name;
    int descriptor = -1;
};

// A new file beside target, only ever made here (O_EXCL), with the given permissions (the
// process's umask applies).
std::optional<TemporaryFile> createTemporaryBeside(const std::string& target, mode_t mode, int* errorCode) {
    for (int attempt = 0; attempt < MaxNameTries; ++attempt) {
        TemporaryFile file{target + '.' + randomTail(), -1};
        do {
            file.descriptor = ::open(file.name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        } while (file.descriptor < 0 && errno == EINTR);
        if (file.descriptor >= 0)
            return file;
        if (errno != EEXIST) {
            *errorCode = errno;
            return std::nullopt;
        }
    }
    *errorCode = EEXIST;
    return std::nullopt;
}

bool replaceAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && ::access(path.c_str(), W_OK) != 0)
        return failWith(error, "Existing file " + path + " is not writable");
    // Until a replaced file's permissions are copied, nobody else may read the new one.
    int code = 0;
    std::optional<TemporaryFile> temporary = createTemporaryBeside(path, exists ? 0600 : 0666, &code);
    if (!temporary)
        return failWithErrno(error, code);
    bool written = true;
    if (exists && ::fchmod(temporary->descriptor, existing.st_mode & 0777) != 0) {
        code = errno;
        written = false;
    }
    written = written && writeWholeFile(temporary->descriptor, bytes, &code);
    // A failed close can be the first sign that the bytes did not arrive; EINTR leaves the
    // descriptor closed on Linux, so it is not retried.
    if (::close(temporary->descriptor) != 0 && errno != EINTR && written) {
        code = errno;
        written = false;
    }
    if (written && ::rename(temporary->name.c_str(), path.c_str()) != 0) {
        code = errno;
        written = false;
    }
    if (!written) {
        // Never renamed: the old file stays as it was.
        ::unlink(temporary->name.c_str());
        return failWithErrno(error, code);
    }
    return true;
}

// Opens without O_TRUNC or O_CREAT: the node exists and is not a regular file, and its kind decides
// what writing means (a FIFO waits for its reader, a device takes the bytes).
bool writeInPlace(const std::string& path, std::string_view bytes, std::string* error) {
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return failWithErrno(error, errno);

    int code = 0;
    if (!writeAllBytes(descriptor, bytes, &code)) {
        ::close(descriptor);
        return failWithErrno(error, code);
    }
    if (::close(descriptor) != 0 && errno != EINTR)
        return failWithErrno(error, errno);
    return true;
}

} // namespace

bool writeOutputFile(const std::string& path, std::string_view bytes, std::string* error) {
    if (path.empty())
        return failWithErrno(error, ENOENT);
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return writeInPlace(path, bytes, error);
    } else if (errno != ENOENT) {
        // A loop of links, a file where a folder should be, a folder that may not be searched:
        // nothing can be written there.
        return failWithErrno(error, errno);
    }
    return replaceAtomically(finalTarget(path), bytes, error);
}

NewFileOutcome writeNewOutputFile(const std::string& path, std::string_view bytes, std::string* error) {
    if (path.empty()) {
        failWithErrno(error, ENOENT);
        return NewFileOutcome::Failed;
    }
    int descriptor = -1;
    do {
        descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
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
        ::unlink(path.c_str());
        failWithErrno(error, code);
        return NewFileOutcome::Failed;
    }
    return NewFileOutcome::Written;
}

bool writeWholeFile(int descriptor, std::string_view bytes, int* errorCode) {
    int code = 0;
    if (writeAllBytes(descriptor, bytes, &code) && syncedToDisk(descriptor, &code) &&
        holdsAll(descriptor, bytes.size(), &code))
        return true;
    if (errorCode)
        *errorCode = code;
    return false;
}

bool writeAllBytes(int descriptor, std::string_view bytes, int* errorCode) {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (errorCode)
                *errorCode = written < 0 ? errno : EIO;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}
