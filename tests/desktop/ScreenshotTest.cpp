// SPDX-License-Identifier: GPL-3.0-or-later
// The software centre's screenshot of the designer is taken by the program itself: the tool that takes
// it opens the sample price tag in the real main window, and the picture it writes shows that label
// with codes that scan, at the size the committed picture and the metainfo file give.
#include "support/CodeReading.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString SourceDir = QStringLiteral(PINVARO_DESKTOP_DIR "/..");

// The width and height the metainfo file gives for the screenshot named file.
QSize declaredSize(const QString& file) {
    QFile metainfo(SourceDir + QStringLiteral("/metainfo/example.pinvaro.Pinvaro.metainfo.xml"));
    if (!metainfo.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression image(
        QStringLiteral("<image type=\"source\" width=\"(\\d+)\" height=\"(\\d+)\">[^<]*/") +
        QRegularExpression::escape(file) + QStringLiteral("</image>"));
    const QRegularExpressionMatch match = image.match(QString::fromUtf8(metainfo.readAll()));
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

TEST(Screenshot, TheMainWindowIsTakenFromTheProgramWithCodesThatScan) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("main-window.png"));
    QProcess tool;
    tool.start(QStringLiteral(PINVARO_SCREENSHOT_TOOL),
               {QStringLiteral(PINVARO_EXAMPLES "/price-tag.hdat"), out});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();

    const QImage shot(out, "PNG");
    ASSERT_FALSE(shot.isNull());
    const std::vector<ReadCode> expected{{"Code128", "6901234567892"},
                                         {"QRCode", "https://pinvaro.example/p/6901234567892"}};
    EXPECT_EQ(readEveryCode(shot), expected);

    const QSize committed = QImageReader(SourceDir + QStringLiteral("/docs/main-window.png")).size();
    EXPECT_EQ(shot.size(), committed);
    EXPECT_EQ(declaredSize(QStringLiteral("main-window.png")), committed);
}

} // namespace
