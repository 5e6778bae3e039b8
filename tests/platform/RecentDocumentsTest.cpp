// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RecentDocuments.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RecentDocumentsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    SettingsFile settings{folder.filePath(QStringLiteral("boot.ini"))};
    RecentDocuments recent{settings};

    QString document(int n) const { return folder.filePath(QStringLiteral("label%1.hdat").arg(n)); }
};

TEST_F(RecentDocumentsTest, MostRecentFirstEachOnceAtMostTen) {
    for (int n = 1; n <= 12; ++n)
        recent.add(document(n));
    recent.add(document(5)); // opened again: moves to the front, not listed twice

    QStringList expected{document(5)};
    for (int n = 12; n >= 3; --n)
        if (n != 5)
            expected << document(n);
    ASSERT_EQ(expected.size(), RecentDocuments::Capacity);
    EXPECT_EQ(recent.paths(), expected);
    // Kept in the file: another run reads the same list.
    EXPECT_EQ(RecentDocuments(SettingsFile(settings.path())).paths(), expected);
}

TEST_F(RecentDocumentsTest, RemovedDocumentLeavesTheOthersInOrder) {
    for (int n = 1; n <= 3; ++n)
        recent.add(document(n));
    recent.remove(document(2));
    EXPECT_EQ(recent.paths(), (QStringList{document(3), document(1)}));
    recent.remove(document(7)); // not listed: nothing changes
    EXPECT_EQ(recent.paths(), (QStringList{document(3), document(1)}));
}

TEST_F(RecentDocumentsTest, PathsAreAbsoluteAndALineBreakInANameIsNotKept) {
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    recent.add(QStringLiteral("relative.hdat"));
    QDir::setCurrent(previous);
    recent.add(folder.filePath(QStringLiteral("two\nlines.hdat")));
    recent.add(folder.filePath(QStringLiteral("cr\rname.hdat")));
    EXPECT_EQ(recent.paths(),
              QStringList{QDir(folder.path()).absoluteFilePath(QStringLiteral("relative.hdat"))});
}

TEST_F(RecentDocumentsTest, HandEditedListWithGapsAndRepeatsShowsEachOnce) {
    QFile file(settings.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[RecentDocuments]\n1=/a.hdat\n2=\n3=/b.hdat\n4=/a.hdat\n11=/c.hdat\n");
    file.close();
    EXPECT_EQ(recent.paths(), (QStringList{QStringLiteral("/a.hdat"), QStringLiteral("/b.hdat")}));
}

} // namespace
