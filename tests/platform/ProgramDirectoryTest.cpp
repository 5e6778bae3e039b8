// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(ProgramDirectory, ProgramHomeHoldsSettingsAndTemplates) {
    QTemporaryDir home;
    ScopedEnvironment env("PINVARO_HOME", home.path().toUtf8());
    EXPECT_EQ(ProgramDirectory::settingsFilePath(), home.filePath("boot.ini"));
    EXPECT_EQ(ProgramDirectory::templateFolder(), home.filePath("m"));
    ASSERT_TRUE(ProgramDirectory::ensureTemplateFolder());
    EXPECT_TRUE(QFileInfo(home.filePath("m")).isDir());
}

TEST(ProgramDirectory, WithoutProgramHomeTheXdgFoldersServe) {
    QTemporaryDir xdg;
    ScopedEnvironment noHome("PINVARO_HOME", QByteArray());
    ScopedEnvironment config("XDG_CONFIG_HOME", xdg.filePath("config").toUtf8());
    ScopedEnvironment data("XDG_DATA_HOME", xdg.filePath("data").toUtf8());
    ScopedEnvironment cache("XDG_CACHE_HOME", xdg.filePath("cache").toUtf8());
    EXPECT_EQ(ProgramDirectory::settingsFilePath(), xdg.filePath("config/Pinvaro/boot.ini"));
    EXPECT_TRUE(QFileInfo(xdg.filePath("config/Pinvaro")).isDir()); // ready for the first write
    EXPECT_EQ(ProgramDirectory::templateFolder(), xdg.filePath("data/Pinvaro/m"));
    ASSERT_TRUE(ProgramDirectory::ensureTemplateFolder());
    EXPECT_TRUE(QFileInfo(xdg.filePath("data/Pinvaro/m")).isDir());
    EXPECT_EQ(ProgramDirectory::cacheFolder(), xdg.filePath("cache/Pinvaro"));
}

TEST(ProgramDirectory, TemplateFolderThatCannotBeCreatedIsReported) {
    QTemporaryDir home;
    QFile blocker(home.filePath("m"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    ScopedEnvironment env("PINVARO_HOME", home.path().toUtf8());
    EXPECT_FALSE(ProgramDirectory::ensureTemplateFolder());
}

} // namespace
