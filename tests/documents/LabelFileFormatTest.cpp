// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/LabelFileFormat.h"
#include "documents/BlobTextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

LabelGeometry geometry(double width, double height, double left, double right, double top, double bottom) {
    LabelGeometry g;
    g.paperWidth = width;
    g.paperHeight = height;
    g.leftMargin = left;
    g.rightMargin = right;
    g.topMargin = top;
    g.bottomMargin = bottom;
    g.paperSpacing = 3; // neither of these is part of a document
    g.firstMargin = 4;
    return g;
}

const QByteArray SampleState("PVS\x01\x00\xff state bytes", 19);

TEST(LabelFileFormat, DefaultLabelIsWrittenAsSixLinesAndTheState) {
    const QByteArray bytes = formatLabelFile(geometry(57, 30, 5, 5, 0, 0), SampleState);
    EXPECT_EQ(bytes, "57\r\n30\r\n5\r\n5\r\n0\r\n0\r\n" + encodeBlobText(SampleState).toLatin1());
    EXPECT_FALSE(bytes.endsWith('\n'));
}

TEST(LabelFileFormat, ValuesRoundTripInTheirShortestForm) {
    const struct {
        LabelGeometry g;
        const char* lines;
    } cases[] = {
        {geometry(57, 30, 2.5, 5, 0, 0), "57\r\n30\r\n2.5\r\n5\r\n0\r\n0\r\n"},
        {geometry(100.125, 0.1, 0.3, 12345.5, -1, 1e-3),
         "100.125\r\n0.1\r\n0.3\r\n12345.5\r\n-1\r\n0.001\r\n"},
        {geometry(1e6, 0, 0, 0, 0, 0), "1000000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = formatLabelFile(c.g, SampleState);
        EXPECT_TRUE(bytes.startsWith(c.lines)) << bytes.constData();
        const auto content = parseLabelFile(bytes);
        ASSERT_TRUE(content.has_value()) << c.lines;
        EXPECT_EQ(content->paperWidth, c.g.paperWidth);
        EXPECT_EQ(content->paperHeight, c.g.paperHeight);
        EXPECT_EQ(content->leftMargin, c.g.leftMargin);
        EXPECT_EQ(content->rightMargin, c.g.rightMargin);
        EXPECT_EQ(content->topMargin, c.g.topMargin);
        EXPECT_EQ(content->bottomMargin, c.g.bottomMargin);
        EXPECT_EQ(content->surfaceState, SampleState);
    }
}

TEST(LabelFileFormat, LinesMayEndWithALoneLineFeed) {
    const auto content =
        parseLabelFile("57\n30\r\n2.5\n5\n0\n0\n" + encodeBlobText(SampleState).toLatin1() + "\r\n");
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->leftMargin, 2.5);
    EXPECT_EQ(content->surfaceState, SampleState);
}

TEST(LabelFileFormat, DamagedFilesAreRefused) {
    const QByteArray state = encodeBlobText(SampleState).toLatin1();
    const QByteArray damaged[] = {
        "",
        "57\r\n30\r\n5\r\n5\r\n0\r\n",                         // a line missing
        "57\r\n30\r\n5\r\n5\r\n0\r\n0",                        // no line 7 and line 6 unterminated
        "57\r\n30\r\n5\r\n5\r\n0\r\n0\r\n" + state.chopped(1), // truncated state
        "57\r\n30\r\n5\r\n5\r\n0\r\n0\r\n" + state + "\r\nextra",
        "57\r\n30\r\n5\r\n5\r\n0\r\n0\r\n!" + state,
        "57\r\n\r\n5\r\n5\r\n0\r\n0\r\n" + state, // empty number
        "57\r\nabc\r\n5\r\n5\r\n0\r\n0\r\n" + state,
        "57\r\n30mm\r\n5\r\n5\r\n0\r\n0\r\n" + state,
        "57\r\n 30\r\n5\r\n5\r\n0\r\n0\r\n" + state,
        "57\r\n30,5\r\n5\r\n5\r\n0\r\n0\r\n" + state, // a decimal comma is no C-locale number
        "57\r\nnan\r\n5\r\n5\r\n0\r\n0\r\n" + state,
        "57\r\ninf\r\n5\r\n5\r\n0\r\n0\r\n" + state,
        "57\r\n1e999\r\n5\r\n5\r\n0\r\n0\r\n" + state,
        "57\r\n0x1E\r\n5\r\n5\r\n0\r\n0\r\n" + state,
        "57\r\r\n30\r\n5\r\n5\r\n0\r\n0\r\n" + state,
    };
    for (const QByteArray& bytes : damaged)
        EXPECT_FALSE(parseLabelFile(bytes).has_value()) << bytes.constData();
}

TEST(LabelFileFormat, AtomicWriteReplacesTheFileOrLeavesItAlone) {
    QTemporaryDir folder;
    const QString path = folder.filePath("label.hdat");
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    ASSERT_TRUE(writeFileAtomically(path, "new content"));
    EXPECT_EQ(readWholeFile(path), QByteArray("new content"));

    EXPECT_FALSE(writeFileAtomically(folder.filePath("no/such/folder/label.hdat"), "x"));

    // The disk refuses the new content part-way (a file size limit works for root too): the save fails
    // and the old file stays whole.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = previous;
    tight.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = writeFileAtomically(path, QByteArray(100000, 'x'));
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readWholeFile(path), QByteArray("new content"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"label.hdat"}); // no leftovers

    if (geteuid() != 0) { // root writes into any folder
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        EXPECT_FALSE(writeFileAtomically(path, "replacement"));
        QFile::setPermissions(folder.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(readWholeFile(path), QByteArray("new content"));
    }
}

TEST(LabelFileFormat, ReadingRefusesMissingAndOversizedFiles) {
    QTemporaryDir folder;
    EXPECT_FALSE(readWholeFile(folder.filePath("missing.hdat")).has_value());
    EXPECT_FALSE(readWholeFile(folder.path()).has_value()); // a folder is no document

    const QString big = folder.filePath("big.hdat");
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(64 * 1024 * 1024 + 1)); // sparse: costs no disk
    file.close();
    EXPECT_FALSE(readWholeFile(big).has_value());

    ASSERT_TRUE(writeFileAtomically(big, QByteArray()));
    EXPECT_EQ(readWholeFile(big), QByteArray());
}

} // namespace
