// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for writing output files: regular files are replaced atomically, links stay links,
// FIFOs and devices are written into as they are.
#include "base/FileOutput.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool hasType(const QString& path, mode_t type) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && (status.st_mode & S_IFMT) == type;
}

TEST(FileOutput, ReplacesRegularFilesWholeAndKeepsLinks) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("label.png"));
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    const QString link = dir.filePath(QStringLiteral("link"));
    const QString linkToLink = dir.filePath(QStringLiteral("linkToLink"));
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(QFile::link(link, linkToLink));
    ASSERT_TRUE(QFile::link(QStringLiteral("missing.png"), dangling)); // relative, as ln -s makes them

    const struct {
        const char* name;
        QString path;
        QString written; // the file that holds the bytes afterwards
    } cases[] = {
        {"newFile", file, file},
        {"existingFile", file, file},
        {"link", link, file},
        {"linkToLink", linkToLink, file},
        {"danglingLinkCreatesItsTarget", dangling, missing},
    };
    QByteArray bytes(20000, 'a');
    for (const auto& c : cases) {
        bytes.chop(1000); // shorter each time: nothing of the old content may remain
        QString error;
        ASSERT_TRUE(writeOutputFile(c.path, bytes, &error)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(readAll(c.written), bytes) << c.name;
        EXPECT_TRUE(hasType(c.written, S_IFREG)) << c.name;
    }
    for (const QString& path : {link, linkToLink, dangling})
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << path.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 5); // no temporary files left
}

TEST(FileOutput, WritesIntoFifosAndDevicesWithoutReplacingThem) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The read end opened first lets the write go into the pipe's buffer without a second thread.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const QByteArray bytes = "\x89PNG and some more";
    QString error;
    const bool written = writeOutputFile(fifo, bytes, &error);
    char received[64] = {};
    const ssize_t got = ::read(reader, received, sizeof received);
    ::close(reader);
    EXPECT_TRUE(written) << error.toStdString();
    EXPECT_EQ(QByteArray(received, static_cast<qsizetype>(std::max<ssize_t>(got, 0))), bytes);
    // Only once FIFOs survive is the system's /dev/null risked: as root a faulty rule would replace it.
    ASSERT_TRUE(hasType(fifo, S_IFIFO));

    EXPECT_TRUE(writeOutputFile(QStringLiteral("/dev/null"), bytes));
    EXPECT_TRUE(hasType(QStringLiteral("/dev/null"), S_IFCHR));

    // A link to a device leads to the device, and the link stays.
    const QString linkToNull = dir.filePath(QStringLiteral("null"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), linkToNull));
    EXPECT_TRUE(writeOutputFile(linkToNull, bytes));
    EXPECT_TRUE(QFileInfo(linkToNull).isSymLink());
    EXPECT_TRUE(hasType(QStringLiteral("/dev/null"), S_IFCHR));
}

TEST(FileOutput, FailuresSayWhyAndLeaveTheOldFileWhole) {
    QTemporaryDir dir;
    const QString loop = dir.filePath(QStringLiteral("loop"));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop"), loop));
    const QString file = dir.filePath(QStringLiteral("label.png"));
    ASSERT_TRUE(writeOutputFile(file, "old"));

    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"folder", dir.path()},
        {"missingFolder", dir.filePath(QStringLiteral("no/such/folder/label.png"))},
        {"fileAsFolder", file + QStringLiteral("/label.png")},
        {"linkLoop", loop},
        {"deviceThatIsFull", QStringLiteral("/dev/full")},
        {"empty", QString()},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(writeOutputFile(c.path, "x", &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << c.name;
        EXPECT_FALSE(writeOutputFile(c.path, "x", nullptr)) << c.name; // the reason is optional
    }
    EXPECT_TRUE(QFileInfo(loop).isSymLink());
}

// A disk that fills up part-way: whatever the size (below, at and above the 16 KiB a buffered writer
// would hold back until the end), the old file stays byte for byte, the reason is the system's, and no
// temporary file is left; a write that just fits goes through.
TEST(FileOutput, ADiskThatFillsUpKeepsTheOldFile) {
    constexpr qint64 KiB = 1024;
    const struct {
        qint64 size;
        qint64 room; // bytes the disk takes of the new file
    } cases[] = {
        {5 * KiB, 4 * KiB},
        {8 * KiB, 8 * KiB - 1},
        {16 * KiB - 1, 16 * KiB - 2},
        {16 * KiB, 16 * KiB - 1},
        {16 * KiB + 1, 16 * KiB},
        {64 * KiB, 16 * KiB},
        {64 * KiB, 64 * KiB - 1},
        {100000, 4},
        {16 * KiB, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes onto " << c.room << " bytes of room");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("label.hdat"));
        const QByteArray old = "the old document";
        ASSERT_TRUE(writeOutputFile(file, old));
        bool written = true;
        QString error;
        {
            const FileSizeLimit limit(static_cast<rlim_t>(c.room));
            written = writeOutputFile(file, QByteArray(c.size, 'x'), &error);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
        EXPECT_EQ(readAll(file), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("label.hdat")});
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("label.hdat"));
    const QByteArray fits(16 * KiB, 'y');
    const FileSizeLimit limit(static_cast<rlim_t>(fits.size()));
    EXPECT_TRUE(writeOutputFile(file, fits));
    EXPECT_EQ(readAll(file), fits);
}

// A replaced file keeps its permissions (the new one is not readable by others meanwhile); a new name
// gets the usual ones, the process's umask taken off.
TEST(FileOutput, ReplacedFilesKeepTheirPermissions) {
    QTemporaryDir dir;
    const std::string kept = QFile::encodeName(dir.filePath(QStringLiteral("kept.png"))).toStdString();
    ASSERT_TRUE(writeOutputFile(kept, "old"));
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(writeOutputFile(kept, "new", &error)) << error;
    struct stat status {};
    ASSERT_EQ(::stat(kept.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(readAll(QFile::decodeName(kept.c_str())), QByteArray("new"));

    const mode_t mask = ::umask(027);
    const std::string fresh = QFile::encodeName(dir.filePath(QStringLiteral("fresh.png"))).toStdString();
    const bool written = writeOutputFile(fresh, "picture");
    ::umask(mask);
    ASSERT_TRUE(written);
    ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// New files never replace anything; one that cannot be written whole is not left behind.
TEST(FileOutput, NewFilesNeverReplaceAndNeverStayHalfWritten) {
    QTemporaryDir dir;
    const QString taken = dir.filePath(QStringLiteral("taken.png"));
    ASSERT_TRUE(writeOutputFile(taken, "old"));
    const QString dangling = dir.filePath(QStringLiteral("dangling.png"));
    ASSERT_TRUE(QFile::link(QStringLiteral("nowhere.png"), dangling));

    EXPECT_EQ(writeNewOutputFile(taken, "new"), NewFileOutcome::Exists);
    EXPECT_EQ(readAll(taken), QByteArray("old"));
    EXPECT_EQ(writeNewOutputFile(dangling, "new"), NewFileOutcome::Exists);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere.png"))));

    const QString fresh = dir.filePath(QStringLiteral("fresh.png"));
    EXPECT_EQ(writeNewOutputFile(fresh, "picture"), NewFileOutcome::Written);
    EXPECT_EQ(readAll(fresh), QByteArray("picture"));

    QString error;
    EXPECT_EQ(writeNewOutputFile(dir.filePath(QStringLiteral("no/folder.png")), "x", &error),
              NewFileOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());

    for (const qint64 size : {8 * 1024, 16 * 1024, 16 * 1024 + 1}) {
        const QString partial = dir.filePath(QStringLiteral("partial-%1.png").arg(size));
        NewFileOutcome outcome = NewFileOutcome::Written;
        {
            const FileSizeLimit limit(static_cast<rlim_t>(size - 1));
            outcome = writeNewOutputFile(partial, QByteArray(size, 'x'), &error);
        }
        EXPECT_EQ(outcome, NewFileOutcome::Failed) << size;
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG))) << size;
        EXPECT_FALSE(QFileInfo::exists(partial)) << size;
    }
}

} // namespace
