// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A file of the test's own in its temporary folder, holding exactly these bytes; its path.
inline QString writeTestFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
    return path;
}

// A file of size bytes that starts with head and holds zeros after it, as a hole where the file
// system allows: a large picture file that takes next to no disk, so tests of size bounds run on a
// machine with little room left.
inline QString writeSparseTestFile(const QTemporaryDir& folder, const QString& name, const QByteArray& head,
                                   qint64 size) {
    const QString path = writeTestFile(folder, name, head);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(size)) << path.toStdString();
    return path;
}
