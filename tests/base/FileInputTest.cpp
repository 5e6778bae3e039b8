// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/FileInput.h"
#include "support/PromptCall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fills a temporary folder with a regular file, a FIFO, links to both, a dangling link and a
// subfolder, then checks which paths count as readable input and where the size bound falls. Each
// test gets its own folder, so one may overwrite an entry without disturbing another.
class FileInputTest : public ::testing::Test {
protected:
    FileInputTest() {
        write("regular", "[Pinvaro]\n间距=3\n");
        EXPECT_TRUE(makeFifo(path("fifo")));
        EXPECT_TRUE(QFile::link(path("regular"), path("link")));
        EXPECT_TRUE(QFile::link(path("fifo"), path("fifoLink")));
        // Nothing creates the target; making a symbolic link succeeds regardless.
        EXPECT_TRUE(QFile::link(path("nothing"), path("dangling")));
        EXPECT_TRUE(QDir(folder.path()).mkdir("folder"));
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        // A failed ASSERT leaves only this helper; the caller carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
};

TEST_F(FileInputTest, OnlyRegularFilesAndLinksToThemAreRead) {
    const struct {
        QString name;
        bool regular;
    } cases[] = {
        {"regular", true},   {"link", true},     {"fifo", false},   {"fifoLink", false},
        {"dangling", false}, {"nothing", false}, {"folder", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(isRegularFile(path(c.name)), c.regular);
        // Opening a FIFO without a writer can block forever, so a late read must come back as an
        // empty optional.
        const auto bytes =
            resultIfPrompt([&] { return readInputFile(path(c.name), 1000).fault; }, {path("fifo")});
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes == FileInputFault::None, c.regular);
    }
    EXPECT_FALSE(isRegularFile("/dev/null")); // a device
    // This device never ends, yet the expected fault is NoFile, not TooLarge.
    EXPECT_EQ(readInputFile("/dev/zero", 1000).fault, FileInputFault::NoFile);
}

TEST_F(FileInputTest, AFileBeyondTheBoundIsNotRead) {
    const QByteArray bytes(100, 'x');
    write("regular", bytes);
    // The bound is inclusive: 100 bytes pass at 100 and fail at 99.
    EXPECT_EQ(readInputFile(path("regular"), 100).bytes, bytes);
    EXPECT_EQ(readInputFile(path("regular"), 100).fault, FileInputFault::None);
    EXPECT_EQ(readInputFile(path("regular"), 99).fault, FileInputFault::TooLarge);
}

} // namespace
